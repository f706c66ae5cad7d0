#pragma once
// Private: the bridge between the kernel's entity graph and the engine's shapes.
//
// materialise() makes engine shapes from graph entities bottom-up for one operation:
//   vertex -> TopoDS_Vertex; edge -> TopoDS_Edge on the curve's engine geometry,
//   running along the engine curve (a kernel edge that runs against it, because it is
//   reversed or its curve is negated, is "flipped": its coedges take the opposite
//   orientation); coedge -> the edge in its wire, FORWARD when it runs along the
//   engine edge; loop -> TopoDS_Wire in ring order; face -> TopoDS_Face, a face whose
//   engine normal is opposite to the kernel normal (reversed XOR left-handed) gets its
//   wires added reversed and is marked REVERSED; shell -> TopoDS_Shell; a lump of
//   closed shells -> TopoDS_Solid, else its shells; body -> its only lump, or a
//   compound of lumps and wires; the body transform is applied to the shape at the end
//   (a reflection turns faces, and so the uses of their edges, round).
//   Faces, edges and vertices reuse the engine shape they keep as hidden data (see
//   krv/topology.h) and store the one made otherwise. A face made afresh is laid out in
//   parameter space (uv_loop.h): p-curves shifted by periods, two on a seam by coedge
//   sense; seams and poles the kernel does not hold are added (two loops round a
//   period joined by a seam, a lone one seamed to its apex or far pole or to the end
//   a fitted surface shrinks to, poles where a loop jumps along a singular line or
//   runs up a seam and back, the natural boundary of a closed surface that has only
//   holes or no loops); edges inside a face (both uses in one place) go in as
//   INTERNAL. Edges on fitted curves or surfaces get the tolerance of the gap between
//   them. Nothing is healed.
// rebuild() makes graph entities from an engine result (kernel order = the result's
//   order): one edge per engine edge, one coedge per use of it in a wire, lumps from
//   solids, free shells, connected free faces and free wires or edges, and the engine
//   shapes as hidden data. In the kernel style (the default, used everywhere)
//   degenerate edges are dropped and seams of analytic faces (cylinders, cones,
//   spheres, tori) are removed where the loop falls apart into closed loops without
//   them (else kept): a full sphere has one face without loops, a cylinder's side face
//   two circular loops. Spline faces keep their seams. INTERNAL edges become a loop of
//   the edge there and back. Attributes come across through a shape_history; senses of
//   edges and faces come from the materialised inputs: untouched ones keep theirs,
//   pieces take their source's as they run along it. The result can fill an existing
//   body instead of a new one.

#include <cstdint>
#include <optional>
#include <vector>

#include <BRepBuilderAPI_MakeShape.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>

#include "address_set.h"
#include "bridge/shape_map.h"
#include "krv/outcome.h"
#include "krv/topology.h"

namespace KRV::bridge {

struct edge_origin {
    EDGE const* edge = nullptr;
    bool flipped = false;  // the engine edge runs against the kernel edge
    bool negated = false;  // the kernel edge's curve runs against its engine curve
};

struct materialised {
    TopoDS_Shape shape;
    // Every materialised entity and its shape, oriented as it is used.
    KRV::detail::address_map<ENTITY const*, TopoDS_Shape> shape_of;
    // Engine faces back to the kernel faces they were made from (keyed by shapes that
    // shape_of holds).
    shape_key_map<FACE const*> faces;
    // The kernel edge an engine edge was made from (null when none). The map behind
    // it is made on the first question: a wire rebuilt as it was made finds the
    // origins of its edges by position and never asks.
    edge_origin const* origin_of(TopoDS_Shape const& edge) const;
    // Notes the origin of the edge whose shape shape_of lists at `position`.
    void note_edge(std::size_t position, edge_origin const& origin) {
        edge_entries.emplace_back(static_cast<std::uint32_t>(position), origin);
        edges.reset();
    }
    // The listing changed its shapes (a transform): the map is made again.
    void shapes_moved() { edges.reset(); }
    // Whether any entity in shape_of has attributes.
    bool attributes = false;
    // Wires made here whose edges run as a chain (see wire_chain), by TShape: their
    // edge counts and where the origins of their edges, in wire order, start in
    // chain_origins. Rebuilding one of them as it is needs no walk to check it and no
    // search for its edges' origins.
    struct chain {
        int count = 0;
        std::size_t first = 0;
    };
    KRV::detail::address_map<TopoDS_TShape const*, chain> chained_wires;
    std::vector<edge_origin> chain_origins;
    // The chain a wire is, when it is one of these as made (null when not).
    chain const* chained(TopoDS_Shape const& wire) const {
        chain const* c = chained_wires.seek(wire.TShape().get());
        return c && c->count == wire.NbChildren() && wire.Orientation() == TopAbs_FORWARD ? c : nullptr;
    }

