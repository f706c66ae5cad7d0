// Graph -> engine shapes, bottom-up (see bridge.h for the rules).
#include <cmath>

#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_Plane.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix_Edge.hxx>
#include <ShapeFix_Face.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Mat.hxx>
#include <gp_Trsf.hxx>

#include "bridge/bridge.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/geometry.h"
#include "topology/topology_checks.h"

namespace KRV::bridge {

using namespace KRV::detail;

namespace {

struct edge_shape {
    TopoDS_Edge edge;  // FORWARD, along the engine curve
    bool flipped = false;
    bool degenerate = false;
};

// Shape healing records replacements in steps; follow them to the last one.
TopoDS_Shape final_value(Handle(ShapeBuild_ReShape) const& ctx, TopoDS_Shape s) {
    for (int i = 0; i < 32 && !s.IsNull(); ++i) {
        TopoDS_Shape n = ctx->Value(s);
        if (n.IsEqual(s)) break;
        s = n;
    }
    return s;
}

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

class materialiser {
public:
    explicit materialiser(materialised& out) : out_(out) {}

    outcome body(BODY const* b, bool apply_transform) {
        std::vector<TopoDS_Shape> parts;
        for (LUMP const* l : b->lumps()) {
            TopoDS_Shape s;
            outcome o = lump(l, s);
            if (!o.ok()) return o;
            if (!s.IsNull()) parts.push_back(s);
        }
        finish(group(parts, true));
        if (apply_transform && b->transform() && !b->transform()->identity()) {
            outcome o = transform(*b->transform());
            if (!o.ok()) return o;
        }
        out_.shape_of[b] = out_.shape;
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
        auto it = vertices_.find(v);
        if (it != vertices_.end()) return it->second;
        TopoDS_Vertex tv;
        bb_.MakeVertex(tv, to_gp(v->point()), engine_tolerance(v->tolerance()));
        vertices_[v] = tv;
        out_.shape_of[v] = tv;
        return tv;
    }

    outcome edge(EDGE const* e, edge_shape const*& result) {
        auto it = edges_.find(e);
        if (it != edges_.end()) {
            result = &it->second;
            return {};
        }
        edge_shape es;
        double tol = engine_tolerance(e->tolerance());
        if (curve const* c = e->geometry()) {
            curve::impl const& d = c->data();
            interval r = e->bounds();
            if (!r.finite() || r.empty()) return outcome(err::bad_geometry);  // an unbounded edge has no shape
            double g0 = d.negated ? -r.end_pt() : r.start_pt();
            double g1 = d.negated ? -r.start_pt() : r.end_pt();
            if (!(g1 > g0)) return outcome(err::bad_geometry);
            es.flipped = e->reversed() != d.negated;
            bb_.MakeEdge(es.edge, d.geom, tol);
            VERTEX const* first = es.flipped ? e->end() : e->start();
            VERTEX const* last = es.flipped ? e->start() : e->end();
            TopoDS_Vertex vf = vertex_at(first, d.geom->Value(g0));
            TopoDS_Vertex vl = (last == first && first) ? vf : vertex_at(last, d.geom->Value(g1));
            bb_.Add(es.edge, vf.Oriented(TopAbs_FORWARD));
            bb_.Add(es.edge, vl.Oriented(TopAbs_REVERSED));
            bb_.Range(es.edge, g0, g1);
        } else {
            // A pole or apex: a degenerate edge, usable in a face through its p-curve.
            VERTEX const* v = e->start() ? e->start() : e->end();
            if (!v) return outcome(err::bad_topology);
            bb_.MakeEdge(es.edge);
            bb_.Degenerated(es.edge, Standard_True);
            TopoDS_Vertex tv = vertex_at(v, gp_Pnt());
            bb_.Add(es.edge, tv.Oriented(TopAbs_FORWARD));
            bb_.Add(es.edge, tv.Oriented(TopAbs_REVERSED));
            es.degenerate = true;
        }
        es.edge.Orientation(TopAbs_FORWARD);
        auto [pos, inserted] = edges_.emplace(e, es);
        out_.edges.Bind(es.edge, edge_origin{e, es.flipped});
        out_.shape_of[e] = es.edge;
        result = &pos->second;
        return {};
    }

    // The edge of a coedge, oriented as the coedge runs.
    static TopoDS_Edge used_edge(COEDGE const* c, edge_shape const& es) {
        bool along = c->reversed() == es.flipped;
        return TopoDS::Edge(es.edge.Oriented(along ? TopAbs_FORWARD : TopAbs_REVERSED));
    }

