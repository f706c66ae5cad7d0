// Graph -> engine shapes, bottom-up (see bridge.h for the rules).
#include <cmath>
#include <new>

#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Standard_NoSuchObject.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Mat.hxx>
#include <gp_Trsf.hxx>

#include "bridge/bridge.h"
#include "bridge/uv_loop.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/geometry.h"
#include "krv/testing.h"
#include "topology/topology_checks.h"

namespace KRV::bridge {

using namespace KRV::detail;

namespace {

struct edge_shape {
    TopoDS_Edge edge;  // FORWARD, along the engine curve
    bool flipped = false;
    bool degenerate = false;
    bool fresh = false;  // made by this materialisation (not the entity's hidden one)
};

engine_shape hidden(TopoDS_Shape const& s) { return engine_shape{s}; }

}  // namespace

// Column-vector form of the kernel's row-vector transform: p' = M p + t.
gp_Mat engine_matrix(transf const& t) {
    matrix const& a = t.affine();
    double s = t.scaling();
    return gp_Mat(s * a.element(0, 0), s * a.element(1, 0), s * a.element(2, 0),
                  s * a.element(0, 1), s * a.element(1, 1), s * a.element(2, 1),
                  s * a.element(0, 2), s * a.element(1, 2), s * a.element(2, 2));
}

// A rotation or reflection times a uniform scale (what gp_Trsf can carry).
bool similarity(gp_Mat const& m) {
    gp_Mat mt = m.Transposed();
    gp_Mat p = m * mt;
    double k = p(1, 1);
    if (k <= 0.0) return false;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            if (std::fabs(p(i, j) - (i == j ? k : 0.0)) > 1e-9 * k) return false;
    return true;
}

bool engine_transform(transf const& t, gp_Trsf& trsf, gp_GTrsf& general) {
    gp_Mat m = engine_matrix(t);
    gp_XYZ shift(t.translation().x(), t.translation().y(), t.translation().z());
    if (!t.shear() && similarity(m)) {
        trsf.SetValues(m(1, 1), m(1, 2), m(1, 3), shift.X(), m(2, 1), m(2, 2), m(2, 3), shift.Y(), m(3, 1), m(3, 2),
                       m(3, 3), shift.Z());
        return true;
    }
    general.SetVectorialPart(m);
    general.SetTranslationPart(shift);
    return false;
}

namespace {

Handle(Geom2d_Curve) shifted(Handle(Geom2d_Curve) const& c, gp_Vec2d const& by) {
    if (by.Magnitude() == 0.0) return c;
    Handle(Geom2d_Curve) copy = Handle(Geom2d_Curve)::DownCast(c->Copy());
    copy->Translate(by);
    return copy;
}

// Asks for the memory of an object ahead of its use (every cache line of it).
template <class T>
void fetch(T const* p) {
    if (!p) return;
    auto const* bytes = reinterpret_cast<char const*>(p);
    for (std::size_t at = 0; at < sizeof(T); at += 64) __builtin_prefetch(bytes + at);
}

// A long wire outgrows the caches, and each coedge leads through a chain of entities
// (its edge, the edge's curve and the curve's data, its vertices, the engine curve)
// that would each be waited for in turn, as would the slots where the listing of shapes
// keeps them. Walking a few coedges ahead, each step asks for the next link of that
// chain for a coedge further on, so that all of it has arrived when its coedge comes.
// It reads only what earlier steps asked for.
class wire_lookahead {
public:
    wire_lookahead(WIRE const* w, address_map<ENTITY const*, TopoDS_Shape> const& listing)
        : listing_(listing), start_(w->start()), left_(w->coedge_count()) {
        COEDGE const* c = start_;
        for (COEDGE const*& q : ahead_) {
            q = c;
            c = after(c);
        }
        next_ = c;
    }
    // Moves on to the next coedge; ahead_[i] is then the (i + 1)-th after the one at hand.
    void step() {
        for (std::size_t i = 0; i + 1 < kDepth; ++i) ahead_[i] = ahead_[i + 1];
        ahead_[kDepth - 1] = next_;
        next_ = after(next_);
        fetch(next_);
        if (COEDGE const* c = ahead_[kDepth - 1]) fetch(c->edge());
        if (EDGE const* e = edge_of(ahead_[kDepth - 2])) {
            fetch(e->geometry());
            fetch(e->start());
            fetch(e->end());
            for (ENTITY const* listed : {static_cast<ENTITY const*>(ahead_[kDepth - 2]), static_cast<ENTITY const*>(e),
                                         static_cast<ENTITY const*>(e->start()), static_cast<ENTITY const*>(e->end())})
                if (listed) listing_.prefetch(listed);
        }
        if (curve const* c = curve_of(ahead_[kDepth - 3])) fetch(&c->data());
        if (curve const* c = curve_of(ahead_[kDepth - 4])) fetch(c->data().geom.get());
    }

private:
    static constexpr std::size_t kDepth = 4;
    COEDGE const* after(COEDGE const* c) {
        if (!c || left_ == 0) return nullptr;
        --left_;
        return c->next() == start_ ? nullptr : c->next();
    }
    static EDGE const* edge_of(COEDGE const* c) { return c ? c->edge() : nullptr; }
    static curve const* curve_of(COEDGE const* c) {
        EDGE const* e = edge_of(c);
        return e ? e->geometry() : nullptr;
    }
    address_map<ENTITY const*, TopoDS_Shape> const& listing_;
    COEDGE const* start_;
    std::size_t left_;
    COEDGE const* ahead_[kDepth] = {};
    COEDGE const* next_ = nullptr;
};

// One piece of a wire being built for a fresh face.
struct wire_item {
    TopoDS_Edge edge;  // oriented as the wire runs
    Handle(Geom2d_Curve) c2d;
    double first = 0.0, last = 0.0;
    COEDGE const* coedge = nullptr;  // null for seams and poles the graph does not hold
};

class materialiser {
public:
    explicit materialiser(materialised& out) : out_(out) {}

