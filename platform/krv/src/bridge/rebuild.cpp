// Engine shapes -> graph entities (see bridge.h for the rules).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <utility>

#include <BRepTools_WireExplorer.hxx>
#include <BRep_CurveRepresentation.hxx>
#include <BRep_TEdge.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include "bridge/bridge.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/attributes.h"
#include "krv/geometry.h"

namespace KRV::bridge {

using namespace KRV::detail;

void edge_ends(TopoDS_Shape const& edge, TopoDS_Vertex& first, TopoDS_Vertex& last) {
    for (TopoDS_Iterator it(edge, Standard_True, Standard_True); it.More(); it.Next()) {
        TopoDS_Shape const& v = it.Value();
        if (v.Orientation() == TopAbs_FORWARD && first.IsNull())
            first = TopoDS::Vertex(v);
        else if (v.Orientation() == TopAbs_REVERSED)
            last = TopoDS::Vertex(v);
    }
}

bool wire_chain::add(TopoDS_Vertex const& first, TopoDS_Vertex const& last) {
    if (broken_) return false;
    if (first.IsNull() || last.IsNull() || (!back_.IsNull() && !first.IsSame(back_))) {
        broken_ = true;
        return false;
    }
    if (front_.IsNull()) front_ = first;
    back_ = last;
    starts_.push_back(first.TShape().get());
    return true;
}

namespace {

// Sorts shape addresses in linear time where they lie close together, as shapes made one
// after another do: by their distance from the lowest in 8-byte steps (distinct shapes
// are at least that far apart), eleven bits a pass; a general sort where they spread
// further. A long wire's starts cost as much to sort as the rest of the check.
void sort_addresses(std::vector<TopoDS_TShape const*>& a) {
    constexpr int kBits = 11;
    constexpr std::size_t kBuckets = std::size_t(1) << kBits;
    if (a.size() < 2 * kBuckets) {
        std::sort(a.begin(), a.end());
        return;
    }
    auto const [lo, hi] = std::minmax_element(a.begin(), a.end());
    auto const base = reinterpret_cast<std::uintptr_t>(*lo);
    std::uintptr_t const span = (reinterpret_cast<std::uintptr_t>(*hi) - base) >> 3;
    int passes = 0;
    for (std::uintptr_t rest = span; rest; rest >>= kBits) ++passes;
    if (passes > 3) {
        std::sort(a.begin(), a.end());
        return;
    }
    std::vector<TopoDS_TShape const*> other(a.size());
    for (int pass = 0; pass < passes; ++pass) {
        int const shift = 3 + kBits * pass;
        auto digit = [&](TopoDS_TShape const* p) {
            return ((reinterpret_cast<std::uintptr_t>(p) - base) >> shift) & (kBuckets - 1);
        };
        std::vector<std::size_t> at(kBuckets, 0);
        for (TopoDS_TShape const* p : a) ++at[digit(p)];
        std::size_t sum = 0;
        for (std::size_t& n : at) sum += std::exchange(n, sum);
        for (TopoDS_TShape const* p : a) other[at[digit(p)]++] = p;
        a.swap(other);
    }
}

}  // namespace

bool wire_chain::holds() {
    if (broken_ || starts_.empty()) return false;
    sort_addresses(starts_);
    if (std::adjacent_find(starts_.begin(), starts_.end()) != starts_.end()) return false;
    // A chain ends at its start (closed) or at a vertex no use starts from (open).
    return back_.IsSame(front_) || !std::binary_search(starts_.begin(), starts_.end(), back_.TShape().get());
}

namespace {

bool reversed(TopoDS_Shape const& s) { return s.Orientation() == TopAbs_REVERSED; }

// One use of an edge in a wire, oriented as it runs there (as met through the owner).
struct use {
    TopoDS_Edge edge;
    bool degenerate = false;
    TopoDS_Vertex first, last;  // in the direction of the use
    std::size_t index = 0;      // position in the wire
};

// Without a 3-D curve or marked degenerate (read in place: no handle copied).
bool degenerate(TopoDS_Edge const& e) {
    TopLoc_Location at;
    double f, l;
    return BRep_Tool::Degenerated(e) || BRep_Tool::Curve(e, at, f, l).IsNull();
}

void set_ends(use& u) { edge_ends(u.edge, u.first, u.last); }

use use_of(TopoDS_Edge const& e, std::size_t index) {
    use u;
    u.edge = e;
    u.degenerate = degenerate(e);
    set_ends(u);
    u.index = index;
    return u;
}

bool inside_or_outside(TopoDS_Shape const& e) {
    return e.Orientation() == TopAbs_INTERNAL || e.Orientation() == TopAbs_EXTERNAL;
}

// Edges lying inside a face (INTERNAL in one of its wires, as splitting and imprinting
// leave them): each becomes a loop of its own, the edge there and back.
std::vector<std::vector<use>> residue_loops(TopoDS_Wire const& w) {
    std::vector<std::vector<use>> out;
    for (TopoDS_Iterator it(w); it.More(); it.Next())
        if (it.Value().ShapeType() == TopAbs_EDGE && it.Value().Orientation() == TopAbs_INTERNAL) {
            TopoDS_Edge e = TopoDS::Edge(it.Value());
            out.push_back({use_of(TopoDS::Edge(e.Oriented(TopAbs_FORWARD)), 0),
                           use_of(TopoDS::Edge(e.Oriented(TopAbs_REVERSED)), 1)});
        }
    return out;
}

// The wire's own order when it already runs as the engine's explorer would walk it
// (a wire_chain) with no edge inside or outside. Then the explorer (which maps every
// vertex of the wire) has nothing to decide: it starts at the free end of an open
// chain, or at the first edge of a closed one, as the wire lists them. Empty when the
// wire is not such a chain.
std::vector<use> chain_in_order(TopoDS_Wire const& w, bool mark_degenerate) {
    std::vector<use> out;
    wire_chain chain;
    out.reserve(w.NbChildren());  // uses hold engine shapes, which copy when moved
    for (TopoDS_Iterator it(w); it.More(); it.Next()) {
        TopoDS_Shape const& s = it.Value();
        if (s.ShapeType() != TopAbs_EDGE || inside_or_outside(s)) return {};
        use& u = out.emplace_back();
        u.edge = TopoDS::Edge(s);
        set_ends(u);
        if (!chain.add(u.first, u.last)) return {};
        u.index = out.size() - 1;
        if (mark_degenerate) u.degenerate = degenerate(u.edge);
    }
    if (!chain.holds()) return {};
    return out;
}

// `mark_degenerate` false leaves `degenerate` unset on a chain in order: the caller
// reads it when it comes to each use (its curve is at hand then).
std::vector<use> uses_of(TopoDS_Wire const& w, TopoDS_Face const* face, bool mark_degenerate = true) {
    if (std::vector<use> chain = chain_in_order(w, mark_degenerate); !chain.empty()) return chain;
    std::vector<TopoDS_Edge> listed;
    for (TopoDS_Iterator it(w); it.More(); it.Next())
        if (it.Value().ShapeType() == TopAbs_EDGE && !inside_or_outside(it.Value()))
            listed.push_back(TopoDS::Edge(it.Value()));
    std::vector<TopoDS_Edge> ordered;
    {
        BRepTools_WireExplorer x;
        if (face)
            x.Init(w, *face);
        else
            x.Init(w);
        for (; x.More(); x.Next())
            if (!inside_or_outside(x.Current())) ordered.push_back(x.Current());
    }
    // The explorer walks connected edges only; keep the wire's own order when it
    // could not reach every edge.
    if (ordered.size() != listed.size()) ordered = listed;
    std::vector<use> out;
    out.reserve(ordered.size());
    for (TopoDS_Edge const& e : ordered) out.push_back(use_of(e, out.size()));
    return out;
}

// Kernel style for one loop of a face: no degenerate edges; seams of a periodic face
// go when what is left falls into closed loops. Edges that came from the kernel
// (`kept_edge`) stay whatever they are. Answers the loops to make.
template <class Kept>
std::vector<std::vector<use>> kernel_loops(std::vector<use> const& loop, TopoDS_Face const& face, bool periodic,
                                           Kept&& kept_edge) {
    std::vector<use> kept;
    for (use const& u : loop)
        if (!u.degenerate || kept_edge(u.edge)) kept.push_back(u);
    auto as_is = [&kept] { return kept.empty() ? std::vector<std::vector<use>>{} : std::vector<std::vector<use>>{kept}; };
    if (!periodic) return as_is();
    // Seam uses: an edge closed on the face met twice in this loop with opposite senses.
    std::vector<bool> seam(kept.size(), false);
    bool any = false;
    shape_key_map<std::size_t> first_use;
    first_use.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (std::size_t const* j = first_use.seek(kept[i].edge)) {
            if (kept[*j].edge.Orientation() != kept[i].edge.Orientation() && BRep_Tool::IsClosed(kept[i].edge, face) &&
                !kept_edge(kept[i].edge)) {
                seam[i] = seam[*j] = true;
                any = true;
            }
        } else {
            first_use.emplace(kept[i].edge, i);
        }
    }
    if (!any) return as_is();
    // Cut the cyclic sequence at the seams; every piece must close on itself.
    std::size_t n = kept.size();
    std::size_t begin = 0;
    while (begin < n && !seam[begin]) ++begin;  // start right after a seam use
    std::vector<std::vector<use>> pieces;
    std::vector<use> current;
    for (std::size_t k = 1; k <= n; ++k) {
        std::size_t i = (begin + k) % n;
        if (seam[i]) {
            if (!current.empty()) pieces.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(kept[i]);
        }
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    for (auto const& p : pieces)
        if (!p.front().first.IsSame(p.back().last)) return {kept};  // the seam is needed: keep it
    return pieces;
}

// Asks for the memory of an object ahead of its use (every cache line of it).
template <class T>
void fetch(T const* p, std::size_t bytes = sizeof(T)) {
    if (!p) return;
    auto const* at = reinterpret_cast<char const*>(p);
    for (std::size_t k = 0; k < bytes; k += 64) __builtin_prefetch(at + k);
}

// A long chained wire outgrows the caches, and each use leads through engine data (the
// edge, its curve representation and its vertices) that would each be waited for in
// turn. The kernel edges the uses were made from lead to the same engine shapes (their
// hidden data) without copying one (a copy writes to a shape before it has arrived):
// a few uses ahead, each step asks for the next link of those chains for a use further
// on, reading only what earlier steps asked for.
class chain_lookahead {
public:
    chain_lookahead(edge_origin const* origins, std::size_t count) : origins_(origins), count_(count) {
        for (std::size_t i = 0; i + 1 < kDepth; ++i) take();
    }
    // Moves on by one use (called before each): uses_[i] is then the i-th use from the
    // one at hand.
    void step() {
        take();
        if (upcoming& u = uses_[kDepth - 2]; u.source) {
            if (engine_shape const* h = u.source->engine())
                if (TopoDS_TShape const* t = h->shape.TShape().get(); t->DynamicType() == STANDARD_TYPE(BRep_TEdge))
                    u.edge = static_cast<BRep_TEdge const*>(t);
            fetch(u.edge);
            fetch(u.source->start());
            fetch(u.source->end());
        }
        if (upcoming const& u = uses_[kDepth - 3]; u.source) {
            if (u.edge) fetch(BRep_ListOfCurveRepresentation::Iterator(u.edge->Curves()).myCurrent, 64);
            for (VERTEX const* v : {u.source->start(), u.source->end()})
                if (engine_shape const* h = v ? v->engine() : nullptr) fetch(h->shape.TShape().get(), 128);
        }
        if (upcoming const& u = uses_[kDepth - 4]; u.edge && !u.edge->Curves().IsEmpty())
            fetch(u.edge->Curves().First().get(), 64);
    }

private:
    static constexpr std::size_t kDepth = 5;
    struct upcoming {
        EDGE const* source = nullptr;
        BRep_TEdge const* edge = nullptr;  // the source's engine edge, once it is at hand
    };
    // Shifts the uses on by one and asks for the next one's source (when it still exists).
    void take() {
        for (std::size_t i = 0; i + 1 < kDepth; ++i) uses_[i] = uses_[i + 1];
        EDGE const* e = next_ < count_ ? origins_[next_].edge : nullptr;
        ++next_;
        uses_[kDepth - 1] = {e && is_alive(e) ? e : nullptr, nullptr};
        fetch(uses_[kDepth - 1].source);
    }
    edge_origin const* origins_;
    std::size_t count_;
    std::size_t next_ = 0;
    upcoming uses_[kDepth] = {};
};

class rebuilder {
public:
    rebuilder(shape_history const* history, materialised const* origin, rebuild_options const& options)
        : history_(history), options_(options) {
        if (origin) origins_.push_back(origin);
        for (materialised const* m : options.origins)
            if (m) origins_.push_back(m);
    }

