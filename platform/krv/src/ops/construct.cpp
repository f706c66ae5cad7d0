// ZKI_CONSTRUCT primitives: engine primitives rebuilt as kernel bodies.
#include <cmath>

#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <GProp_GProps.hxx>
#include <gp_Ax2.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Mat.hxx>

#include "bridge/bridge.h"
#include "geometry/occt_convert.h"
#include "krv/construct.h"
#include "krv/testing.h"

using KRV::detail::occt_guarded;
using KRV::detail::to_gp;

namespace {

// A solid result must enclose a positive volume before it becomes a body.
outcome to_body(TopoDS_Shape const& shape, BODY*& body) {
    // The test refuses a zero or NaN volume, and also a negative one, which an inside-out solid
    // would give. Nothing is rebuilt in that case, so body stays null as the callers set it.
    GProp_GProps g;
    BRepGProp::VolumeProperties(shape, g);
    if (!(g.Mass() > 0.0)) return outcome(KRV::err::sanity_check_failed);
    return KRV::bridge::rebuild(shape, body);
}

}  // namespace

namespace ZKI_CONSTRUCT {

// The corners may be any two opposite ones, in any order: (5, 0, 2) and (1, 3, 0) give lo (1, 0,
// 0) and hi (5, 3, 2).
outcome solid_block(KRV::position const& corner1, KRV::position const& corner2, BODY*& body) {
    KRV_ENTRY("ZKI_CONSTRUCT::solid_block", corner1, corner2);
    body = nullptr;
    KRV::position lo(std::fmin(corner1.x(), corner2.x()), std::fmin(corner1.y(), corner2.y()),
                     std::fmin(corner1.z(), corner2.z()));
    KRV::position hi(std::fmax(corner1.x(), corner2.x()), std::fmax(corner1.y(), corner2.y()),
                     std::fmax(corner1.z(), corner2.z()));
    double res = KRV::get_resabs();
    // Each side must be longer than the resolution, so a flat box is refused. A NaN coordinate
    // fails too: fmin and fmax both return the other corner's value, which makes that side 0.
    if (!(hi.x() - lo.x() > res && hi.y() - lo.y() > res && hi.z() - lo.z() > res))
        return outcome(KRV::err::bad_argument);
    return occt_guarded([&]() -> outcome {
        BRepPrimAPI_MakeBox make(to_gp(lo), to_gp(hi));
        // Build is called explicitly so that IsDone can be tested before the shape is taken.
        make.Build();
        if (!make.IsDone()) return outcome(KRV::err::algorithm_not_done);
        return to_body(make.Shape(), body);
    });
}

outcome solid_sphere(KRV::position const& centre, double radius, BODY*& body) {
    KRV_ENTRY("ZKI_CONSTRUCT::solid_sphere", centre, radius);
    body = nullptr;
    if (!(radius > KRV::get_resabs())) return outcome(KRV::err::bad_argument);
    return occt_guarded([&]() -> outcome {
        BRepPrimAPI_MakeSphere make(to_gp(centre), radius);
        make.Build();
        if (!make.IsDone()) return outcome(KRV::err::algorithm_not_done);
        return to_body(make.Shape(), body);
    });
}

// Builds a circular cylinder or cone on the major radius, then scales it across the major axis to
// reach the minor one. The top is scaled with it: major 4, minor 2 and top 2 give a top ellipse
// with half-axes 2 and 1.
outcome solid_cylinder_cone(KRV::position const& bottom, KRV::position const& top, double major_radius,
                            double minor_radius, double top_radius, KRV::position const* major_axis_point,
                            BODY*& body) {
    KRV_ENTRY("ZKI_CONSTRUCT::solid_cylinder_cone", bottom, top, major_radius, minor_radius, top_radius,
              major_axis_point);
    body = nullptr;
    double res = KRV::get_resabs();
    KRV::vector axis = top - bottom;
    double height = axis.len();
    // A top radius of 0 is allowed and gives a cone with an apex. The minor radius may exceed the
    // major one, in which case the scaling stretches the solid.
    if (!(height > res) || !(major_radius > res) || !(minor_radius > res) || !(top_radius >= 0.0))
        return outcome(KRV::err::bad_argument);
    KRV::unit_vector z = KRV::normalise(axis);
    // The major axis: towards the given point, else any perpendicular.
    KRV::vector x = z.orthogonal();
    if (major_axis_point) {
        KRV::vector to_point = *major_axis_point - bottom;
        // Removing the part along z means the point need not lie in the base plane: with bottom at
        // the origin and z upwards, (3, 0, 7) gives (3, 0, 0). A point on the axis leaves nothing
        // to point along and is refused.
        KRV::vector across = to_point - z * KRV::dot(to_point, z);
        if (across.is_zero()) return outcome(KRV::err::bad_argument);
        x = across;
    }
    KRV::unit_vector xd = KRV::normalise(x);
    return occt_guarded([&]() -> outcome {
        gp_Ax2 frame(to_gp(bottom), gp_Dir(z.x(), z.y(), z.z()), gp_Dir(xd.x(), xd.y(), xd.z()));
        TopoDS_Shape shape;
        // Equal radii need the cylinder, because a cone of zero half-angle is not a valid engine
        // cone.
        if (std::fabs(top_radius - major_radius) <= res) {
            BRepPrimAPI_MakeCylinder make(frame, major_radius, height);
            make.Build();
            if (!make.IsDone()) return outcome(KRV::err::algorithm_not_done);
            shape = make.Shape();
        } else {
            BRepPrimAPI_MakeCone make(frame, major_radius, top_radius, height);
            make.Build();
            if (!make.IsDone()) return outcome(KRV::err::algorithm_not_done);
            shape = make.Shape();
        }
        double ratio = minor_radius / major_radius;
        // A round solid skips this step and so keeps its exact cylinder or cone surface, where the
        // general transform would turn it into B-spline geometry.
        if (std::fabs(ratio - 1.0) > KRV::get_resnor()) {
            // Squeeze across the major axis: scale the frame's y direction by the ratio.
            gp_Dir yd = frame.YDirection();
            gp_Mat m(1, 0, 0, 0, 1, 0, 0, 0, 1);
            // Adds (ratio - 1) times the outer product of yd with itself to the identity. For yd =
            // (0, 1, 0) and ratio 0.5 the diagonal becomes 1, 0.5, 1, so lengths along the major
            // axis and the height are unchanged.
            for (int i = 1; i <= 3; ++i)
                for (int j = 1; j <= 3; ++j)
                    m(i, j) += (ratio - 1.0) * yd.Coord(i) * yd.Coord(j);
            gp_GTrsf g;
            g.SetVectorialPart(m);
            gp_XYZ o = frame.Location().XYZ();
            // Keeps the base centre fixed, since m * o + (o - m * o) = o. Without it, a solid away
            // from the origin would also be moved.
            g.SetTranslationPart(o - m * o);
            BRepBuilderAPI_GTransform squeeze(shape, g, Standard_True);
            if (!squeeze.IsDone()) return outcome(KRV::err::algorithm_not_done);
            shape = squeeze.Shape();
        }
        return to_body(shape, body);
    });
}

}  // namespace ZKI_CONSTRUCT
