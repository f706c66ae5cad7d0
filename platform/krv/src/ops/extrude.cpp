// ZKI_EXTRUDE: the prism of a planar face along a vector.
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GProp_GProps.hxx>

#include "bridge/bridge.h"
#include "geometry/occt_convert.h"
#include "krv/accessors.h"
#include "krv/extrude.h"
#include "krv/geometry.h"
#include "krv/testing.h"
#include "ops/extrude_direct.h"

// Extrusion runs in two steps: set checks the face and stores it with the direction taken into the
// body's own space, then compute builds the solid there and puts the body's transform on the
// result. A failed set leaves face_ null, which makes a later compute return bad_argument. The
// input face is only read, and the result is a separate body.
outcome ZKI_EXTRUDE::set(FACE* face, KRV::vector const& direction) {
    KRV_ENTRY("ZKI_EXTRUDE::set", face, direction);
    face_ = nullptr;
    if (!face) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(face)) return outcome(KRV::err::entity_not_found);
    if (!face->geometry() || KRV::surface_const_xs(face->geometry()).get_type() != KRV::surface_plane)
        return outcome(KRV::err::bad_geometry);
    KRV::vector local = direction;
    // Face geometry ignores the body's transform, so the direction must be brought into the same
    // space: for a body turned 90 degrees counterclockwise about z, a given +x becomes local -y.
    if (BODY* b = KRV::owning_body(face); b && b->transform()) local = direction * b->transform()->inverse();
    KRV::unit_vector n = KRV::surface_const_xs(face->geometry()).eval_normal(KRV::par_pos(0, 0));
    // A vector lying in the plane sweeps no volume: (5, 0, 0) against normal z has a dot product
    // of 0. The negated test also refuses a NaN length.
    if (!(local.len() > KRV::get_resabs()) || std::fabs(KRV::dot(local, n)) <= KRV::get_resabs())
        return outcome(KRV::err::bad_argument);
    face_ = face;
    direction_ = local;
    return {};
}

outcome ZKI_EXTRUDE::compute(BODY*& body) {
    KRV_ENTRY("ZKI_EXTRUDE::compute", face_);
    body = nullptr;
    if (!face_) return outcome(KRV::err::bad_argument);
    // The face may have been deleted since set stored it.
    if (!KRV::is_alive(face_)) return outcome(KRV::err::entity_not_found);
    BODY const* owner = KRV::owning_body(face_);
    // Planar faces of lines and arcs are built directly; the engine's prism does the rest.
    if (KRV::detail::can_extrude_directly(face_, direction_) &&
        !KRV::testing::failure_injected(KRV::testing::points::extrude_direct_refused)) {
        outcome r = KRV::detail::extrude_directly(face_, direction_, body);
        if (r.ok() && owner && owner->transform()) body->set_transform(*owner->transform());
        return r;
    }
    KRV::bridge::materialised m;
    outcome o = KRV::bridge::materialise(face_, m);
    if (!o.ok()) return o;
    return KRV::detail::occt_guarded([&]() -> outcome {
        BRepPrimAPI_MakePrism prism(m.shape, KRV::detail::to_gp(direction_), Standard_False, Standard_True);
        prism.Build();
        if (!prism.IsDone()) return outcome(KRV::err::algorithm_not_done);
        GProp_GProps g;
        BRepGProp::VolumeProperties(prism.Shape(), g);
        // A null or negative volume means a flat or inside-out solid, refused before any entity is
        // built from it.
        if (!(g.Mass() > 0.0)) return outcome(KRV::err::sanity_check_failed);
        KRV::bridge::shape_history history = KRV::bridge::shape_history::of(prism, m);
        // The end faces are the face and its image: both carry the face's attributes.
        history.add(face_, prism.FirstShape());
        history.add(face_, prism.LastShape());
        outcome r = KRV::bridge::rebuild(prism.Shape(), body, &history, &m);
        if (r.ok() && owner && owner->transform()) body->set_transform(*owner->transform());
        return r;
    });
}