    outcome run(TopoDS_Shape const& root, BODY*& out) {
        BODY* body = make<BODY>();
        if (!options_.into) carry(root, *body);
        for (TopExp_Explorer x(root, TopAbs_SOLID); x.More(); x.Next()) {
            LUMP* lump = new_lump(body, x.Current());
            for (TopoDS_Iterator it(x.Current()); it.More(); it.Next()) {
                if (it.Value().ShapeType() != TopAbs_SHELL) continue;
                outcome o = shell(TopoDS::Shell(it.Value()), lump);
                if (!o.ok()) return o;
            }
        }
        for (TopExp_Explorer x(root, TopAbs_SHELL, TopAbs_SOLID); x.More(); x.Next()) {
            outcome o = shell(TopoDS::Shell(x.Current()), new_lump(body, x.Current()));
            if (!o.ok()) return o;
        }
        outcome o = free_faces(root, body);
        if (!o.ok()) return o;
        for (TopExp_Explorer x(root, TopAbs_WIRE, TopAbs_FACE); x.More(); x.Next()) {
            LUMP* lump = new_lump(body, x.Current());
            SHELL* sh = make<SHELL>();
            lump->add_shell(sh);
            carry(x.Current(), *sh);
            wire(TopoDS::Wire(x.Current()), sh);
        }
        for (TopExp_Explorer x(root, TopAbs_EDGE, TopAbs_WIRE); x.More(); x.Next()) {
            TopoDS_Edge e = TopoDS::Edge(x.Current());
            if (BRep_Tool::Degenerated(e)) continue;
            LUMP* lump = new_lump(body, e);
            SHELL* sh = make<SHELL>();
            lump->add_shell(sh);
            WIRE* w = make<WIRE>();
            sh->add_wire(w);
            coedge_in_wire(e, w, e);
            w->set_closed(TopExp::FirstVertex(e).IsSame(TopExp::LastVertex(e)));
        }
        for (LUMP* l : body->lumps()) carry_from_parts(l);
        if (options_.into) {
            // The result goes into the existing body: its old lumps go, it keeps its
            // identity, attributes, stream and transform.
            BODY* into = options_.into;
            KRV::entity_list<LUMP> old = into->lumps();
            KRV::entity_list<LUMP> fresh = body->lumps();
            for (LUMP* l : old) into->remove_lump(l);
            for (LUMP* l : old) delete_entity_tree(l).set_checked();
            for (LUMP* l : fresh) into->add_lump(l);
            made_.erase(std::find(made_.begin(), made_.end(), static_cast<ENTITY*>(body)));
            delete body;
            body = into;
        }
        out = body;
        return {};
    }

