#pragma once
// Topology of the kernel: BODY > LUMP > SHELL > FACE > LOOP > COEDGE > EDGE > VERTEX,
// and WIRE (coedges without faces) inside shells.
//
// Ownership (what collect_owned lists, so what copy, move and delete follow):
//   BODY its lumps; LUMP its shells; SHELL its faces and wires; FACE its loops and
//   its surface; LOOP and WIRE their coedges; COEDGE its edge; EDGE its vertices and
//   its curve. An edge is shared by the coedges that use it and a vertex by the edges
//   that meet there; the kernel lists each once.
// Upward pointers: lump->body, shell->lump, face->shell, wire->shell, loop->face,
//   coedge->loop (or ->wire), edge->coedge (one of its coedges), vertex->edge (one of
//   its edges).
// Rings:
//   - The coedges of a loop form a ring through next()/previous(); a loop of one
//     coedge has that coedge as its own next and previous.
//   - The coedges of a wire form a chain in wire order: an open wire has a null
//     previous() at its first and a null next() at its last coedge; a closed wire is
//     a ring.
//   - The coedges of one edge form the partner ring: partner() steps to the next one
//     and answers null when the edge has a single coedge.
// Senses: COEDGE::reversed() - the coedge runs against its edge; EDGE::reversed() -
//   the edge runs against its curve; FACE::reversed() - the face normal is opposite to
//   the surface normal. A loop runs with the face on its left seen from the face
//   normal (outer loops counter-clockwise).
// Edge parameters: bounds() are curve parameters (low <= high); param_range()
//   answers them in the edge's own direction, the kernel convention: [a, b] for a
//   forward edge, [-b, -a] for a reversed one. An edge without bounds of its own
//   spans its curve's range (an unbounded straight edge answers an infinite range).
// Tolerances: 0 means an exact edge or vertex (the kernel's resolution applies);
//   entities rebuilt from engine results carry the engine's tolerance.
// P-curves: a coedge rebuilt from an engine result keeps the engine's parameter
//   curve on its face, so that the face materialises again without recomputing it.
//   It is tied to the face's surface, the edge's curve and bounds and the coedge's
//   sense: the setters that change one of them drop it; materialising computes
//   missing ones.
// Engine data: faces, edges and vertices rebuilt from an engine result keep the
//   engine's own shape (a face with its seams, poles and p-curves) as hidden data;
//   materialising reuses it while the entity and everything it is built from are
//   unchanged. Every setter drops the hidden data its change makes stale (a vertex's
//   point drops its edges' and their faces' data) and bumps the graph's change
//   counter, which tells a body's materialisation cache it is stale. A copy shares
//   its source's engine shapes (immutable once made) until either side changes.
// The setters keep both sides of every link consistent and never delete anything.
// Geometry handed to set_geometry becomes owned by the face or edge (and is taken
// from a face or edge that owned it before); free-standing geometry (see
// krv/geometry.h) must be copied first (ownership by a stream and by destroy() do
// not mix).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "krv/entity.h"
#include "krv/values.h"

class BODY;
class LUMP;
class SHELL;
class FACE;
class LOOP;
class COEDGE;
class EDGE;
class VERTEX;
class WIRE;
class curve;
class surface;