    outcome body(BODY const* b, transf const* placement) {
        std::vector<TopoDS_Shape> parts;
        for (LUMP const* l : b->lumps()) {
            TopoDS_Shape s;
            outcome o = lump(l, s);
            if (!o.ok()) return o;
            if (!s.IsNull()) parts.push_back(s);
        }
        finish(group(parts, true));
        if (placement && !placement->identity()) {
            outcome o = transform(*placement);
            if (!o.ok()) return o;
        }
        list(b, out_.shape);
        return {};
    }

    outcome single_face(FACE const* f) {
        TopoDS_Face tf;
        outcome o = face(f, tf);
        if (!o.ok()) return o;
        finish(tf);
        return {};
    }

private:
    // Lists an entity's shape (replacing one listed before), noting whether the entity
    // has attributes while it is at hand.
    void list(ENTITY const* e, TopoDS_Shape const& s) {
        out_.attributes = out_.attributes || !e->attributes().empty();
        out_.shape_of[e] = s;
    }
    // The same, keeping a shape listed before.
    void list_once(ENTITY const* e, TopoDS_Shape const& s) {
        out_.attributes = out_.attributes || !e->attributes().empty();
        out_.shape_of.emplace(e, s);
    }

    // One part stands for itself; several (or none, when asked) make a compound.
    TopoDS_Shape group(std::vector<TopoDS_Shape> const& parts, bool compound_when_empty) {
        if (parts.size() == 1) return parts.front();
        if (parts.empty() && !compound_when_empty) return TopoDS_Shape();
        TopoDS_Compound c;
        bb_.MakeCompound(c);
        for (auto const& p : parts) bb_.Add(c, p);
        return c;
    }

    TopoDS_Vertex vertex_at(VERTEX const* v, gp_Pnt const& fallback) {
        if (!v) {
            TopoDS_Vertex tv;
            bb_.MakeVertex(tv, fallback, Precision::Confusion());
            return tv;
        }
        // Vertices are listed in shape_of once made (as they are used, FORWARD). Edges
        // in a row share one: the one asked last needs no search.
        if (v == last_vertex_) return TopoDS::Vertex(*last_vertex_shape_);
        if (TopoDS_Shape const* made = out_.shape_of.seek(v)) return remember(v, *made);
        TopoDS_Vertex tv;
        if (engine_shape const* h = v->engine()) {
            tv = TopoDS::Vertex(h->shape);
        } else {
            bb_.MakeVertex(tv, to_gp(v->point()), engine_tolerance(v->tolerance()));
            v->set_engine(hidden(tv));
        }
        return remember(v, out_.shape_of.emplace(v, tv).first->second);
    }
    // Listed shapes never move (dense_map), and a vertex's listing is never replaced
    // while the shape is being made.
    TopoDS_Vertex remember(VERTEX const* v, TopoDS_Shape const& listed) {
        out_.attributes = out_.attributes || !v->attributes().empty();
        last_vertex_ = v;
        last_vertex_shape_ = &listed;
        return TopoDS::Vertex(listed);
    }

    // An edge's shape as made (or reused) here: listed in shape_of, its sense read from
    // the edge again (no map of its own).
    static edge_shape made(EDGE const* e, TopoDS_Shape const& listed) {
        edge_shape es;
        es.edge = TopoDS::Edge(listed);
        es.degenerate = !e->geometry();
        es.flipped = !es.degenerate && e->reversed() != e->geometry()->data().negated;
        return es;
    }
    edge_shape made(EDGE const* e) const { return made(e, out_.shape_of.at(e)); }