    void discard() {
        for (ENTITY* e : made_)
            if (is_alive(e)) delete e;
        made_.clear();
    }

private:
    template <class T>
    T* make() {
        T* e = new T;
        made_.push_back(e);
        return e;
    }

    void carry(TopoDS_Shape const& s, ENTITY& target) {
        if (history_) carry_attributes(*history_, s, target);
    }

    // Engines keep no history of shells and solids: those of the result take the
    // attributes of the shells and lumps their faces came from.
    void carry_from_parts(LUMP* lump) {
        if (!history_) return;
        std::vector<ENTITY const*> lumps;
        for (SHELL* sh : lump->shells()) {
            std::vector<ENTITY const*> shells;
            for (FACE* f : sh->faces()) {
                FACE const* const* src = face_sources_.seek(f);
                if (!src) continue;
                SHELL const* s = (*src)->shell();
                if (s && std::find(shells.begin(), shells.end(), s) == shells.end()) shells.push_back(s);
            }
            if (std::as_const(*sh).attributes().empty() && !shells.empty()) inherit_attributes(*shells.front(), *sh);
            for (ENTITY const* s : shells)
                if (LUMP const* l = static_cast<SHELL const*>(s)->lump();
                    l && std::find(lumps.begin(), lumps.end(), l) == lumps.end())
                    lumps.push_back(l);
        }
        if (std::as_const(*lump).attributes().empty() && !lumps.empty()) inherit_attributes(*lumps.front(), *lump);
    }

