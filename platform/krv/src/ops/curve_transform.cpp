// Affine transforms of kernel curves: straights, ellipses (principal axes found
// again after a shear) and B-splines (control points moved).
#include <cmath>

#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <gp_Ax2.hxx>
#include <gp_Lin.hxx>

#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/curve_transform.h"
#include "krv/testing.h"
#include "krv/topology.h"

using namespace KRV;
using namespace KRV::detail;

namespace {

bool singular(transf const& t) { return std::fabs(t.affine().determinant() * t.scaling()) <= 1e-300; }

gp_Pnt map_point(gp_Pnt const& p, transf const& t) { return to_gp(to_krv(p) * t); }
vector map_vector(gp_Vec const& v, transf const& t) { return to_krv(v) * t; }

// The transformed engine data: a new basis and the map of engine parameters
// u -> scale * u + shift.
struct mapped {
    Handle(Geom_Curve) geom;
    double scale = 1.0;
    double shift = 0.0;
};

mapped map_line(Geom_Line const& line, transf const& t) {
    gp_Lin l = line.Lin();
    vector d = map_vector(gp_Vec(l.Direction()), t);
    double len = d.len();
    mapped m;
    m.geom = new Geom_Line(map_point(l.Location(), t), gp_Dir(d.x(), d.y(), d.z()));
    m.scale = len;
    return m;
}

// An ellipse C + cos u P + sin u Q maps to C' + cos u P' + sin u Q'; its principal
// axes sit at the angle u0 where the two images are perpendicular.
mapped map_conic(gp_Pnt const& c, gp_Vec const& p, gp_Vec const& q, transf const& t) {
    gp_Pnt centre = map_point(c, t);
    vector pp = map_vector(p, t);
    vector qq = map_vector(q, t);
    double u0 = 0.5 * std::atan2(2.0 * (pp % qq), pp.len_sq() - qq.len_sq());
    vector major = pp * std::cos(u0) + qq * std::sin(u0);
    vector minor = qq * std::cos(u0) - pp * std::sin(u0);
    if (minor.len() > major.len()) {  // the other principal axis is the longer one
        u0 += M_PI / 2;
        vector m = major;
        major = minor;
        minor = -m;
    }
    vector n = major * minor;
    gp_Ax2 frame(centre, gp_Dir(n.x(), n.y(), n.z()), gp_Dir(major.x(), major.y(), major.z()));
    double big = major.len();
    double small = minor.len();
    mapped m;
    if (std::fabs(big - small) <= get_resabs() * big)
        m.geom = new Geom_Circle(frame, big);
    else
        m.geom = new Geom_Ellipse(frame, big, small);
    m.shift = -u0;
    return m;
}

mapped map_bspline(Handle(Geom_BSplineCurve) const& bs, transf const& t) {
    Handle(Geom_BSplineCurve) copy = Handle(Geom_BSplineCurve)::DownCast(bs->Copy());
    for (int i = 1; i <= copy->NbPoles(); ++i) copy->SetPole(i, map_point(copy->Pole(i), t));
    mapped m;
    m.geom = copy;
    return m;
}

mapped map_engine_curve(Handle(Geom_Curve) const& g, transf const& t) {
    if (auto line = Handle(Geom_Line)::DownCast(g); !line.IsNull()) return map_line(*line, t);
    if (auto circle = Handle(Geom_Circle)::DownCast(g); !circle.IsNull()) {
        gp_Ax2 a = circle->Position();
        return map_conic(a.Location(), gp_Vec(a.XDirection()) * circle->Radius(),
                         gp_Vec(a.YDirection()) * circle->Radius(), t);
    }
    if (auto el = Handle(Geom_Ellipse)::DownCast(g); !el.IsNull()) {
        gp_Ax2 a = el->Position();
        return map_conic(a.Location(), gp_Vec(a.XDirection()) * el->MajorRadius(),
                         gp_Vec(a.YDirection()) * el->MinorRadius(), t);
    }
    auto bs = Handle(Geom_BSplineCurve)::DownCast(g);
    if (bs.IsNull()) bs = GeomConvert::CurveToBSplineCurve(g);
    return map_bspline(bs, t);
}

// Moves the curve's data onto the transformed basis, its limits with it.
outcome transform_data(curve::impl& d, transf const& t) {
    if (d.geom.IsNull()) return outcome(err::bad_geometry);
    if (singular(t)) return outcome(err::bad_argument);
    return occt_guarded([&]() -> outcome {
        mapped m = map_engine_curve(d.geom, t);
        if (d.limits) {
            // Kernel -> engine -> mapped engine -> kernel, for both ends.
            double a = d.to_kernel(m.scale * d.to_engine(d.limits->start_pt()) + m.shift);
            double b = d.to_kernel(m.scale * d.to_engine(d.limits->end_pt()) + m.shift);
            d.limits = interval(std::min(a, b), std::max(a, b));
        }
        d.geom = m.geom;
        d.cache_line();
        return outcome();
    });
}

}  // namespace

namespace KRV {

curve_xs& operator*=(curve_xs& xs, transf const& t) {
    curve* c = xs.get();
    if (!c) return xs;
    if (transform_data(c->data(), t).ok()) detail::curve_changed(c, false);
    return xs;
}

}  // namespace KRV

outcome ZKI_MAKE_CURVE::transform(curve const* c, transf const& t, curve*& out) {
    out = nullptr;
    KRV_ENTRY("ZKI_MAKE_CURVE::transform", c);
    if (!c) return outcome(err::null_argument);
    curve* copy = curve_const_xs(c).make_copy();
    if (!copy) return outcome(err::bad_geometry);
    outcome r = transform_data(copy->data(), t);
    if (!r.ok()) {
        curve_xs::destroy(copy).set_checked();
        return r;
    }
    out = copy;
    return r;
}