    outcome edge(EDGE const* e, edge_shape& result) {
        if (TopoDS_Shape const* listed = out_.shape_of.seek(e)) {
            result = made(e, *listed);
            return {};
        }
        edge_shape es;
        double g0 = 0, g1 = 0;
        if (e->geometry()) {
            if (!engine_range(e, g0, g1, es.flipped)) return outcome(err::bad_geometry);  // unbounded or empty
        } else if (!e->start() && !e->end()) {
            return outcome(err::bad_topology);
        }
        es.degenerate = !e->geometry();
        if (engine_shape const* h = e->engine()) {
            es.edge = TopoDS::Edge(h->shape.Oriented(TopAbs_FORWARD));
            // Its vertices stand for the kernel's from now on.
            VERTEX const* first = es.flipped ? e->end() : e->start();
            VERTEX const* last = es.flipped ? e->start() : e->end();
            TopoDS_Iterator vit(es.edge, Standard_False, Standard_False);
            for (; vit.More(); vit.Next()) {
                TopoDS_Vertex tv = TopoDS::Vertex(vit.Value());
                VERTEX const* kv = es.degenerate ? (e->start() ? e->start() : e->end())
                                   : tv.Orientation() == TopAbs_FORWARD ? first : last;
                if (kv) list_once(kv, tv.Oriented(TopAbs_FORWARD));
            }
        } else if (!es.degenerate) {
            curve::impl const& d = e->geometry()->data();
            double tol = engine_tolerance(e->tolerance());
            bb_.MakeEdge(es.edge, d.geom, tol);
            VERTEX const* first = es.flipped ? e->end() : e->start();
            VERTEX const* last = es.flipped ? e->start() : e->end();
            TopoDS_Vertex vf = vertex_at(first, d.geom->Value(g0));
            TopoDS_Vertex vl = (last == first && first) ? vf : vertex_at(last, d.geom->Value(g1));
            bb_.Add(es.edge, vf.Oriented(TopAbs_FORWARD));
            bb_.Add(es.edge, vl.Oriented(TopAbs_REVERSED));
            bb_.Range(es.edge, g0, g1);
            es.fresh = true;
        } else {
            // A pole or apex: a degenerate edge, usable in a face through its p-curve.
            VERTEX const* v = e->start() ? e->start() : e->end();
            bb_.MakeEdge(es.edge);
            bb_.Degenerated(es.edge, Standard_True);
            TopoDS_Vertex tv = vertex_at(v, gp_Pnt());
            bb_.Add(es.edge, tv.Oriented(TopAbs_FORWARD));
            bb_.Add(es.edge, tv.Oriented(TopAbs_REVERSED));
            es.fresh = true;
        }
        es.edge.Orientation(TopAbs_FORWARD);
        if (es.fresh) e->set_engine(hidden(es.edge));
        list(e, es.edge);  // new: listed last
        out_.note_edge(out_.shape_of.size() - 1,
                       edge_origin{e, es.flipped, e->geometry() && e->geometry()->data().negated});
        result = std::move(es);
        return {};
    }

    // The edge of a coedge, oriented as the coedge runs.
    static TopoDS_Edge used_edge(COEDGE const* c, edge_shape const& es) {
        bool along = c->reversed() == es.flipped;
        return TopoDS::Edge(es.edge.Oriented(along ? TopAbs_FORWARD : TopAbs_REVERSED));
    }

    // A face rebuilt from the engine keeps its engine face; the coedges and loops map
    // onto the edges and wires in it.
    void reuse_face(FACE const* f, TopoDS_Face const& stored, bool engine_reversed, TopoDS_Face& tf) {
        tf = TopoDS::Face(stored.Oriented(engine_reversed ? TopAbs_REVERSED : TopAbs_FORWARD));
        shape_key_map<TopoDS_Shape> wire_of;
        for (TopoDS_Iterator w(stored); w.More(); w.Next())
            for (TopoDS_Iterator x(w.Value()); x.More(); x.Next()) wire_of.emplace(x.Value(), w.Value());
        for (LOOP const* loop : f->loops()) {
            TopoDS_Shape const* wire = nullptr;
            for (COEDGE const* c : loop->coedges()) {
                edge_shape es;
                if (!c->edge() || !edge(c->edge(), es).ok()) continue;
                TopoDS_Edge used = used_edge(c, es);
                list(c, used);
                if (!wire) wire = wire_of.seek(es.edge);
            }
            if (wire) list(loop, *wire);
        }
    }

    outcome face(FACE const* f, TopoDS_Face& tf) {
        surface const* s = f->geometry();
        if (!s) return outcome(err::bad_geometry);
        surface::impl const& d = s->data();
        bool engine_reversed = f->reversed() != d.left_handed;
        // Edges first: they exist once for every face that uses them.
        for (LOOP const* loop : f->loops())
            for (COEDGE const* c : loop->coedges()) {
                if (!c->edge()) return outcome(err::bad_topology);
                edge_shape es;
                outcome o = edge(c->edge(), es);
                if (!o.ok()) return o;
            }
        if (engine_shape const* h = f->engine()) {
            reuse_face(f, TopoDS::Face(h->shape), engine_reversed, tf);
        } else {
            outcome o = fresh_face(f, d, engine_reversed, tf);
            if (!o.ok()) return o;
            f->set_engine(hidden(tf.Oriented(TopAbs_FORWARD)));
            fresh_faces_ = true;
        }
        out_.faces[tf] = f;
        list(f, tf);
        return {};
    }