    // The kernel edge an engine edge came from, and whether it runs the same way.
    edge_origin const* source_edge(TopoDS_Edge const& e, bool& same_way) const {
        same_way = true;
        for (materialised const* m : origins_)
            if (edge_origin const* o = m->origin_of(e)) return o;
        if (!history_) return nullptr;
        for (ENTITY const* s : history_->sources(e)) {
            auto const* src = dynamic_cast<EDGE const*>(s);
            if (!src || !is_alive(src)) continue;
            for (materialised const* m : origins_) {
                TopoDS_Shape const* se = m->find(src);
                if (!se) continue;
                edge_origin const* o = m->origin_of(*se);
                if (!o) continue;
                same_way = runs_same_way(e, TopoDS::Edge(*se));
                return o;
            }
        }
        return nullptr;
    }

    // Whether a piece of an edge runs along the edge it came from (both forward).
    static bool runs_same_way(TopoDS_Edge const& piece, TopoDS_Edge const& source) {
        double f, l, sf, sl;
        Handle(Geom_Curve) pc = BRep_Tool::Curve(piece, f, l);
        Handle(Geom_Curve) sc = BRep_Tool::Curve(source, sf, sl);
        if (pc.IsNull() || sc.IsNull()) return true;
        if (pc == sc) return true;
        gp_Pnt p;
        gp_Vec dp;
        pc->D1(0.5 * (f + l), p, dp);
        GeomAPI_ProjectPointOnCurve proj(p, sc, sf, sl);
        // Not on its source: a moved image (a transform keeps directions).
        if (proj.NbPoints() == 0 || proj.LowerDistance() > 1e-6) return true;
        gp_Pnt q;
        gp_Vec dq;
        sc->D1(proj.LowerDistanceParameter(), q, dq);
        return dp.Dot(dq) >= 0.0;
    }

