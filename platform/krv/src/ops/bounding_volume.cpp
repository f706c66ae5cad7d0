// ZKI_BOUNDING_VOLUME: the smallest oriented box about a face.
#include <algorithm>
#include <array>
#include <cmath>

#include <BRepBndLib.hxx>
#include <Bnd_OBB.hxx>

#include "bridge/bridge.h"
#include "geometry/occt_convert.h"
#include "krv/accessors.h"
#include "krv/bounding_volume.h"
#include "krv/geometry.h"
#include "krv/testing.h"

// The box is centred on the origin of its own frame with its longest side along x, and `frame`
// carries it from there to model space. Both results are written at the very end, after the last
// check.
outcome ZKI_BOUNDING_VOLUME::compute_minimum_oriented_bounding_box(KRV::box& box, KRV::transf& frame) const {
    KRV_ENTRY("ZKI_BOUNDING_VOLUME::compute_minimum_oriented_bounding_box", face_);
    if (!face_) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(face_)) return outcome(KRV::err::entity_not_found);
    KRV::bridge::materialised m;
    outcome o = KRV::bridge::materialise(face_, m);
    if (!o.ok()) return o;
    return KRV::detail::occt_guarded([&]() -> outcome {
        Bnd_OBB obb;
        // The flags leave out triangulation and tolerances and ask for the slower, optimal search.
        BRepBndLib::AddOBB(m.shape, obb, Standard_False, Standard_True, Standard_False);
        if (obb.IsVoid()) return outcome(KRV::err::bad_topology);
        struct axis {
            gp_XYZ direction;
            double half;
        };
        // Each direction travels with its half size, so that the sort below cannot part them.
        std::array<axis, 3> axes{{{obb.XDirection(), obb.XHSize()},
                                  {obb.YDirection(), obb.YHSize()},
                                  {obb.ZDirection(), obb.ZHSize()}}};
        // The engine leaves rounding noise across a plane: a planar face is flat.
        if (face_->geometry() && KRV::surface_const_xs(face_->geometry()).get_type() == KRV::surface_plane) {
            // A plane has the same normal everywhere, so any parameter pair will do.
            KRV::unit_vector n = KRV::surface_const_xs(face_->geometry()).eval_normal(KRV::par_pos(0, 0));
            gp_XYZ normal(n.x(), n.y(), n.z());
            // Finds the axis most nearly parallel to the normal; the absolute value is needed
            // because the axis may point the opposite way.
            auto across = std::max_element(axes.begin(), axes.end(), [&](axis const& a, axis const& b) {
                return std::fabs(a.direction.Dot(normal)) < std::fabs(b.direction.Dot(normal));
            });
            // Half sizes of 5, 3 and 0.00000001 become 5, 3 and 0.
            across->half = 0.0;
        }
        std::sort(axes.begin(), axes.end(), [](axis const& a, axis const& b) { return a.half > b.half; });
        // Sorting can leave the axes left-handed, as when y and z change places, so the third is
        // computed anew. At most its sign changes, which a box symmetric about its centre does not
        // notice.
        gp_XYZ third = axes[0].direction.Crossed(axes[1].direction);  // right-handed
        KRV::matrix affine(KRV::vector(axes[0].direction.X(), axes[0].direction.Y(), axes[0].direction.Z()),
                           KRV::vector(axes[1].direction.X(), axes[1].direction.Y(), axes[1].direction.Z()),
                           KRV::vector(third.X(), third.Y(), third.Z()));
        gp_XYZ c = obb.Center();
        KRV::transf local(affine, KRV::vector(c.X(), c.Y(), c.Z()), 1.0, true, false, false);
        BODY const* owner = KRV::owning_body(face_);
        // The left factor applies first: from the box to body space, then by the body's transform
        // to model space.
        frame = owner && owner->transform() ? local * *owner->transform() : local;
        // The sizes stay those of body space, so half sizes 5, 3 and 0 give -5 to 5, -3 to 3 and a
        // flat third side.
        box = KRV::box(KRV::interval(-axes[0].half, axes[0].half), KRV::interval(-axes[1].half, axes[1].half),
                       KRV::interval(-axes[2].half, axes[2].half));
        return outcome();
    });
}