namespace KRV::detail {
// Parameter-space curve of a coedge on its face, as the geometry engine keeps it
// (private to the kernel: see src/geometry/geometry_impl.h).
struct pcurve_data;
struct pcurve_deleter {
    void operator()(pcurve_data* p) const;
};
using pcurve_ptr = std::unique_ptr<pcurve_data, pcurve_deleter>;

// The engine's own shape of a face, edge or vertex, and a body's materialisation
// cache (private to the kernel: see src/bridge/bridge.h).
struct engine_shape;
// Room for one engine shape inside the entity that keeps it, so that keeping one costs
// no heap block and reading it no second cache line far away. Made, set and destroyed
// where the engine's types are known (src/bridge/materialise.cpp). Setting an empty
// shape keeps none.
class engine_slot {
public:
    engine_slot();
    ~engine_slot();
    engine_slot(engine_slot const&) = delete;
    engine_slot& operator=(engine_slot const&) = delete;
    // The kept shape; null when none is kept.
    engine_shape* get() const;
    void set(engine_shape const& e);
    void reset();

private:
    alignas(void*) unsigned char bytes_[3 * sizeof(void*)];
};
// The edges meeting at a vertex, each once, in the order they came: three in place (a
// wire's vertex meets two, a solid's corner mostly three), more on the heap.
class edge_list {
public:
    edge_list() = default;
    ~edge_list();
    edge_list(edge_list const&) = delete;
    edge_list& operator=(edge_list const&) = delete;
    EDGE* const* begin() const { return data(); }
    EDGE* const* end() const { return data() + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    EDGE* operator[](std::size_t i) const { return data()[i]; }
    std::vector<EDGE*> to_vector() const { return {begin(), end()}; }
    // Appends unless listed already.
    void add(EDGE* e);
    // Removes it keeping the others' order (nothing when not listed).
    void remove(EDGE* e);
    void clear() { size_ = 0; }

private:
    static constexpr std::uint32_t kLocal = 3;
    EDGE* const* data() const { return capacity_ > kLocal ? heap_ : local_; }
    EDGE** data() { return capacity_ > kLocal ? heap_ : local_; }
    union {
        EDGE* local_[kLocal];
        EDGE** heap_;
    };
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = kLocal;
};
struct body_cache;
struct body_cache_deleter {
    void operator()(body_cache* p) const;
};
using body_cache_ptr = std::unique_ptr<body_cache, body_cache_deleter>;

// The graph's change counter: every mutation of topology or of geometry owned by
// topology bumps it (src/topology/change.cpp).
std::uint64_t graph_generation();
void graph_changed();
// Called by the geometry mutators on a curve or surface a face or edge owns: drops
// what the change makes stale. A negated curve turns its edge round (bounds negated,
// sense flipped) so that the edge keeps its points and direction.
void curve_changed(curve* c, bool negated);
void surface_changed(surface* s);
}  // namespace KRV::detail

class BODY : public ENTITY {
public:
    BODY();
    ~BODY() override;
    char const* type_name() const override { return "BODY"; }
    void collect_owned(std::vector<ENTITY*>& out) const override;
    ENTITY* copy_self() const override;
    void copy_links(ENTITY const& source, KRV::copy_map const& map) override;

    KRV::entity_list<LUMP> const& lumps() const { return lumps_; }
    LUMP* lump() const { return lumps_.empty() ? nullptr : lumps_.front(); }
    // Appends the lump (taking it from a body it was in before).
    void add_lump(LUMP* lump);
    // Unlinks the lump; answers false when it was not a lump of this body.
    bool remove_lump(LUMP* lump);

    // The body transform (model space = body space * transform); null when none.
    KRV::transf const* transform() const { return transform_ ? &*transform_ : nullptr; }
    void set_transform(KRV::transf const& t);
    void clear_transform();

    // The materialisation cache (kernel-private; valid while the change counter is
    // the one it was made at).
    KRV::detail::body_cache* engine_cache() const { return cache_.get(); }
    void set_engine_cache(KRV::detail::body_cache_ptr c) const { cache_ = std::move(c); }
    ENTITY* upper() const override { return nullptr; }

private:
    KRV::entity_list<LUMP> lumps_;
    std::optional<KRV::transf> transform_;
    mutable KRV::detail::body_cache_ptr cache_;
};

class LUMP : public ENTITY {
public:
    LUMP();
    ~LUMP() override;
    char const* type_name() const override { return "LUMP"; }
    void collect_owned(std::vector<ENTITY*>& out) const override;
    ENTITY* copy_self() const override;
    void copy_links(ENTITY const& source, KRV::copy_map const& map) override;

    BODY* body() const { return body_; }
    ENTITY* upper() const override;
    KRV::entity_list<SHELL> const& shells() const { return shells_; }
    SHELL* shell() const { return shells_.empty() ? nullptr : shells_.front(); }
    void add_shell(SHELL* shell);
    bool remove_shell(SHELL* shell);

private:
    friend class BODY;
    BODY* body_ = nullptr;
    KRV::entity_list<SHELL> shells_;
};

class SHELL : public ENTITY {
public:
    SHELL();
    ~SHELL() override;
    char const* type_name() const override { return "SHELL"; }
    void collect_owned(std::vector<ENTITY*>& out) const override;
    ENTITY* copy_self() const override;
    void copy_links(ENTITY const& source, KRV::copy_map const& map) override;

    LUMP* lump() const { return lump_; }
    ENTITY* upper() const override;
    KRV::entity_list<FACE> const& faces() const { return faces_; }
    FACE* face() const { return faces_.empty() ? nullptr : faces_.front(); }
    std::vector<WIRE*> const& wires() const { return wires_; }
    WIRE* wire() const { return wires_.empty() ? nullptr : wires_.front(); }
    void add_face(FACE* face);
    bool remove_face(FACE* face);
    void add_wire(WIRE* wire);
    bool remove_wire(WIRE* wire);

private:
    friend class LUMP;
    LUMP* lump_ = nullptr;
    KRV::entity_list<FACE> faces_;
    std::vector<WIRE*> wires_;
};

class FACE : public ENTITY {
public:
    FACE();
    ~FACE() override;
    char const* type_name() const override { return "FACE"; }
    void collect_owned(std::vector<ENTITY*>& out) const override;
    ENTITY* copy_self() const override;
    void copy_links(ENTITY const& source, KRV::copy_map const& map) override;

