// ZKI_BREP's parameter-space curves: the ones given by the caller and the ones
// post_process reads from the engine's faces.
#include <BRep_Tool.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <algorithm>
#include <cmath>

#include "bridge/bridge.h"
#include "bridge/uv_loop.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/brep.h"
#include "krv/geometry.h"
#include "krv/testing.h"
#include "ops/brep_pcurves.h"

using KRV::detail::occt_guarded;

namespace {

// Gives coedges their 2D curves on a face, each stored over the engine parameter of the edge with
// its range and a direction flag. set_parameter_space_curve converts a copy of the caller's curve
// and, for a tolerance above 0, compares it with the edge's 3D curve at sample points.
// add_missing_pcurves serves coedges that have none, reading the curves from the materialised
// faces of the body. Both paths end in COEDGE::set_pcurve, and both run their engine calls under
// occt_guarded.
constexpr int check_samples = 9;  // per p-curve, for a tolerance above 0

// The caller's curve in the engine's terms: along the engine parameter of the edge
// (s = sign * u, s the coedge parameter) and in the engine parameters of the surface.
Handle(Geom2d_BSplineCurve) engine_pcurve(bs2_curve_def const& given, surface::impl const& s, bool against) {
    // The poles and perhaps the parameter are changed below, so the work is done on a copy and the
    // caller's curve stays as it was.
    Handle(Geom2d_BSplineCurve) bs = Handle(Geom2d_BSplineCurve)::DownCast(given.geom->Copy());
    for (int i = 1; i <= bs->NbPoles(); ++i) {
        gp_Pnt2d p = bs->Pole(i);
        double U = 0.0, V = 0.0;
        // Only the poles are mapped. Knots and weights stay, so the curve keeps its parameter, and
        // the result is the exact image wherever to_engine is affine in u and v.
        s.to_engine(p.X(), p.Y(), U, V);
        bs->SetPole(i, gp_Pnt2d(U, V));
    }
    // With sign -1 a coedge range of 2 to 5 becomes the engine range -5 to -2.
    if (against) KRV::detail::negate_parameter(bs);
    return bs;
}

}  // namespace

// The new curve is stored only after every check has passed, so a failed call leaves the coedge
// with the p-curve it had. A tolerance of 0 skips the comparison with the edge.
outcome ZKI_BREP::set_parameter_space_curve(COEDGE* coedge, bs2_curve_def const* pcurve, double tolerance) {
    KRV_ENTRY("ZKI_BREP::set_parameter_space_curve", coedge, tolerance);
    if (!coedge || !pcurve) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(coedge)) return outcome(KRV::err::entity_not_found);
    // Written as a negated test so that a NaN tolerance is refused along with negative ones.
    if (!(tolerance >= 0.0)) return outcome(KRV::err::bad_argument);
    FACE const* face = coedge->loop() ? coedge->loop()->face() : nullptr;
    EDGE const* edge = coedge->edge();
    if (!face || !edge) return outcome(KRV::err::bad_topology);
    if (!face->geometry() || pcurve->geom.IsNull()) return outcome(KRV::err::bad_geometry);
    double first = 0.0, last = 0.0;
    bool flipped = false;
    if (!KRV::bridge::engine_range(edge, first, last, flipped)) return outcome(KRV::err::bad_topology);
    surface::impl const& s = face->geometry()->data();
    // Two reversals cancel out: a flipped edge used by a reversed coedge runs with the engine
    // curve, and the parameter is negated only when exactly one of them holds.
    bool const against = flipped != coedge->reversed();
    return occt_guarded([&]() -> outcome {
        Handle(Geom2d_BSplineCurve) c2d = engine_pcurve(*pcurve, s, against);
        if (tolerance > 0.0) {
            Handle(Geom_Curve) const& c3d = edge->geometry()->data().geom;
            for (int k = 0; k < check_samples; ++k) {
                // Both ends are sampled: k = 0 gives first and k = 8 gives last, so a range of 0
                // to 4 is tested every 0.5.
                double u = first + (last - first) * k / (check_samples - 1);
                gp_Pnt2d uv = c2d->Value(u);
                // The two curves are compared at equal parameters, so a p-curve with the right
                // shape but a different parametrisation is refused too.
                if (s.geom->Value(uv.X(), uv.Y()).Distance(c3d->Value(u)) > tolerance)
                    return outcome(KRV::err::bad_geometry);
            }
        }
        // The range kept is that of the edge, not the knot range of the given curve.
        KRV::detail::pcurve_ptr p(new KRV::detail::pcurve_data{c2d, first, last, !against});
        coedge->set_pcurve(std::move(p));
        return outcome();
    });
}

// The body must not be null. If every coedge already has a p-curve, the call returns before the
// engine body is asked for.
outcome KRV::detail::add_missing_pcurves(BODY* body) {
    bool wanted = false;
    for (LUMP const* l : body->lumps())
        for (SHELL const* sh : l->shells())
            for (FACE const* f : sh->faces())
                for (LOOP const* lp : f->loops())
                    for (COEDGE const* c : lp->coedges())
                        if (!c->pcurve()) wanted = true;
    if (!wanted) return outcome();
    return occt_guarded([&]() -> outcome {
        KRV::bridge::materialised const* m = nullptr;
        outcome o = KRV::bridge::materialised_body(body, m, false);
        if (!o.ok()) return o;
        // Read every curve before storing any: storing one drops its face's engine shape.
        std::vector<std::pair<COEDGE*, KRV::detail::pcurve_ptr>> found;
        for (LUMP const* l : body->lumps())
            for (SHELL const* sh : l->shells())
                for (FACE const* f : sh->faces()) {
                    TopoDS_Shape const* tf = m->find(f);
                    // Faces and coedges without an engine counterpart are passed over, and so are
                    // edges without a curve on the face. A good outcome therefore does not promise
                    // a p-curve on every coedge.
                    if (!tf) continue;
                    TopoDS_Face const& face = TopoDS::Face(*tf);
                    bool const face_reversed = face.Orientation() == TopAbs_REVERSED;
                    for (LOOP const* lp : f->loops())
                        for (COEDGE* c : lp->coedges()) {
                            // A coedge that already has a p-curve is treated as not found, which
                            // keeps a curve set by the caller from being replaced.
                            TopoDS_Shape const* used = c->pcurve() ? nullptr : m->find(c);
                            if (!used) continue;
                            TopoDS_Edge const& e = TopoDS::Edge(*used);
                            double first = 0.0, last = 0.0;
                            Handle(Geom2d_Curve) c2d = BRep_Tool::CurveOnSurface(e, face, first, last);
                            if (c2d.IsNull()) continue;
                            // A reversed face turns round the sense of its edges: a forward edge
                            // in a reversed face gives false, a reversed edge in it gives true.
                            bool const forward = (e.Orientation() == TopAbs_FORWARD) != face_reversed;
                            found.emplace_back(c, KRV::detail::pcurve_ptr(new pcurve_data{c2d, first, last, forward}));
                        }
                }
        for (auto& [c, p] : found) c->set_pcurve(std::move(p));
        return outcome();
    });
}