    TopoDS_Shape const* find(ENTITY const* e) const {
        auto it = shape_of.find(e);
        return it == shape_of.end() ? nullptr : &it->second;
    }

private:
    std::vector<std::pair<std::uint32_t, edge_origin>> edge_entries;
    mutable std::optional<shape_key_map<edge_origin>> edges;
};

// Whether the uses of a wire, fed in its order with their ends as they run, form a
// chain the engine's explorer would walk in that same order: each use starts where
// the one before ends, no vertex is met twice except where a closed wire comes back
// to its start (vertices by TShape alone, so that ones differing only in location
// count as met twice). Implemented in rebuild.cpp.
// The ends of an edge as it runs (orientations composed): its first forward and last
// reversed vertex, as the engine's TopExp::FirstVertex and LastVertex answer them, in
// one walk. Implemented in rebuild.cpp.
void edge_ends(TopoDS_Shape const& edge, TopoDS_Vertex& first, TopoDS_Vertex& last);

class wire_chain {
public:
    // False once the chain is broken (a null end breaks it).
    bool add(TopoDS_Vertex const& first, TopoDS_Vertex const& last);
    // Whether the uses fed form a chain (none do not).
    bool holds();

private:
    TopoDS_Vertex front_, back_;
    std::vector<TopoDS_TShape const*> starts_;
    bool broken_ = false;
};

// The body (transform applied unless asked not to), one lump, or one face on its own.
outcome materialise(BODY const* body, materialised& out, bool apply_transform = true);
// The body under another placement than its own transform (body space -> model space).
outcome materialise(BODY const* body, materialised& out, transf const& placement);
// The body's cached materialisation (made when the graph changed since the last one).
// Valid until the next change of the graph.
outcome materialised_body(BODY const* body, materialised const*& out, bool apply_transform = true);
outcome materialise(FACE const* face, materialised& out);

// Which kernel entities each result shape came from. A history names the shapes it is
// given without holding them: it lives for one rebuild, while the inputs and the
// result hold them.
class shape_history {
    struct link {
        ENTITY const* entity;
        std::uint32_t next;  // 1-based position of the next link, 0 at the end
    };

public:
    // The entities listed for one shape, in the order they were added.
    class entity_list {
    public:
        class iterator {
        public:
            iterator(std::vector<link> const* links, std::uint32_t at) : links_(links), at_(at) {}
            ENTITY const* operator*() const { return (*links_)[at_ - 1].entity; }
            iterator& operator++() {
                at_ = (*links_)[at_ - 1].next;
                return *this;
            }
            bool operator==(iterator const& other) const { return at_ == other.at_; }

        private:
            std::vector<link> const* links_;
            std::uint32_t at_;
        };
        entity_list() = default;
        entity_list(std::vector<link> const* links, std::uint32_t head) : links_(links), head_(head) {}
        iterator begin() const { return {links_, head_}; }
        iterator end() const { return {links_, 0}; }
        bool empty() const { return head_ == 0; }

    private:
        std::vector<link> const* links_ = nullptr;
        std::uint32_t head_ = 0;
    };

    // `result` (a vertex, edge, face, shell or solid of the result) came from `source`.
    void add(ENTITY const* source, TopoDS_Shape const& result);
    // The sources of a result shape (empty when none).
    entity_list sources(TopoDS_Shape const& result) const;
    // How many results a source has, and the position of this result among them.
    int result_count(ENTITY const* source) const;
    bool is_first_result(ENTITY const* source, TopoDS_Shape const& result) const;