    FACE const* source_face(TopoDS_Face const& f, bool& flipped) const {
        flipped = false;
        for (materialised const* m : origins_)
            if (FACE const* const* src = m->faces.seek(f)) return *src;
        if (!history_) return nullptr;
        for (ENTITY const* s : history_->sources(f))
            if (auto const* src = dynamic_cast<FACE const*>(s); src && is_alive(src)) return src;
        return nullptr;
    }

    LUMP* new_lump(BODY* body, TopoDS_Shape const& s) {
        LUMP* lump = make<LUMP>();
        body->add_lump(lump);
        carry(s, *lump);
        return lump;
    }

    VERTEX* vertex(TopoDS_Vertex const& v) {
        if (v.IsNull()) return nullptr;
        if (chain_) {
            if (VERTEX* known = chain_->known(v)) return known;
        } else {
            list_pending();
            if (VERTEX* const* found = vertices_.seek(v)) return *found;
        }
        VERTEX* out = make<VERTEX>();
        out->set_point(to_krv(BRep_Tool::Pnt(v)));
        out->set_tolerance(BRep_Tool::Tolerance(v));
        out->set_engine(engine_shape{v.Oriented(TopAbs_FORWARD)});
        if (chain_)
            chain_->made(v, out);
        else
            vertices_.emplace(v, out);
        carry(v, *out);
        return out;
    }

    // A chained wire rebuilt while nothing else is: each of its edges is met once and
    // each vertex by the uses on either side of it (the last one's end may be the
    // first one's start), so neither needs a search. What it makes is listed for
    // searches only when something else is rebuilt after it.
    class fresh_chain {
    public:
        // The vertex the chain starts from (a closed chain comes back to it).
        void start_at(TopoDS_Vertex const& v) { front_ = {shape_key(v), nullptr}; }
        VERTEX* known(TopoDS_Vertex const& v) const {
            if (same(front_.first, v)) return front_.second;
            for (auto const& [key, made] : recent_)
                if (made && same(key, v)) return made;
            return nullptr;
        }
        // Any other vertex is needed at most by the use after the one that made it.
        void made(TopoDS_Vertex const& v, VERTEX* out) {
            if (same(front_.first, v)) {
                front_.second = out;
                return;
            }
            recent_[next_] = {shape_key(v), out};
            next_ ^= 1;
        }

    private:
        static bool same(shape_key const& k, TopoDS_Vertex const& v) {
            return k.tshape == v.TShape().get() && k.location == v.Location();
        }
        std::pair<shape_key, VERTEX*> front_ = {};
        std::pair<shape_key, VERTEX*> recent_[2] = {};
        std::size_t next_ = 0;
    };

    // Lists what the chained wires rebuilt alone made, read back from the wires: their
    // edges and vertices keep the engine shapes they were made from (every edge of such
    // a chain has its curve, so its sense against the engine edge follows from it).
    void list_pending() {
        if (pending_wires_.empty()) return;
        for (WIRE const* w : pending_wires_) {
            COEDGE const* c = w->start();
            for (std::size_t k = 0; c && k < w->coedge_count(); ++k, c = c->next()) {
                EDGE* e = c->edge();
                edges_.emplace(e->engine()->shape, made_edge{e, e->reversed() != e->geometry()->data().negated});
                for (VERTEX* v : {e->start(), e->end()})
                    if (v) vertices_.emplace(v->engine()->shape, v);
            }
        }
        pending_wires_.clear();
    }

    struct made_edge {
        EDGE* edge = nullptr;
        bool flipped = false;
    };