    // A face built from the graph: seams and poles the kernel does not hold are made
    // here, with p-curves laid out continuously in parameter space (uv_loop.h).
    outcome fresh_face(FACE const* f, surface::impl const& d, bool engine_reversed, TopoDS_Face& tf) {
        double tol = Precision::Confusion();
        Handle(Geom_Surface) g = d.geom;
        if (f->loops().empty()) {
            par_box r = d.range();
            if (!r.u_range().finite() || !r.v_range().finite()) return outcome(err::bad_geometry);
            BRepBuilderAPI_MakeFace make(g, r.u_range().start_pt(), r.u_range().end_pt(), r.v_range().start_pt(),
                                         r.v_range().end_pt(), tol);
            if (!make.IsDone()) return outcome(err::algorithm_not_done);
            tf = TopoDS::Face(make.Face().Oriented(engine_reversed ? TopAbs_REVERSED : TopAbs_FORWARD));
            return {};
        }
        bb_.MakeFace(tf, g, tol);
        std::vector<uv_loop> loops;
        for (LOOP const* loop : f->loops()) loops.push_back(walk(uv_uses(loop, g), g));
        double sense = engine_reversed ? -1.0 : 1.0;
        for (uv_loop& l : loops)
            if (!lay_out_along_seam(l, g, sense) && l.poles.size() == 2 && l.area * sense < 0) turn_round_poles(l, g);

        std::vector<std::vector<wire_item>> wires;
        std::vector<std::size_t> wrapping;
        for (std::size_t i = 0; i < loops.size(); ++i) {
            if (loops[i].complete && loops[i].wraps() && loops[i].poles.empty())
                wrapping.push_back(i);
            else
                wires.push_back(items_of(loops[i]));
        }
        double apex = 0.0;
        if (wrapping.size() == 2) {
            wires.push_back(seamed(loops[wrapping[0]], loops[wrapping[1]], g));
        } else if (wrapping.size() == 1 && apex_of(loops[wrapping[0]], sense, g, apex)) {
            wires.push_back(seamed_to_apex(loops[wrapping[0]], apex, g));
        } else {
            for (std::size_t i : wrapping) wires.push_back(items_of(loops[i]));
        }
        // Only holes on a surface without boundary (a sphere with a hole in its side):
        // the surface's own boundary, seam and poles, bounds the face from outside.
        bool outer = !wrapping.empty();
        for (uv_loop const& l : loops)
            outer = outer || !l.complete || !l.poles.empty() || l.area * sense > 0;
        if (!outer && closed_without_boundary(g)) {
            outcome o = natural_boundary(g, tf);
            if (!o.ok()) return o;
        }

        // Edges met twice in the face: seams when their two uses lie a period apart,
        // residue inside the face (splitter or imprint leftovers) when they coincide.
        struct twice {
            std::vector<wire_item const*> items;
        };
        shape_map<twice> uses;
        for (auto const& w : wires)
            for (wire_item const& it : w) uses[it.edge].items.push_back(&it);
        shape_map<bool> residue;
        for (auto const& [edge, use] : uses) {
            auto const& items = use.items;
            if (items.size() != 2) continue;
            double mid = 0.5 * (items[0]->first + items[0]->last);
            if (items[0]->c2d->Value(mid).Distance(items[1]->c2d->Value(mid)) <= 1e-6) residue.emplace(edge, true);
        }

        std::vector<TopoDS_Edge> internal;
        for (std::size_t w = 0; w < wires.size(); ++w) {
            TopoDS_Wire tw;
            bb_.MakeWire(tw);
            int added = 0;
            for (wire_item const& it : wires[w]) {
                if (residue.count(it.edge)) {
                    if (it.edge.Orientation() == TopAbs_FORWARD) internal.push_back(it.edge);
                    continue;
                }
                bb_.Add(tw, it.edge);
                ++added;
                if (it.coedge) list(it.coedge, it.edge);
            }
            if (!added) continue;
            tw.Closed(BRep_Tool::IsClosed(tw));
            bb_.Add(tf, engine_reversed ? tw.Reversed() : tw);
            for (wire_item const& it : wires[w])
                if (it.coedge && it.coedge->loop()) list(it.coedge->loop(), tw);
        }
        for (TopoDS_Edge const& e : internal) {
            TopoDS_Wire tw;
            bb_.MakeWire(tw);
            bb_.Add(tw, e.Oriented(TopAbs_INTERNAL));
            bb_.Add(tf, tw);
        }

        // P-curves: one per use, two on a seam (by the use's orientation in the face's
        // own shape, which a reversed face flips).
        bool const spline_face = f->geometry()->type() == surface_spline;
        for (auto const& [edge, use] : uses) {
            auto const& items = use.items;
            TopoDS_Edge const& e = TopoDS::Edge(edge);
            wire_item const* a = items[0];
            if (items.size() == 2 && !residue.count(edge)) {
                wire_item const* b = items[1];
                bool a_forward = (a->edge.Orientation() == TopAbs_FORWARD) != engine_reversed;
                if (!a_forward) std::swap(a, b);
                bb_.UpdateEdge(e, a->c2d, b->c2d, tf, tol);
            } else {
                bb_.UpdateEdge(e, a->c2d, tf, tol);
            }
            bb_.Range(e, tf, a->first, a->last);
            // A fitted curve or surface may stand off the other by what the fits allow
            // (a fitted circle on a fitted cylinder): such an edge is measured when it
            // is settled. Seams made here run along the surface's own iso-lines.
            curve const* c3d = a->coedge ? a->coedge->edge()->geometry() : nullptr;
            fresh_edges_.push_back({e, c3d && (spline_face || c3d->type() == curve_intcurve)});
        }
        tf.Orientation(engine_reversed ? TopAbs_REVERSED : TopAbs_FORWARD);
        return {};
    }

    // A loop through two poles that came out bounding the wrong side: go round the
    // other way at the first pole (and so back the other way at the second).
    static void turn_round_poles(uv_loop& l, Handle(Geom_Surface) const& g) {
        double pu = closing_period(g, 0);
        if (pu <= 0) return;
        std::size_t from = l.poles[0], to = l.poles[1];
        if (from == 0 || to == 0) {
            from = std::max(l.poles[0], l.poles[1]);
            to = l.uses.size();
        }
        double best = l.area;
        gp_Vec2d best_shift(0, 0);
        for (double k : {-1.0, 1.0}) {
            uv_loop trial = l;
            for (std::size_t i = from; i < to; ++i) trial.uses[i].shift += gp_Vec2d(k * pu, 0);
            trial.area = signed_area(trial.uses);
            if (std::fabs(trial.area) > 0 && (trial.area > 0) != (l.area > 0) &&
                (best_shift.Magnitude() == 0 || std::fabs(trial.area) < std::fabs(best)))
                best = trial.area, best_shift = gp_Vec2d(k * pu, 0);
        }
        if (best_shift.Magnitude() == 0) return;
        for (std::size_t i = from; i < to; ++i) l.uses[i].shift += best_shift;
        l.area = best;
    }