    // Every materialised entity came to its own shape unchanged (the rebuild is given
    // the input as its origin; empty when no entity has attributes to carry).
    static shape_history identity(materialised const& input);
    // From an engine algorithm over its inputs (a boolean's blank and tool, a sweep's
    // profile and path): Modified() shapes, or the shape itself when the algorithm
    // kept it; deleted shapes have no result; Generated() shapes (the side faces of a
    // prism from its profile edges) are recorded as generated from their source.
    static shape_history of(BRepBuilderAPI_MakeShape& algorithm, std::vector<materialised const*> const& inputs);
    static shape_history of(BRepBuilderAPI_MakeShape& algorithm, materialised const& input) {
        return of(algorithm, std::vector<materialised const*>{&input});
    }
    // `result` was generated from `source` (an entity of another kind, as a face from an edge).
    void add_generated(ENTITY const* source, TopoDS_Shape const& result);
    entity_list generators(TopoDS_Shape const& result) const;

    // Coedges are uses of an edge in a face or wire (`owner`); `edge` is oriented as it
    // runs in the owner as given.
    void add_use(ENTITY const* source, TopoDS_Shape const& owner, TopoDS_Shape const& edge);
    ENTITY const* use_source(TopoDS_Shape const& owner, TopoDS_Shape const& edge) const;

    // Whether any source, generator or use source had attributes when it was added:
    // when none had, carrying attributes has nothing to do. (Histories are made for
    // one rebuild, right before it.)
    bool carries_attributes() const { return carries_attributes_; }

private:
    // Lists of entities per shape live in one pool of links: a shape with one source
    // costs one link, not a vector of its own.
    struct list_ends {
        std::uint32_t head = 0, tail = 0;
    };
    // Appends unless listed already.
    void append(list_ends& list, ENTITY const* e);
    struct first_result {
        int count = 0;
        shape_key shape;
    };
    struct use_entry {
        std::uint32_t owner;  // position in owners_
        bool reversed_in_owner;
        ENTITY const* source;
        std::uint32_t next;   // 1-based position of the next use of the edge, 0 at the end
    };
    std::vector<link> links_;
    shape_key_map<list_ends> sources_;
    shape_key_map<list_ends> generated_;
    KRV::detail::address_map<ENTITY const*, first_result> results_;
    // Uses per edge, and the faces and wires they are in (few: each kept once).
    std::vector<use_entry> uses_;
    shape_key_map<list_ends> uses_of_edge_;
    std::vector<TopoDS_Shape> owners_;
    shape_key_map<std::uint32_t> owner_index_;
    bool carries_attributes_ = false;
};

struct rebuild_options {
    bool kernel_style = true;
    // Further inputs of the operation (a boolean's tool, a sweep's path) beside `origin`.
    std::vector<materialised const*> origins;
    // Rebuild into this body (its lumps replaced; pointer, attributes, stream and
    // transform kept) instead of making a new one.
    BODY* into = nullptr;
};

// A new body in the default stream from the engine shape. On failure nothing is left
// behind and out is null.
outcome rebuild(TopoDS_Shape const& result, BODY*& out, shape_history const* history = nullptr,
                materialised const* origin = nullptr, rebuild_options const& options = {});

// The engine form of a kernel transform: true with `trsf` set for a similarity
// (rotation or reflection, uniform scale, translation), false with `general` set.
bool engine_transform(transf const& t, gp_Trsf& trsf, gp_GTrsf& general);

// Carries attributes onto a new entity from the sources of its shape.
void carry_attributes(shape_history const& history, TopoDS_Shape const& shape, ENTITY& target);

}  // namespace KRV::bridge

namespace KRV::detail {
// Hidden data of a face, edge or vertex: the engine shape it was rebuilt from or last
// materialised as (a face FORWARD, holding its wires as the engine made them).
struct engine_shape {
    TopoDS_Shape shape;
};
// A body's materialisations, valid while the graph's change counter is `generation`.
struct body_cache {
    std::uint64_t generation = 0;
    std::optional<bridge::materialised> plain, placed;  // without and with the body transform
};
}  // namespace KRV::detail