    // `at` (optional) is a use of the edge, which knows its vertices already; `origin`
    // (optional) the kernel edge it was materialised from, when known without a search.
    made_edge edge(TopoDS_Edge const& any, use const* at = nullptr, edge_origin const* origin = nullptr) {
        if (!chain_) {
            list_pending();
            if (made_edge const* found = edges_.seek(any)) return *found;
        }
        TopoDS_Edge e = TopoDS::Edge(any.Oriented(TopAbs_FORWARD));
        made_edge out;
        out.edge = make<EDGE>();
        bool negated = false;
        // An edge the operation left alone keeps the kernel sense it had; a piece of
        // one (split, trimmed) the sense of its source, as it runs along it.
        bool same_way = true;
        if (edge_origin const* o = origin ? origin : source_edge(e, same_way)) {
            out.flipped = o->flipped != !same_way;
            negated = o->negated && is_alive(o->edge);
        }
        double f = 0.0, l = 0.0;
        Handle(Geom_Curve) g = BRep_Tool::Curve(e, f, l);
        if (!g.IsNull() && !BRep_Tool::Degenerated(e)) {
            curve* c = new_curve(g, negated, false);
            made_.push_back(c);
            // The edge's own bounds carry the range; the curve stays unlimited.
            c->data().limits.reset();
            out.edge->set_geometry(c);
            out.edge->set_bounds(negated ? interval(-l, -f) : interval(f, l));
            out.edge->set_reversed(out.flipped != negated);
        } else {
            out.edge->set_bounds(interval(f, l));
        }
        VERTEX* a = nullptr;
        VERTEX* b = nullptr;
        if (at) {
            bool const along = !reversed(at->edge);
            a = vertex(along ? at->first : at->last);
            b = vertex(along ? at->last : at->first);
        } else {
            a = vertex(TopExp::FirstVertex(e));
            b = vertex(TopExp::LastVertex(e));
        }
        out.edge->set_start(out.flipped ? b : a);
        out.edge->set_end(out.flipped ? a : b);
        out.edge->set_tolerance(BRep_Tool::Tolerance(e));
        out.edge->set_engine(engine_shape{e});
        if (!chain_) edges_.emplace(e, out);
        carry(e, *out.edge);
        return out;
    }

    COEDGE* make_coedge(TopoDS_Edge const& used, TopoDS_Shape const& owner, use const* at = nullptr,
                        edge_origin const* origin = nullptr) {
        made_edge me = edge(used, at, origin);
        COEDGE* c = make<COEDGE>();
        c->set_reversed(reversed(used) != me.flipped);
        c->set_edge(me.edge);
        if (history_ && history_->carries_attributes())
            if (ENTITY const* s = history_->use_source(owner, used))
                if (is_alive(s)) inherit_attributes(*s, *c);
        return c;
    }

    void coedge_in_wire(TopoDS_Edge const& used, WIRE* w, TopoDS_Shape const& owner, use const* at = nullptr,
                        edge_origin const* origin = nullptr) {
        COEDGE* c = make_coedge(used, owner, at, origin);
        w->add_coedge(c);
    }

    // Room for a wire of n uses: each makes a coedge, and mostly an edge, its curve and
    // a vertex (listed for searches unless the wire is rebuilt alone).
    void reserve_uses(std::size_t n, bool searched = true) {
        made_.reserve(made_.size() + 4 * n + 1);
        if (!searched) return;
        edges_.reserve(edges_.size() + n);
        vertices_.reserve(vertices_.size() + n + 1);
    }

    // The origins of a chained wire's edges in wire order (null when it is not one).
    edge_origin const* chained(TopoDS_Wire const& tw) const {
        for (materialised const* m : origins_)
            if (materialised::chain const* c = m->chained(tw)) return m->chain_origins.data() + c->first;
        return nullptr;
    }

