// CurveDataUtil: the leaves of nested composite curves.
#include <gvx/CurveDataUtil.h>

#include <memory>

#include <gvx/Events.h>
#include <gvx/ICompositeCurveData.h>
#include <gvx/StringUtil.h>

namespace GVX {

namespace {

// Walks depth first in component order, so a composite of A and a nested composite of B and C
// appends A, B, C. A curve that is no composite is its own single leaf.
void Flatten(ICurveData* curve, EventManager const* manager, ComponentRoleEnum role, std::vector<ICurveData*>& leaves,
             int depth) {
    if (!curve) return;
    auto* composite = dynamic_cast<ICompositeCurveData*>(curve);
    if (!composite) {
        leaves.push_back(curve);
        return;
    }
    // A composite that lists itself (directly or further down) must not recurse for ever.
    if (depth > 64) return;
    int count = 0;
    // Without a count the composite adds no leaves, and no warning is posted for it.
    if (composite->NumComponents(count) != kDataSuccess) count = 0;
    for (int i = 0; i < count; ++i) {
        ICurveData* component = nullptr;
        if (composite->ComponentCurve(i, component) != kDataSuccess || !component) {
            if (manager) {
                // Owned by this block and destroyed at its end, after PostWarningEvent has
                // returned.
                auto event = std::make_unique<GeneralWarningEvent>(
                    role, UTF16String::FromUTF8(StringUtil::FromInt(
                              i, "CurveDataUtil::FlattenCompositeCurve(): component %d not available!")));
                manager->PostWarningEvent(event.get());
            }
            // One missing component does not stop its siblings from being collected.
            continue;
        }
        Flatten(component, manager, role, leaves, depth + 1);
    }
}

}  // namespace

void CurveDataUtil::FlattenCompositeCurve(ICurveData* curve, EventManager const* manager, ComponentRoleEnum role,
                                          std::vector<ICurveData*>& leaves) {
    // Leaves already in the vector are kept; new ones go after them.
    Flatten(curve, manager, role, leaves, 0);
}

}  // namespace GVX
