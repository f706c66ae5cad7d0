#pragma once
// Private: the parameter-space curves ZKI_BREP::post_process gives a finished body.

#include "krv/outcome.h"
#include "krv/topology.h"

namespace KRV::detail {
// Every coedge of a face of the body that has no p-curve gets the one the engine lays
// out for it in the materialised face.
outcome add_missing_pcurves(BODY* body);
}  // namespace KRV::detail