    outcome face(FACE const* f, TopoDS_Face& tf) {
        surface const* s = f->geometry();
        if (!s) return outcome(err::bad_geometry);
        surface::impl const& d = s->data();
        bool engine_reversed = f->reversed() != d.left_handed;
        bool loopless = f->loops().empty();
        double tol = Precision::Confusion();
        Handle(Geom_Surface) g = d.geom;
        if (loopless && d.limits && d.limits->u_range().finite() && d.limits->v_range().finite())
            g = new Geom_RectangularTrimmedSurface(d.geom, d.limits->u_range().start_pt(), d.limits->u_range().end_pt(),
                                                   d.limits->v_range().start_pt(), d.limits->v_range().end_pt());
        bb_.MakeFace(tf, g, tol);

        struct pcurves {
            Handle(Geom2d_Curve) forward, reversed;
            double first = 0.0, last = 0.0;
        };
        std::unordered_map<EDGE const*, pcurves> given;
        std::unordered_map<EDGE const*, int> uses;
        std::vector<EDGE const*> order;
        bool skipped = false;
        for (LOOP const* loop : f->loops()) {
            TopoDS_Wire tw;
            bb_.MakeWire(tw);
            for (COEDGE const* c : loop->coedges()) {
                if (!c->edge()) return outcome(err::bad_topology);
                edge_shape const* es = nullptr;
                outcome o = edge(c->edge(), es);
                if (!o.ok()) return o;
                if (es->degenerate && !c->pcurve()) {
                    skipped = true;  // healing puts the pole back
                    continue;
                }
                TopoDS_Edge used = used_edge(c, *es);
                bb_.Add(tw, used);
                out_.shape_of[c] = used;
                if (uses[c->edge()]++ == 0) order.push_back(c->edge());
                if (auto p = c->pcurve()) {
                    pcurves& slot = given[c->edge()];
                    (p->forward_in_face ? slot.forward : slot.reversed) = p->c2d;
                    slot.first = p->first;
                    slot.last = p->last;
                }
            }
            tw.Closed(BRep_Tool::IsClosed(tw));
            bb_.Add(tf, engine_reversed ? tw.Reversed() : tw);
            out_.shape_of[loop] = tw;
        }

        bool plane_face = !Handle(Geom_Plane)::DownCast(d.geom).IsNull();
        bool seam = false;
        for (EDGE const* e : order) {
            TopoDS_Edge const& te = edges_[e].edge;
            bool twice = uses[e] > 1;
            seam = seam || twice;
            auto it = given.find(e);
            if (it != given.end() && !it->second.forward.IsNull() && !it->second.reversed.IsNull()) {
                bb_.UpdateEdge(te, it->second.forward, it->second.reversed, tf, tol);
                bb_.Range(te, tf, it->second.first, it->second.last);
            } else if (it != given.end() && !twice) {
                Handle(Geom2d_Curve) c2d = it->second.forward.IsNull() ? it->second.reversed : it->second.forward;
                bb_.UpdateEdge(te, c2d, tf, tol);
                bb_.Range(te, tf, it->second.first, it->second.last);
            } else if (plane_face && !twice) {
                BRepLib::BuildPCurveForEdgeOnPlane(te, tf);
            } else {
                ShapeFix_Edge fix;
                fix.FixAddPCurve(te, tf, twice ? Standard_True : Standard_False, tol);
            }
        }

        bool periodic = d.geom->IsUPeriodic() || d.geom->IsVPeriodic();
        if (loopless || skipped || (periodic && !seam)) {
            ShapeFix_Face fix(tf);
            fix.SetContext(ctx_);
            fix.SetPrecision(tol);
            fix.FixAddNaturalBoundMode() = loopless ? 1 : 0;
            fix.FixMissingSeamMode() = 1;
            fix.Perform();
            tf = fix.Face();
            healed_ = true;
        }
        tf.Orientation(engine_reversed ? TopAbs_REVERSED : TopAbs_FORWARD);
        out_.faces.Bind(tf, f);
        out_.shape_of[f] = tf;
        return {};
    }

