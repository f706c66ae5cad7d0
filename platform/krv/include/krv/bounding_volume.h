#pragma once
// Oriented bounding volumes of faces (ZKI_BOUNDING_VOLUME).

#include "krv/outcome.h"
#include "krv/topology.h"
#include "krv/values.h"

class ZKI_BOUNDING_VOLUME {
public:
    explicit ZKI_BOUNDING_VOLUME(FACE* face) : face_(face) {}
    // The smallest box about the face, as a box centred on the origin of its own frame
    // (extents along the frame's axes, the largest first) and the frame's transform to
    // model space (the face's body transform included). A planar face has no extent
    // across its plane: that range is exactly [0, 0]. Fails with KRV::err::null_argument
    // or entity_not_found; box and frame are left as they were then.
    // "ZKI_BOUNDING_VOLUME::compute_minimum_oriented_bounding_box"
    outcome compute_minimum_oriented_bounding_box(KRV::box& box, KRV::transf& frame) const;

private:
    FACE* face_;
};