    wire_item item_of(uv_use const& u) {
        edge_shape const es = made(u.coedge->edge());
        wire_item it;
        it.edge = used_edge(u.coedge, es);
        it.c2d = shifted(u.c2d, u.shift);
        it.first = u.first;
        it.last = u.last;
        it.coedge = u.coedge;
        return it;
    }

    // A degenerate edge at a pole from one uv point to another.
    wire_item pole(gp_Pnt2d const& from, gp_Pnt2d const& to, TopoDS_Vertex const& at) {
        wire_item it;
        TopoDS_Edge e;
        bb_.MakeEdge(e);
        bb_.Degenerated(e, Standard_True);
        bb_.Add(e, at.Oriented(TopAbs_FORWARD));
        bb_.Add(e, at.Oriented(TopAbs_REVERSED));
        double len = from.Distance(to);
        it.c2d = new Geom2d_Line(from, gp_Dir2d(gp_Vec2d(from, to)));
        it.first = 0.0;
        it.last = len;
        bb_.Range(e, 0.0, len);
        it.edge = e;
        return it;
    }

    TopoDS_Vertex start_vertex(uv_use const& u) {
        edge_shape const es = made(u.coedge->edge());
        TopoDS_Edge used = used_edge(u.coedge, es);
        TopoDS_Vertex f, l;
        TopExp::Vertices(used, f, l, Standard_True);  // in the direction of the use
        return f;
    }

    std::vector<wire_item> items_of(uv_loop const& l) {
        std::vector<wire_item> out;
        std::size_t n = l.uses.size();
        auto pole_before = [&](std::size_t i) {
            for (std::size_t p : l.poles)
                if (p == i) return true;
            return false;
        };
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0 && pole_before(i))
                out.push_back(pole(l.uses[i - 1].end(), l.uses[i].start(), start_vertex(l.uses[i])));
            out.push_back(item_of(l.uses[i]));
        }
        if (n && pole_before(0)) out.push_back(pole(l.uses[n - 1].end(), l.uses[0].start(), start_vertex(l.uses[0])));
        return out;
    }

    static bool closed_without_boundary(Handle(Geom_Surface) const& g) {
        int kind = surface_kind(g);
        return closing_period(g, 0) > 0 && (closing_period(g, 1) > 0 || kind == surface_sphere);
    }