    outcome wire(WIRE const* w, TopoDS_Wire& tw) {
        bb_.MakeWire(tw);
        for (COEDGE const* c : w->coedges()) {
            if (!c->edge()) return outcome(err::bad_topology);
            edge_shape const* es = nullptr;
            outcome o = edge(c->edge(), es);
            if (!o.ok()) return o;
            if (es->degenerate) continue;
            TopoDS_Edge used = used_edge(c, *es);
            bb_.Add(tw, used);
            out_.shape_of[c] = used;
        }
        tw.Closed(w->closed());
        out_.shape_of[w] = tw;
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
                out_.shape_of[s] = ts;
                shells.push_back(ts);
                all_closed = all_closed && closed_faces(s->faces());
            }
            std::vector<TopoDS_Shape> own_wires;
            for (WIRE const* w : s->wires()) {
                TopoDS_Wire tw;
                outcome o = wire(w, tw);
                if (!o.ok()) return o;
                own_wires.push_back(tw);
            }
            if (s->faces().empty() && !own_wires.empty()) out_.shape_of[s] = group(own_wires, false);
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
        if (!result.IsNull()) out_.shape_of[l] = result;
        return {};
    }

    template <class Value, class Map>
    static void rekey(NCollection_DataMap<TopoDS_Shape, Value, TopTools_ShapeMapHasher>& map, Map&& fn) {
        NCollection_DataMap<TopoDS_Shape, Value, TopTools_ShapeMapHasher> moved;
        for (typename NCollection_DataMap<TopoDS_Shape, Value, TopTools_ShapeMapHasher>::Iterator it(map); it.More();
             it.Next()) {
            TopoDS_Shape key = fn(it.Key());
            if (!key.IsNull()) moved.Bind(key, it.Value());
        }
        map = std::move(moved);
    }

    void finish(TopoDS_Shape shape) {
        if (healed_) {
            shape = ctx_->Apply(shape);
            for (auto& [e, s] : out_.shape_of) s = final_value(ctx_, s);
            auto heal = [this](TopoDS_Shape const& k) { return final_value(ctx_, k); };
            rekey(out_.edges, heal);
            rekey(out_.faces, heal);
        }
        for (TopExp_Explorer x(shape, TopAbs_SHELL); x.More(); x.Next()) {
            TopoDS_Shape s = x.Current();
            s.Closed(BRep_Tool::IsClosed(s));
        }
        BRepLib::SameParameter(shape, Precision::Confusion());
        BRepLib::UpdateTolerances(shape);
        out_.shape = shape;
    }

    // The engine keeps a transformed sub-shape in the orientation of its source.
    template <class Algorithm>
    void remap(Algorithm& algo) {
        for (auto& [e, s] : out_.shape_of) s = algo.ModifiedShape(s).Oriented(s.Orientation());
        auto moved = [&algo](TopoDS_Shape const& k) { return algo.ModifiedShape(k); };
        rekey(out_.edges, moved);
        rekey(out_.faces, moved);
        out_.shape = algo.Shape();
    }

    outcome transform(transf const& t) {
        gp_Mat m = engine_matrix(t);
        gp_XYZ shift(t.translation().x(), t.translation().y(), t.translation().z());
        if (!t.shear() && similarity(m)) {
            gp_Trsf trsf;
            trsf.SetValues(m(1, 1), m(1, 2), m(1, 3), shift.X(), m(2, 1), m(2, 2), m(2, 3), shift.Y(),
                           m(3, 1), m(3, 2), m(3, 3), shift.Z());
            BRepBuilderAPI_Transform algo(out_.shape, trsf, Standard_True);
            if (!algo.IsDone()) return outcome(err::algorithm_not_done);
            remap(algo);
        } else {
            gp_GTrsf g;
            g.SetVectorialPart(m);
            g.SetTranslationPart(shift);
            BRepBuilderAPI_GTransform algo(out_.shape, g, Standard_True);
            if (!algo.IsDone()) return outcome(err::algorithm_not_done);
            remap(algo);
        }
        return {};
    }

    materialised& out_;
    BRep_Builder bb_;
    Handle(ShapeBuild_ReShape) ctx_ = new ShapeBuild_ReShape;
    bool healed_ = false;
    std::unordered_map<VERTEX const*, TopoDS_Vertex> vertices_;
    std::unordered_map<EDGE const*, edge_shape> edges_;
};

}  // namespace

outcome materialise(BODY const* body, materialised& out, bool apply_transform) {
    if (!body) return outcome(err::null_argument);
    out = materialised();
    return occt_guarded([&] {
        materialiser m(out);
        return m.body(body, apply_transform);
    });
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

void KRV::detail::engine_shape_deleter::operator()(engine_shape* p) const { delete p; }
void KRV::detail::body_cache_deleter::operator()(body_cache* p) const { delete p; }
