#pragma once
// CurveDataUtil: operations on framework curve data: the leaves of nested composite curves.

#include <vector>

#include <gvx/Enums.h>
#include <gvx/Export.h>

namespace GVX {

class EventManager;
class ICurveData;

class GVX_API CurveDataUtil {
public:
    // Appends the component curve data of `curve` to `leaves`, in order, descending into
    // nested composites; a curve that is not a composite is its own leaf, null adds
    // nothing. Components are borrowed from their composites' resource chains. A
    // component the composite does not hand out is left out and posted as a warning
    // with `role` when a manager is given.
    static void FlattenCompositeCurve(ICurveData* curve, EventManager const* manager, ComponentRoleEnum role,
                                      std::vector<ICurveData*>& leaves);
};

}  // namespace GVX
