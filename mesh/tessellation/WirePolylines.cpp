// Wire breps and kernel curves to polyline curves: each kernel curve approximated by a
// degree-1 B-spline within the curve tolerance, its control points the polyline.
#include "mesh/tessellation/TessellationContext.h"

#include <gvxkrv/Curve.h>
#include <gvxkrv/GVXPolyline.h>

#include <krv/accessors.h>
#include <krv/bspline.h>
#include <krv/make_curve.h>
#include <krv/operations.h>

#include <cmath>

namespace GVX {

// Approximates kernel curves by degree-1 splines and gathers their control points as polylines in
// one Curve. A wire body first gets a temporary curve per edge, destroyed once the polylines
// exist, while the curves of a kernel-backed curve stay with their owner. A curve that cannot be
// approximated is dropped, so the result can hold fewer polylines than there were inputs.
bool ApproximateCurveByPolyline(curve const* c, std::vector<KRV::position>& points, double tolerance, bool relative) {
    ZKI_APPROX_CURVE approx(c);
    approx.set_degree(1);
    // Zero or a negative tolerance, such as the -1 used without settings, leaves the
    // approximator's own tolerance in force.
    if (tolerance > 0) {
        double factor = 1.0;
        if (relative && c) {
            KRV::box box;
            ZKI_BBOX::get_box(*c, box).set_checked();
            // An inverted x range marks an empty box, which keeps the factor at 1. Otherwise the
            // tolerance scales with the curve's size: a squared diameter of 25 gives factor 5, so
            // 0.01 becomes 0.05.
            if (!(box.x_range().start_pt() > box.x_range().end_pt())) factor = std::sqrt(box.diameter_sq());
        }
        approx.set_tolerance(tolerance * factor);
    }
    bs3_curve_def* definition = nullptr;
    double achieved = 0.0;
    outcome o = approx.get_approx(definition, achieved);
    o.set_checked();
    if (!o.ok()) return false;
    // Reached only on success; after a false answer the points may still be those of an earlier
    // curve.
    points.clear();
    if (definition) {
        KRV::bs3_curve_const_xs bs(definition);
        points.resize(static_cast<std::size_t>(std::max(0, bs.num_control_points())));
        if (!points.empty()) bs.control_points(points.data());
        // The spline is owned here, so it goes only after its control points are copied out.
        KRV::bs3_curve_xs::destroy(definition);
    }
    return true;
}

std::vector<GVXCurve*> ApproximateCurvesByPolylines(KRV::krv_array<curve*> const& curves,
                                                    KRVTessellationSettings const* settings) {
    double tolerance = -1.0;
    bool relative = false;
    if (settings) tolerance = settings->CurveTolerance(relative);
    std::vector<GVXCurve*> result;
    // Shared by all rounds of the loop to reuse its storage; each successful approximation
    // replaces the contents.
    std::vector<KRV::position> points;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (!ApproximateCurveByPolyline(curves[i], points, tolerance, relative)) continue;
        std::vector<GVXPoint> line;
        line.reserve(points.size());
        for (KRV::position const& p : points) line.push_back(GVXPoint{p.x(), p.y(), p.z()});
        auto* polyline = new GVXPolyline(std::move(line));
        if (polyline->IsValid()) result.push_back(polyline);
        else delete polyline;
    }
    return result;
}

Curve* MakePolylineCurve(KRV::krv_array<curve*> const& curves, IGeometry const& source,
                         KRVTessellationSettings const* settings) {
    Curve* c = Curve::Create(source.Id(), source.Label());
    c->SetCurves(ApproximateCurvesByPolylines(curves, settings));
    // The transform is carried over as it is and not applied to the points, which stay in the
    // source's own coordinates.
    if (Matrix3d const* transform = source.Transform()) c->SetTransform(*transform);
    c->SetStyles(source.Styles());
    c->SetVisible(source.IsVisible());
    c->SetMaterials(source.Materials());
    return c;
}

Curve* TessellateWireBody(IBrep const* brep, BODY* body, KRVTessellationSettings const* settings) {
    if (!brep || !body) return nullptr;
    std::vector<curve*> made;
    for (EDGE* edge : KRV::entity_iterator<BODY, EDGE>(body)) {
        if (!edge) continue;
        curve* c = nullptr;
        outcome o = ZKI_MAKE_CURVE::from_edge(edge, false, c);
        o.set_checked();
        if (o.ok() && c) made.push_back(c);
    }
    // No usable edge gives null, but edges whose approximations all fail still give a Curve, with
    // no polylines in it.
    if (made.empty()) return nullptr;
    KRV::krv_array<curve*> array;
    for (curve* c : made) array.push_back(c);
    Curve* result = MakePolylineCurve(array, *brep, settings);
    // Comes after MakePolylineCurve, which reads these curves; the polylines hold plain
    // coordinates and no longer need them.
    for (curve* c : made) KRV::curve_xs::destroy(c).set_checked();
    return result;
}

}  // namespace GVX