    // The natural boundary of the surface, as the engine makes it, added to the face.
    outcome natural_boundary(Handle(Geom_Surface) const& g, TopoDS_Face& tf) {
        double u0, u1, v0, v1;
        g->Bounds(u0, u1, v0, v1);
        BRepBuilderAPI_MakeFace make(g, u0, u1, v0, v1, Precision::Confusion());
        if (!make.IsDone()) return outcome(err::algorithm_not_done);
        TopoDS_Face natural = make.Face();
        for (TopoDS_Iterator w(natural); w.More(); w.Next()) {
            for (TopoDS_Iterator x(w.Value()); x.More(); x.Next()) {
                TopoDS_Edge e = TopoDS::Edge(x.Value());
                double f, l;
                Handle(Geom2d_Curve) c1 = BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Oriented(TopAbs_FORWARD)), natural, f, l);
                Handle(Geom2d_Curve) c2 = BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Oriented(TopAbs_REVERSED)), natural, f, l);
                if (BRep_Tool::IsClosed(e, natural))
                    bb_.UpdateEdge(e, c1, c2, tf, Precision::Confusion());
                else
                    bb_.UpdateEdge(e, c1, tf, Precision::Confusion());
                bb_.Range(e, tf, f, l);
            }
            bb_.Add(tf, w.Value());
        }
        return {};
    }

    // The parameter of the apex or pole on the side of a lone wrapping loop where the
    // face lies (a cone's base circle: its apex; a sphere less a cap: the far pole; on
    // a fitted surface closed round an axis, its end there when that shrinks to a point).
    static bool apex_of(uv_loop const& l, double sense, Handle(Geom_Surface) const& g, double& v) {
        if (l.uses.empty()) return false;
        int const dir = std::fabs(l.winding.X()) > 0 ? 0 : 1;  // the direction wound round
        double const wound = dir == 0 ? l.winding.X() : l.winding.Y();
        // Going round +u the face lies towards higher v, going round +v towards lower u.
        bool const up = ((wound > 0) == (sense > 0)) == (dir == 0);
        double const at = dir == 0 ? l.uses.front().start().Y() : l.uses.front().start().X();
        if (auto cone = Handle(Geom_ConicalSurface)::DownCast(g); dir == 0 && cone) {
            double sa = std::sin(cone->SemiAngle());
            if (std::fabs(sa) < 1e-12) return false;
            v = -cone->RefRadius() / sa;
        } else if (dir == 0 && !Handle(Geom_SphericalSurface)::DownCast(g).IsNull()) {
            v = up ? 0.5 * M_PI : -0.5 * M_PI;
        } else if (!point_end(g, dir, up, v)) {
            return false;
        }
        return (v > at) == up;
    }

    // The end of the surface's range across `dir` (the high one when `up`), where the
    // iso-line round `dir` shrinks to one point.
    static bool point_end(Handle(Geom_Surface) const& g, int dir, bool up, double& end) {
        double u0, u1, v0, v1;
        g->Bounds(u0, u1, v0, v1);
        end = dir == 0 ? (up ? v1 : v0) : (up ? u1 : u0);
        double const from = dir == 0 ? u0 : v0, to = dir == 0 ? u1 : v1;
        if (!std::isfinite(end) || !std::isfinite(from) || !std::isfinite(to)) return false;
        auto at = [&](double t) { return dir == 0 ? g->Value(t, end) : g->Value(end, t); };
        gp_Pnt const first = at(from);
        constexpr int kSamples = 8;
        for (int k = 1; k <= kSamples; ++k)
            if (at(from + (to - from) * k / kSamples).Distance(first) > pole_tolerance) return false;
        return true;
    }

    // A seam along the iso-line through `from` (the end of a loop laid out from its
    // first use) to the parameter `to` across it; answers the use going there and the
    // one coming back a period earlier.
    std::pair<wire_item, wire_item> seam(gp_Pnt2d const& from, double to, TopoDS_Vertex const& va,
                                         TopoDS_Vertex const& vb, gp_Vec2d const& winding, int dir,
                                         Handle(Geom_Surface) const& g) {
        double iso = dir == 0 ? from.X() : from.Y();
        double t_a = dir == 0 ? from.Y() : from.X();
        bool up = to > t_a;
        Handle(Geom_Curve) c3d = dir == 0 ? g->UIso(iso) : g->VIso(iso);
        TopoDS_Edge e;
        bb_.MakeEdge(e, c3d, Precision::Confusion());
        bb_.Add(e, (up ? va : vb).Oriented(TopAbs_FORWARD));
        bb_.Add(e, (up ? vb : va).Oriented(TopAbs_REVERSED));
        double lo = std::min(t_a, to), hi = std::max(t_a, to);
        bb_.Range(e, lo, hi);
        Handle(Geom2d_Curve) line = dir == 0 ? Handle(Geom2d_Curve)(new Geom2d_Line(gp_Pnt2d(iso, 0), gp_Dir2d(0, 1)))
                                             : Handle(Geom2d_Curve)(new Geom2d_Line(gp_Pnt2d(0, iso), gp_Dir2d(1, 0)));
        wire_item go;
        go.edge = TopoDS::Edge(e.Oriented(up ? TopAbs_FORWARD : TopAbs_REVERSED));
        go.c2d = line;
        go.first = lo;
        go.last = hi;
        wire_item back = go;
        back.edge = TopoDS::Edge(go.edge.Reversed());
        back.c2d = shifted(line, gp_Vec2d(-winding.X(), -winding.Y()));
        return {go, back};
    }

    // A lone loop round the period of a cone or sphere (or round a fitted surface's
    // closed direction): a seam to the apex, a pole edge round it, and back.
    std::vector<wire_item> seamed_to_apex(uv_loop const& a, double apex, Handle(Geom_Surface) const& g) {
        int const dir = std::fabs(a.winding.X()) > 0 ? 0 : 1;  // the direction wound round
        gp_Pnt2d end = a.uses.back().end();
        gp_Pnt2d const at_tip = dir == 0 ? gp_Pnt2d(end.X(), apex) : gp_Pnt2d(apex, end.Y());
        TopoDS_Vertex va = start_vertex(a.uses.front()), tip;
        bb_.MakeVertex(tip, g->Value(at_tip.X(), at_tip.Y()), Precision::Confusion());
        auto [go, back] = seam(end, apex, va, tip, a.winding, dir, g);
        std::vector<wire_item> out;
        for (uv_use const& u : a.uses) out.push_back(item_of(u));
        out.push_back(go);
        out.push_back(pole(at_tip, at_tip.Translated(-a.winding), tip));
        out.push_back(back);
        return out;
    }

    // Two loops that wind round a period or a closed direction (a band's two circles)
    // become one wire with a seam along an iso-line between a vertex of each.
    std::vector<wire_item> seamed(uv_loop const& a0, uv_loop const& b0, Handle(Geom_Surface) const& g) {
        int dir = std::fabs(a0.winding.X()) > 0 ? 0 : 1;  // the direction wound round
        auto coord = [dir](gp_Pnt2d const& p) { return dir == 0 ? p.X() : p.Y(); };
        auto across = [dir](gp_Pnt2d const& p) { return dir == 0 ? p.Y() : p.X(); };
        double per = closing_period(g, dir);
        // The vertex pair closest to one iso-line.
        std::size_t ia = 0, ib = 0;
        double best = 1e300;
        for (std::size_t i = 0; i < a0.uses.size(); ++i)
            for (std::size_t j = 0; j < b0.uses.size(); ++j) {
                double dd = coord(b0.uses[j].start()) - coord(a0.uses[i].start());
                dd -= per * std::round(dd / per);
                if (std::fabs(dd) < best) best = std::fabs(dd), ia = i, ib = j;
            }
        auto rotated = [&](uv_loop const& l, std::size_t k) {
            std::vector<uv_use> r(l.uses.begin() + k, l.uses.end());
            r.insert(r.end(), l.uses.begin(), l.uses.begin() + k);
            for (uv_use& u : r) u.shift = gp_Vec2d(0, 0);
            return walk(std::move(r), g);
        };
        uv_loop a = rotated(a0, ia);
        uv_loop b = rotated(b0, ib);
        gp_Pnt2d a_end = a.uses.back().end();
        // Lay b out so that it starts on a's end iso-line.
        double k = std::round((coord(a_end) - coord(b.uses.front().start())) / per);
        gp_Vec2d lift = dir == 0 ? gp_Vec2d(k * per, 0) : gp_Vec2d(0, k * per);
        for (uv_use& u : b.uses) u.shift += lift;
        gp_Pnt2d b_start = b.uses.front().start();
        TopoDS_Vertex va = start_vertex(a.uses.front()), vb = start_vertex(b.uses.front());
        auto [go, back] = seam(a_end, across(b_start), va, vb, a.winding, dir, g);
        std::vector<wire_item> out;
        for (uv_use const& u : a.uses) out.push_back(item_of(u));
        out.push_back(go);
        for (uv_use const& u : b.uses) out.push_back(item_of(u));
        out.push_back(back);
        return out;
    }

    outcome wire(WIRE const* w, TopoDS_Wire& tw) {
        bb_.MakeWire(tw);
        // Each coedge lists itself, its edge and (about) one vertex. The chain is
        // walked once, as it is built (its count bounds the walk).
        std::size_t const count = w->coedge_count();
        out_.shape_of.reserve(out_.shape_of.size() + 3 * count);
        wire_chain chain;
        bool chained = true;
        std::size_t const first_origin = out_.chain_origins.size();
        COEDGE const* c = w->start();
        wire_lookahead lookahead(w, out_.shape_of);
        for (std::size_t k = 0; c && k < count; ++k, c = c->next() == w->start() ? nullptr : c->next()) {
            lookahead.step();
            if (!c->edge()) return outcome(err::bad_topology);
            edge_shape es;
            outcome o = edge(c->edge(), es);
            if (!o.ok()) return o;
            if (es.degenerate) continue;
            TopoDS_Edge used = used_edge(c, es);
            bb_.Add(tw, used);
            list(c, used);
            if (chained) {
                TopoDS_Vertex first, last;
                edge_ends(used, first, last);
                chained = chain.add(first, last);
                out_.chain_origins.push_back(
                    edge_origin{c->edge(), es.flipped, !es.degenerate && c->edge()->geometry()->data().negated});
            }
        }
        tw.Closed(w->closed());
        if (chained && chain.holds())
            out_.chained_wires.emplace(tw.TShape().get(), materialised::chain{tw.NbChildren(), first_origin});
        else
            out_.chain_origins.resize(first_origin);
        list(w, tw);
        return {};
    }

    // A lump: a solid of its shells when they are all closed, else its shells and wires.
    outcome lump(LUMP const* l, TopoDS_Shape& result) {
        std::vector<TopoDS_Shape> shells, wires;
        bool all_closed = true;
        for (SHELL const* s : l->shells()) {
            if (!s->faces().empty()) {
                TopoDS_Shell ts;
                bb_.MakeShell(ts);
                for (FACE const* f : s->faces()) {
                    TopoDS_Face tf;
                    outcome o = face(f, tf);
                    if (!o.ok()) return o;
                    bb_.Add(ts, tf);
                }
                bool closed = closed_faces(s->faces());
                ts.Closed(closed);
                list(s, ts);
                shells.push_back(ts);
                all_closed = all_closed && closed;
            }
            std::vector<TopoDS_Shape> own_wires;
            for (WIRE const* w : s->wires()) {
                TopoDS_Wire tw;
                outcome o = wire(w, tw);
                if (!o.ok()) return o;
                own_wires.push_back(tw);
            }
            if (s->faces().empty() && !own_wires.empty()) list(s, group(own_wires, false));
            wires.insert(wires.end(), own_wires.begin(), own_wires.end());
        }
        std::vector<TopoDS_Shape> parts;
        if (!shells.empty() && all_closed) {
            TopoDS_Solid so;
            bb_.MakeSolid(so);
            for (auto const& s : shells) bb_.Add(so, s);
            parts.push_back(so);
        } else {
            parts = shells;
        }
        parts.insert(parts.end(), wires.begin(), wires.end());
        result = group(parts, false);
        if (!result.IsNull()) list(l, result);
        return {};
    }

    void finish(TopoDS_Shape const& shape) {
        // Only edges given p-curves here need their parameters settled: a fresh edge
        // without one lies on its curve exactly, and shapes kept from the engine are
        // settled already. The engine skips an edge that claims to be settled, as every
        // edge made here does: one that may stand off its surface drops the claim, so
        // that its tolerance is widened to the gap measured. Tolerances change only
        // where fresh faces came in.
        for (auto const& [e, measured] : fresh_edges_) {
            if (measured) bb_.SameParameter(e, Standard_False);
            BRepLib::SameParameter(e, Precision::Confusion());
        }
        if (fresh_faces_) BRepLib::UpdateTolerances(shape);
        out_.shape = shape;
    }

    // Keys again by the images shape_of holds now (`entity_of` names the entity whose
    // shape a key was).
    template <class Value, class Entity>
    void rekey(shape_key_map<Value>& map, Entity&& entity_of) {
        shape_key_map<Value> moved;
        moved.reserve(map.size());
        for (auto const& [key, value] : map)
            if (TopoDS_Shape const* image = out_.find(entity_of(value)); image && !image->IsNull())
                moved[*image] = value;
        map = std::move(moved);
    }

    // The image of a sub-shape under the transform, in the orientation the engine gave
    // the image of its forward form (a reflection turns faces round); groups of wires
    // made for a shell are not part of the shape and are grouped again.
    template <class Algorithm>
    TopoDS_Shape image(Algorithm& algo, TopoDS_Shape const& s) {
        if (s.IsNull()) return s;
        try {
            // The engine answers the image of the forward form whatever is asked.
            TopoDS_Shape fwd = algo.ModifiedShape(s);
            return fwd.Oriented(TopAbs::Compose(fwd.Orientation(), s.Orientation()));
        } catch (Standard_NoSuchObject const&) {
            if (s.ShapeType() != TopAbs_COMPOUND) throw;
            std::vector<TopoDS_Shape> parts;
            for (TopoDS_Iterator it(s); it.More(); it.Next()) parts.push_back(image(algo, it.Value()));
            return group(parts, true);
        }
    }

    template <class Algorithm>
    void remap(Algorithm& algo) {
        address_map<ENTITY const*, TopoDS_Shape> before = out_.shape_of;
        for (auto& [e, s] : out_.shape_of) s = image(algo, s);
        // A use of an edge is met through its face: where the transform turned the face
        // round (a reflection), the use runs the other way in the image.
        for (auto& [e, s] : out_.shape_of) {
            auto const* c = dynamic_cast<COEDGE const*>(e);
            FACE const* f = c && c->loop() ? c->loop()->face() : nullptr;
            auto was = f ? before.find(f) : before.end();
            if (was != before.end() && was->second.Orientation() != out_.shape_of[f].Orientation()) s.Reverse();
        }
        // The images are other wires (and the ones named no longer held).
        out_.chained_wires = {};
        out_.chain_origins.clear();
        out_.shapes_moved();
        rekey(out_.faces, [](FACE const* f) -> ENTITY const* { return f; });
        out_.shape = algo.Shape();
    }

    outcome transform(transf const& t) {
        gp_Trsf trsf;
        gp_GTrsf g;
        if (engine_transform(t, trsf, g)) {
            BRepBuilderAPI_Transform algo(out_.shape, trsf, Standard_True);
            if (!algo.IsDone()) return outcome(err::algorithm_not_done);
            remap(algo);
        } else {
            BRepBuilderAPI_GTransform algo(out_.shape, g, Standard_True);
            if (!algo.IsDone()) return outcome(err::algorithm_not_done);
            remap(algo);
        }
        return {};
    }

    materialised& out_;
    BRep_Builder bb_;
    VERTEX const* last_vertex_ = nullptr;
    TopoDS_Shape const* last_vertex_shape_ = nullptr;
    bool fresh_faces_ = false;
    // Edges given p-curves here, and whether each is measured when settled.
    std::vector<std::pair<TopoDS_Edge, bool>> fresh_edges_;
};

}  // namespace

