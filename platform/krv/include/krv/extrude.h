#pragma once
// Extrusion of a planar face along a vector into a solid.

#include "krv/outcome.h"
#include "krv/topology.h"
#include "krv/values.h"

class ZKI_EXTRUDE {
public:
    // The face (planar, with its holes) and the vector in model space (any direction
    // not in the face's plane). Fails with KRV::err::null_argument, entity_not_found,
    // bad_geometry (not planar) or bad_argument (a vector shorter than get_resabs() or
    // in the plane); nothing is kept then. "ZKI_EXTRUDE::set"
    outcome set(FACE* face, KRV::vector const& direction);
    // A new solid body in the default stream: the prism of the face, with the face's
    // body transform. The side faces carry the attributes of the profile edges they
    // come from, the end faces those of the face; the face itself stays in its stream.
    // Planar faces bounded by straights and circles (circles only when extruded along
    // the normal) are built directly in the entity graph, every other face through the
    // engine's prism; the failure point extrude_direct_refused forces the prism.
    // Fails with KRV::err::bad_argument before a successful set. "ZKI_EXTRUDE::compute"
    outcome compute(BODY*& body);

private:
    FACE* face_ = nullptr;
    KRV::vector direction_;
};