    void wire(TopoDS_Wire const& tw, SHELL* shell) {
        WIRE* w = make<WIRE>();
        shell->add_wire(w);
        carry(tw, *w);
        if (edge_origin const* origin = chained(tw)) {
            // Made as a chain and unchanged: its own order, each use read as it is
            // rebuilt, each edge's origin known by its place.
            std::size_t const count = static_cast<std::size_t>(tw.NbChildren());
            // Two uses may be one edge there and back; longer chains meet each edge once.
            fresh_chain fresh;
            bool const alone = count > 2 && vertices_.empty() && edges_.empty() && pending_wires_.empty();
            reserve_uses(count, !alone);
            if (alone) {
                chain_ = &fresh;
                pending_wires_.push_back(w);
            }
            TopoDS_Vertex start, end;
            std::size_t index = 0;
            chain_lookahead lookahead(origin, count);
            for (TopoDS_Iterator it(tw); it.More(); it.Next()) {
                lookahead.step();
                use u;
                u.edge = TopoDS::Edge(it.Value());
                set_ends(u);
                u.index = index++;
                if (index == 1) {
                    start = u.first;
                    fresh.start_at(start);
                }
                end = u.last;
                // Materialising leaves degenerate edges out of a wire it makes: every
                // edge of a chain made there has its curve.
                coedge_in_wire(u.edge, w, tw, &u, origin + (index - 1));
            }
            chain_ = nullptr;
            w->set_closed(index > 0 && start.IsSame(end));
            return;
        }
        std::vector<use> uses = uses_of(tw, nullptr, false);
        reserve_uses(uses.size());
        w->set_closed(!uses.empty() && uses.front().first.IsSame(uses.back().last));
        for (use& u : uses) {
            if (!degenerate(u.edge)) coedge_in_wire(u.edge, w, tw, &u);
            // Let go of the use's shapes while they are at hand, not in a second pass.
            u = use();
        }
    }

    outcome shell(TopoDS_Shell const& ts, LUMP* lump) {
        SHELL* sh = make<SHELL>();
        lump->add_shell(sh);
        carry(ts, *sh);
        for (TopoDS_Iterator it(ts); it.More(); it.Next()) {
            if (it.Value().ShapeType() != TopAbs_FACE) continue;
            outcome o = face(TopoDS::Face(it.Value()), sh);
            if (!o.ok()) return o;
        }
        return {};
    }

    // Faces outside shells, grouped into sheets of faces that share edges.
    outcome free_faces(TopoDS_Shape const& root, BODY* body) {
        std::vector<TopoDS_Face> faces;
        for (TopExp_Explorer x(root, TopAbs_FACE, TopAbs_SHELL); x.More(); x.Next())
            faces.push_back(TopoDS::Face(x.Current()));
        if (faces.empty()) return {};
        std::vector<std::size_t> parent(faces.size());
        std::iota(parent.begin(), parent.end(), 0);
        std::function<std::size_t(std::size_t)> find = [&](std::size_t i) {
            return parent[i] == i ? i : parent[i] = find(parent[i]);
        };
        shape_key_map<std::size_t> first_face_of_edge;
        for (std::size_t i = 0; i < faces.size(); ++i)
            for (TopExp_Explorer x(faces[i], TopAbs_EDGE); x.More(); x.Next()) {
                if (std::size_t const* j = first_face_of_edge.seek(x.Current()))
                    parent[find(i)] = find(*j);
                else
                    first_face_of_edge.emplace(x.Current(), i);
            }
        std::vector<SHELL*> sheet(faces.size(), nullptr);  // by the sheet's first face
        for (std::size_t i = 0; i < faces.size(); ++i) {
            std::size_t r = find(i);
            if (!sheet[r]) {
                sheet[r] = make<SHELL>();
                new_lump(body, faces[r])->add_shell(sheet[r]);
            }
            outcome o = face(faces[i], sheet[r]);
            if (!o.ok()) return o;
        }
        return {};
    }

