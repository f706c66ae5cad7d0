// ZKI_REVOLVE: the solid of a planar face turned about an axis.
#include <cmath>

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepSweep_Revol.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Curve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax1.hxx>

#include "bridge/bridge.h"
#include "geometry/occt_convert.h"
#include "krv/accessors.h"
#include "krv/geometry.h"
#include "krv/revolve.h"
#include "krv/testing.h"

namespace {

constexpr double kFullTurn = 2.0 * M_PI;

// Whether boundary points of the face lie beyond get_resabs() on both sides of the
// axis within the face's plane (edges sampled, so arcs that bulge across count too).
bool axis_crosses(TopoDS_Shape const& face, gp_Pnt const& axis_point, gp_Dir const& axis, gp_Dir const& normal) {
    gp_Vec across = gp_Vec(axis).Crossed(gp_Vec(normal));
    double const tol = KRV::get_resabs();
    bool below = false, above = false;
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
        double first = 0.0, last = 0.0;
        Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(e.Current()), first, last);
        if (c.IsNull()) continue;
        constexpr int samples = 16;
        for (int i = 0; i <= samples; ++i) {
            double side = gp_Vec(axis_point, c->Value(first + (last - first) * i / samples)).Dot(across);
            below = below || side < -tol;
            above = above || side > tol;
        }
        if (below && above) return true;
    }
    return false;
}

}  // namespace

outcome ZKI_REVOLVE::set(FACE* face, KRV::position const& axis_point, KRV::unit_vector const& axis_direction,
                         double angle) {
    KRV_ENTRY("ZKI_REVOLVE::set", face, axis_point, axis_direction, angle);
    face_ = nullptr;
    if (!face) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(face)) return outcome(KRV::err::entity_not_found);
    if (!face->geometry() || KRV::surface_const_xs(face->geometry()).get_type() != KRV::surface_plane)
        return outcome(KRV::err::bad_geometry);
    if (!(std::fabs(angle) >= KRV::get_resnor()) || std::fabs(angle) > kFullTurn + KRV::get_resnor())
        return outcome(KRV::err::bad_argument);
    // The axis in the face's body space.
    KRV::position point = axis_point;
    KRV::vector direction = axis_direction;
    if (BODY* b = KRV::owning_body(face); b && b->transform()) {
        KRV::transf inverse = b->transform()->inverse();
        point = axis_point * inverse;
        direction = axis_direction * inverse;
    }
    if (!(direction.len() > KRV::get_resnor())) return outcome(KRV::err::bad_argument);
    KRV::unit_vector along(direction.x(), direction.y(), direction.z());
    KRV::unit_vector n = KRV::surface_const_xs(face->geometry()).eval_normal(KRV::par_pos(0, 0));
    if (KRV::biparallel(along, n, 1e-9)) return outcome(KRV::err::bad_argument);
    face_ = face;
    axis_point_ = point;
    axis_direction_ = along;
    angle_ = std::fabs(angle) > kFullTurn ? std::copysign(kFullTurn, angle) : angle;
    return {};
}

outcome ZKI_REVOLVE::compute(BODY*& body) {
    KRV_ENTRY("ZKI_REVOLVE::compute", face_);
    body = nullptr;
    if (!face_) return outcome(KRV::err::bad_argument);
    if (!KRV::is_alive(face_)) return outcome(KRV::err::entity_not_found);
    if (KRV::testing::failure_injected(KRV::testing::points::revolve_body_not_answered)) return {};
    BODY const* owner = KRV::owning_body(face_);
    KRV::bridge::materialised m;
    outcome o = KRV::bridge::materialise(face_, m);
    if (!o.ok()) return o;
    KRV::unit_vector n = KRV::surface_const_xs(face_->geometry()).eval_normal(KRV::par_pos(0, 0));
    return KRV::detail::occt_guarded([&]() -> outcome {
        gp_Pnt const origin = KRV::detail::to_gp(axis_point_);
        gp_Dir const axis(axis_direction_.x(), axis_direction_.y(), axis_direction_.z());
        if (axis_crosses(m.shape, origin, axis, gp_Dir(n.x(), n.y(), n.z())))
            return outcome(KRV::err::self_intersection);
        bool const full = std::fabs(std::fabs(angle_) - kFullTurn) <= KRV::get_resnor();
        // A full turn is made positive: the engine closes it without end caps either way.
        BRepPrimAPI_MakeRevol revol(m.shape, gp_Ax1(origin, axis), full ? kFullTurn : angle_, Standard_False);
        revol.Build();
        if (!revol.IsDone()) return outcome(KRV::err::algorithm_not_done);
        TopoDS_Shape result = revol.Shape();
        GProp_GProps g;
        BRepGProp::VolumeProperties(result, g);
        // Turning against the face normal leaves the solid inside out.
        if (g.Mass() < 0.0) result.Reverse();
        if (!(std::fabs(g.Mass()) > 0.0)) return outcome(KRV::err::sanity_check_failed);
        KRV::bridge::shape_history history = KRV::bridge::shape_history::of(revol, m);
        // The engine's Generated() answers nothing for edges across the axis on a full
        // turn (their faces are planar rings); the sweep itself still names the face.
        if (m.attributes) {
            BRepSweep_Revol& sweep = const_cast<BRepSweep_Revol&>(revol.Revol());
            for (auto const& [entity, shape] : m.shape_of) {
                if (!dynamic_cast<EDGE const*>(entity) || !revol.Generated(shape).IsEmpty()) continue;
                TopoDS_Shape swept = sweep.Shape(shape);
                if (!swept.IsNull() && swept.ShapeType() == TopAbs_FACE) history.add_generated(entity, swept);
            }
        }
        if (!full) {
            // The end caps are the face and its turned image: both carry the face's attributes.
            history.add(face_, revol.FirstShape());
            history.add(face_, revol.LastShape());
        }
        outcome r = KRV::bridge::rebuild(result, body, &history, &m);
        if (r.ok() && owner && owner->transform()) body->set_transform(*owner->transform());
        return r;
    });
}
