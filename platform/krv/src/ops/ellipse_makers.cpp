// Circular arcs made from points: through three points, or about a centre between two.
#include <cmath>

#include <Geom_Circle.hxx>
#include <gp_Ax2.hxx>

#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/geometry.h"

using namespace KRV;
using namespace KRV::detail;

namespace {

// The circle in the frame (centre, normal, x towards `start`), limited to the angle
// `sweep` (a full turn when it is 2 pi).
ellipse* arc(position const& centre, unit_vector const& normal, vector const& x, double radius, double sweep) {
    try {
        gp_Ax2 frame(to_gp(centre), gp_Dir(normal.x(), normal.y(), normal.z()), gp_Dir(x.x(), x.y(), x.z()));
        Handle(Geom_Curve) g = new Geom_Circle(frame, radius);
        auto* e = static_cast<ellipse*>(new_curve(g, false, true));
        if (e && sweep < 2.0 * M_PI - get_resnor()) e->data().limits = interval(0.0, sweep);
        return e;
    } catch (Standard_Failure const&) {
        return nullptr;
    }
}

// The angle from u to v about the normal, in [0, 2 pi).
double angle_about(vector const& u, vector const& v, unit_vector const& n) {
    double a = std::atan2(dot(cross(u, v), n), dot(u, v));
    return a < 0.0 ? a + 2.0 * M_PI : a;
}

}  // namespace

ellipse* ellipse_xs::make(position const& a, position const& b, position const& c) {
    vector ab = b - a;
    vector ac = c - a;
    vector n = cross(ab, ac);
    if (n.len() <= get_resabs() * (ab.len() + ac.len())) return nullptr;
    // The circumcentre: a + (|ab|^2 (ac x n) + |ac|^2 (n x ab)) / (2 |n|^2).
    vector offset = (ab.len_sq() * cross(ac, n) + ac.len_sq() * cross(n, ab)) / (2.0 * n.len_sq());
    position centre = a + offset;
    unit_vector normal = normalise(n);
    vector x = a - centre;
    double sweep = angle_about(x, c - centre, normal);
    return arc(centre, normal, x, x.len(), sweep);
}

ellipse* ellipse_xs::make(position const& centre, unit_vector const& normal, double radius, position const& p1,
                          position const& p2) {
    if (!(radius > get_resabs()) || normal.is_zero(get_resnor())) return nullptr;
    auto in_plane = [&](position const& p) {
        vector v = p - centre;
        return v - normal * dot(v, normal);
    };
    vector x = in_plane(p1);
    vector y = in_plane(p2);
    if (x.is_zero() || y.is_zero()) return nullptr;
    double sweep = angle_about(x, y, normal);
    if (sweep <= get_resnor()) sweep = 2.0 * M_PI;
    return arc(centre, normal, x, radius, sweep);
}