    SHELL* shell() const { return shell_; }
    ENTITY* upper() const override;
    KRV::entity_list<LOOP> const& loops() const { return loops_; }
    LOOP* loop() const { return loops_.empty() ? nullptr : loops_.front(); }
    void add_loop(LOOP* loop);
    bool remove_loop(LOOP* loop);
    // Puts the face's loops in the given order; fails (false, nothing changed) unless
    // `order` holds exactly the face's loops.
    bool set_loop_order(std::vector<LOOP*> const& order);

    surface* geometry() const { return geometry_; }
    // Takes ownership; answers the surface held before (no longer owned by the face).
    surface* set_geometry(surface* s);
    bool reversed() const { return reversed_; }
    void set_reversed(bool reversed);

    // The engine's own face (kernel-private hidden data, see the top of this file).
    KRV::detail::engine_shape* engine() const { return engine_.get(); }
    void set_engine(KRV::detail::engine_shape const& e) const { engine_.set(e); }
    // Drops the hidden engine face, and the coedges' p-curves too when asked.
    void drop_engine(bool pcurves = false);

private:
    friend class SHELL;
    SHELL* shell_ = nullptr;
    KRV::entity_list<LOOP> loops_;
    surface* geometry_ = nullptr;
    bool reversed_ = false;
    mutable KRV::detail::engine_slot engine_;
};

class LOOP : public ENTITY {
public:
    LOOP();
    ~LOOP() override;
    char const* type_name() const override { return "LOOP"; }
    void collect_owned(std::vector<ENTITY*>& out) const override;
    ENTITY* copy_self() const override;
    void copy_links(ENTITY const& source, KRV::copy_map const& map) override;

    FACE* face() const { return face_; }
    ENTITY* upper() const override;
    // First coedge of the ring (null for an empty loop).
    COEDGE* start() const { return start_; }
    // The coedges in ring order from start().
    std::vector<COEDGE*> coedges() const;
    // Appends the coedge at the end of the ring (before start()).
    void add_coedge(COEDGE* coedge);
    bool remove_coedge(COEDGE* coedge);
    // Makes an existing coedge of the ring its start.
    bool set_start(COEDGE* coedge);

private:
    friend class FACE;
    FACE* face_ = nullptr;
    COEDGE* start_ = nullptr;
};

class WIRE : public ENTITY {
public:
    WIRE();
    ~WIRE() override;
    char const* type_name() const override { return "WIRE"; }
    void collect_owned(std::vector<ENTITY*>& out) const override;
    ENTITY* copy_self() const override;
    void copy_links(ENTITY const& source, KRV::copy_map const& map) override;

    SHELL* shell() const { return shell_; }
    ENTITY* upper() const override;
    BODY* body() const;  // through the shell and lump
    COEDGE* start() const { return start_; }
    std::vector<COEDGE*> coedges() const;
    // How many coedges the wire has (kept as they come and go: no walk).
    std::size_t coedge_count() const { return count_; }
    // Appends the coedge at the end of the chain (the ring when closed).
    void add_coedge(COEDGE* coedge);
    bool remove_coedge(COEDGE* coedge);
    bool closed() const { return closed_; }
    // Closing links the last coedge back to the first.
    void set_closed(bool closed);

private:
    friend class SHELL;
    SHELL* shell_ = nullptr;
    COEDGE* start_ = nullptr;
    COEDGE* last_ = nullptr;  // end of the chain, so that appending costs no walk
    std::size_t count_ = 0;
    bool closed_ = false;
};

class COEDGE : public ENTITY {
public:
    COEDGE();
    ~COEDGE() override;
    char const* type_name() const override { return "COEDGE"; }
    void collect_owned(std::vector<ENTITY*>& out) const override;
    ENTITY* copy_self() const override;
    void copy_links(ENTITY const& source, KRV::copy_map const& map) override;

    LOOP* loop() const { return loop_; }
    WIRE* wire() const { return wire_; }
    ENTITY* owner() const;  // the loop or the wire
    ENTITY* upper() const override { return owner(); }
    COEDGE* next() const { return next_; }
    COEDGE* previous() const { return previous_; }
    // Next coedge of the same edge; null when the edge has no other coedge.
    COEDGE* partner() const { return partner_ == this ? nullptr : partner_; }