    outcome face(TopoDS_Face const& tf, SHELL* shell) {
        Handle(Geom_Surface) g = BRep_Tool::Surface(tf);
        if (g.IsNull()) return outcome(err::bad_geometry);
        bool engine_reversed = reversed(tf);
        bool left_handed = false;
        bool unused = false;
        FACE const* src = source_face(tf, unused);
        if (src && is_alive(src) && src->geometry()) left_handed = src->geometry()->data().left_handed;

        FACE* f = make<FACE>();
        surface* s = new_surface(g, left_handed, false);
        made_.push_back(s);
        f->set_geometry(s);
        f->set_reversed(engine_reversed != left_handed);
        shell->add_face(f);
        carry(tf, *f);

        // Seams go from analytic faces only; spline faces keep theirs, as the kernel's do.
        Handle(Geom_Surface) basis = g;
        while (auto t = Handle(Geom_RectangularTrimmedSurface)::DownCast(basis)) basis = t->BasisSurface();
        int kind = surface_kind(basis);
        bool analytic = kind == surface_cone || kind == surface_sphere || kind == surface_torus;
        bool periodic = analytic && (basis->IsUPeriodic() || basis->IsVPeriodic());
        TopoDS_Face forward = TopoDS::Face(tf.Oriented(TopAbs_FORWARD));
        for (TopoDS_Iterator it(tf); it.More(); it.Next()) {
            if (it.Value().ShapeType() != TopAbs_WIRE) continue;
            TopoDS_Wire tw = TopoDS::Wire(it.Value());
            std::vector<use> uses = uses_of(tw, &tf);
            std::vector<std::vector<use>> loops;
            if (options_.kernel_style)
                loops = kernel_loops(uses, tf, periodic, [this](TopoDS_Edge const& e) { return from_kernel(e); });
            else if (!uses.empty())
                loops.push_back(uses);
            for (auto& slit : residue_loops(tw)) loops.push_back(std::move(slit));
            order_loops(loops, tf);
            for (auto const& loop_uses : loops) {
                LOOP* loop = make<LOOP>();
                f->add_loop(loop);
                if (loops.size() == 1) carry(tw, *loop);
                for (use const& u : loop_uses) {
                    COEDGE* c = make_coedge(u.edge, tf, &u);
                    loop->add_coedge(c);
                    // The p-curve as the face's own shape holds it.
                    bool fwd_in_face = reversed(u.edge) == engine_reversed;
                    TopoDS_Edge in_face = TopoDS::Edge(u.edge.Oriented(fwd_in_face ? TopAbs_FORWARD : TopAbs_REVERSED));
                    double first = 0.0, last = 0.0;
                    Handle(Geom2d_Curve) c2d = BRep_Tool::CurveOnSurface(in_face, forward, first, last);
                    if (!c2d.IsNull()) {
                        KRV::detail::pcurve_ptr p(new pcurve_data{c2d, first, last, fwd_in_face});
                        c->set_pcurve(std::move(p));
                    }
                }
            }
        }
        if (src) face_sources_.emplace(f, src);
        // Last: every setter above drops the hidden face.
        f->set_engine(engine_shape{forward});
        return {};
    }

    bool from_kernel(TopoDS_Edge const& e) const {
        for (materialised const* m : origins_)
            if (m->origin_of(e)) return true;
        return false;
    }

    // Loops in a stable order: those holding edges of a kernel loop in that loop's
    // position on its face, the others as they came in the wire.
    void order_loops(std::vector<std::vector<use>>& loops, TopoDS_Face const& tf) const {
        if (loops.size() < 2) return;
        bool unused = false;
        FACE const* source = source_face(tf, unused);
        address_map<LOOP const*, std::size_t> position;
        if (source && is_alive(source))
            for (std::size_t i = 0; i < source->loops().size(); ++i) position[source->loops()[i]] = i;
        auto key = [&](std::vector<use> const& loop) {
            std::size_t best = static_cast<std::size_t>(-1);
            for (use const& u : loop) {
                std::size_t k = (1u << 20) + u.index;
                bool same_way = true;
                if (!position.empty())
                    if (edge_origin const* o = source_edge(u.edge, same_way); o && is_alive(o->edge))
                        for (COEDGE const* c : o->edge->coedges())
                            if (c->loop() && c->loop()->face() == source) k = position[c->loop()];
                best = std::min(best, k);
            }
            return best;
        };
        // Each loop's key once (the sort compares many times).
        std::vector<std::pair<std::size_t, std::size_t>> keyed;  // (key, index)
        for (std::size_t i = 0; i < loops.size(); ++i) keyed.emplace_back(key(loops[i]), i);
        std::stable_sort(keyed.begin(), keyed.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
        std::vector<std::vector<use>> sorted;
        sorted.reserve(loops.size());
        for (auto const& [k, i] : keyed) sorted.push_back(std::move(loops[i]));
        loops = std::move(sorted);
    }

    shape_history const* history_;
    std::vector<materialised const*> origins_;
    rebuild_options options_;
    address_map<FACE const*, FACE const*> face_sources_;  // the face each came from
    std::vector<ENTITY*> made_;
    // Keyed by shapes of the result, which outlives the rebuild.
    shape_key_map<VERTEX*> vertices_;
    shape_key_map<made_edge> edges_;
    // Set while a chained wire is rebuilt alone (see fresh_chain); what it made, to be
    // listed in the maps above before the next search.
    fresh_chain* chain_ = nullptr;
    std::vector<WIRE const*> pending_wires_;
};

}  // namespace

outcome rebuild(TopoDS_Shape const& result, BODY*& out, shape_history const* history, materialised const* origin,
                rebuild_options const& options) {
    out = nullptr;
    if (result.IsNull()) return outcome(err::algorithm_not_done);
    rebuilder r(history, origin, options);
    outcome o = occt_guarded([&] { return r.run(result, out); });
    if (!o.ok()) {
        r.discard();
        out = nullptr;
    }
    return o;
}

}  // namespace KRV::bridge