edge_origin const* materialised::origin_of(TopoDS_Shape const& edge) const {
    if (!edges) {
        // In the order noted, so that of two edges on one engine edge the later counts.
        edges.emplace();
        edges->reserve(edge_entries.size());
        for (auto const& [position, origin] : edge_entries)
            if (TopoDS_Shape const& s = (shape_of.begin() + position)->second; !s.IsNull()) (*edges)[s] = origin;
    }
    return edges->seek(edge);
}

outcome materialise(BODY const* body, materialised& out, bool apply_transform) {
    KRV_NOTE("bridge::materialise", body, apply_transform);
    if (!body) return outcome(err::null_argument);
    out = materialised();
    return occt_guarded([&] {
        materialiser m(out);
        return m.body(body, apply_transform ? body->transform() : nullptr);
    });
}

outcome materialise(BODY const* body, materialised& out, transf const& placement) {
    KRV_NOTE("bridge::materialise", body, placement);
    if (!body) return outcome(err::null_argument);
    out = materialised();
    return occt_guarded([&] {
        materialiser m(out);
        return m.body(body, &placement);
    });
}

outcome materialised_body(BODY const* body, materialised const*& out, bool apply_transform) {
    out = nullptr;
    if (!body) return outcome(err::null_argument);
    std::uint64_t now = graph_generation();
    body_cache* cache = body->engine_cache();
    if (!cache || cache->generation != now) {
        body->set_engine_cache(body_cache_ptr(new body_cache));
        cache = body->engine_cache();
        cache->generation = now;
    }
    bool placed = apply_transform && body->transform() && !body->transform()->identity();
    std::optional<materialised>& slot = placed ? cache->placed : cache->plain;
    if (!slot) {
        materialised m;
        outcome o = materialise(body, m, placed);
        if (!o.ok()) return o;
        // Materialising stores hidden data but changes nothing the counter follows.
        slot = std::move(m);
    }
    out = &*slot;
    return {};
}

outcome materialise(FACE const* face, materialised& out) {
    if (!face) return outcome(err::null_argument);
    out = materialised();
    return occt_guarded([&] {
        materialiser m(out);
        return m.single_face(face);
    });
}

}  // namespace KRV::bridge

namespace KRV::detail {

static_assert(sizeof(engine_shape) <= 3 * sizeof(void*) && alignof(engine_shape) <= alignof(void*),
              "an engine shape must fit the slot entities keep it in");

namespace {
engine_shape& held(unsigned char* bytes) { return *std::launder(reinterpret_cast<engine_shape*>(bytes)); }
}  // namespace

engine_slot::engine_slot() { new (bytes_) engine_shape(); }
engine_slot::~engine_slot() { held(bytes_).~engine_shape(); }
engine_shape* engine_slot::get() const {
    engine_shape& e = held(const_cast<unsigned char*>(bytes_));
    return e.shape.IsNull() ? nullptr : &e;
}
void engine_slot::set(engine_shape const& e) { held(bytes_).shape = e.shape; }
void engine_slot::reset() { held(bytes_).shape.Nullify(); }

}  // namespace KRV::detail

void KRV::detail::body_cache_deleter::operator()(body_cache* p) const { delete p; }