    EDGE* edge() const { return edge_; }
    // Joins the edge's partner ring (leaving the ring of the edge held before).
    void set_edge(EDGE* edge);
    bool reversed() const { return reversed_; }
    void set_reversed(bool reversed);
    // Vertices in the coedge's direction.
    VERTEX* start() const;
    VERTEX* end() const;

    KRV::detail::pcurve_data const* pcurve() const { return pcurve_.get(); }
    void set_pcurve(KRV::detail::pcurve_ptr p);

private:
    friend class LOOP;
    friend class WIRE;
    friend class EDGE;
    friend class FACE;
    void leave_partner_ring();
    LOOP* loop_ = nullptr;
    WIRE* wire_ = nullptr;
    COEDGE* next_ = nullptr;
    COEDGE* previous_ = nullptr;
    COEDGE* partner_ = this;  // ring of the edge's coedges, through this one
    EDGE* edge_ = nullptr;
    bool reversed_ = false;
    KRV::detail::pcurve_ptr pcurve_;
};

class EDGE : public ENTITY {
public:
    EDGE();
    ~EDGE() override;
    char const* type_name() const override { return "EDGE"; }
    void collect_owned(std::vector<ENTITY*>& out) const override;
    ENTITY* copy_self() const override;
    void copy_links(ENTITY const& source, KRV::copy_map const& map) override;

    VERTEX* start() const { return start_; }
    VERTEX* end() const { return end_; }
    void set_start(VERTEX* v);
    void set_end(VERTEX* v);

    curve* geometry() const { return geometry_; }
    // Takes ownership; answers the curve held before (no longer owned by the edge).
    curve* set_geometry(curve* c);
    bool reversed() const { return reversed_; }
    void set_reversed(bool reversed);
    ENTITY* upper() const override;

    // Bounds on the curve (low <= high); the curve's own range when none were set.
    KRV::interval bounds() const;
    bool has_bounds() const { return bounds_.has_value(); }
    void set_bounds(KRV::interval const& bounds);
    void clear_bounds();
    // The range in the edge's direction (kernel convention, see the top of this file).
    KRV::interval param_range() const;

    double tolerance() const { return tolerance_; }
    void set_tolerance(double t);

    // One coedge of the partner ring (null for a free edge) and all of them in ring order.
    COEDGE* coedge() const { return coedge_; }
    std::vector<COEDGE*> coedges() const;

    // The engine's own edge (kernel-private hidden data).
    KRV::detail::engine_shape* engine() const { return engine_.get(); }
    void set_engine(KRV::detail::engine_shape const& e) const { engine_.set(e); }
    // Drops the hidden engine edge and that of the faces using it, and the coedges'
    // p-curves too when asked.
    void drop_engine(bool pcurves = false);

private:
    friend class COEDGE;
    mutable KRV::detail::engine_slot engine_;
    VERTEX* start_ = nullptr;
    VERTEX* end_ = nullptr;
    curve* geometry_ = nullptr;
    bool reversed_ = false;
    std::optional<KRV::interval> bounds_;
    double tolerance_ = 0.0;
    COEDGE* coedge_ = nullptr;
};

class VERTEX : public ENTITY {
public:
    VERTEX();
    explicit VERTEX(KRV::position const& p);
    ~VERTEX() override;
    char const* type_name() const override { return "VERTEX"; }
    ENTITY* copy_self() const override;
    void copy_links(ENTITY const& source, KRV::copy_map const& map) override;

    KRV::position const& point() const { return point_; }
    void set_point(KRV::position const& p);
    double tolerance() const { return tolerance_; }
    void set_tolerance(double t);
    ENTITY* upper() const override { return edge(); }

    // The engine's own vertex (kernel-private hidden data).
    KRV::detail::engine_shape* engine() const { return engine_.get(); }
    void set_engine(KRV::detail::engine_shape const& e) const { engine_.set(e); }
    // Drops the hidden engine vertex and that of the edges and faces using it.
    void drop_engine();

    // One edge meeting here (null when none) and all of them (each once).
    EDGE* edge() const { return edges_.empty() ? nullptr : edges_[0]; }
    KRV::detail::edge_list const& edges() const { return edges_; }

private:
    friend class EDGE;
    void add_edge(EDGE* e);
    void remove_edge(EDGE* e);
    KRV::position point_;
    double tolerance_ = 0.0;
    KRV::detail::edge_list edges_;
    mutable KRV::detail::engine_slot engine_;
};

namespace KRV {
// The body an entity belongs to, walking up its owners (null when it has none).
BODY* owning_body(ENTITY const* entity);
}  // namespace KRV
