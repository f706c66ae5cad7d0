#pragma once
// Transforms of bodies and entities.
//
// A body keeps its transform apart from its geometry (krv/topology.h): applying a
// transform to a body composes it into the body's transform (model = body * old * t);
// baking moves the geometry by the body's transform and leaves the identity. Both keep
// the BODY*, its entities' attributes, its stream and the senses (a reflection turns
// the faces round so that they still face out).

#include "krv/outcome.h"
#include "krv/topology.h"
#include "krv/values.h"

class ZKI_AFFINE_TRANSFORM {
public:
    // Composes any affine transform (scaling and shear included) into the body's
    // transform. `keep_flags` is recorded and has no other effect here.
    // "ZKI_AFFINE_TRANSFORM::apply_transform"
    static outcome apply_transform(BODY* body, KRV::transf const& t, bool keep_flags);
    // Bakes the body's transform into its geometry. "ZKI_AFFINE_TRANSFORM::apply_transform"
    static outcome apply_transform(BODY* body);
};

class ZKI_EUCLIDEAN_TRANSFORM {
public:
    // A rigid move (rotation, reflection, translation). A body takes it into its
    // transform; any other entity (a free face, a wire) has its geometry moved in
    // place, where scaling or shear is refused with KRV::err::bad_argument; with
    // `check` non-zero they are refused for bodies too.
    // "ZKI_EUCLIDEAN_TRANSFORM::apply_transform"
    static outcome apply_transform(ENTITY* entity, KRV::transf const& t, int check);
    // Bakes the body's transform into its geometry. "ZKI_EUCLIDEAN_TRANSFORM::apply_transform"
    static outcome apply_transform(BODY* body, int check);
    // Replaces the body's transform (a singular one is refused with
    // KRV::err::bad_argument). "ZKI_EUCLIDEAN_TRANSFORM::set_transform"
    static outcome set_transform(BODY* body, KRV::transf const& t, int check);
};
