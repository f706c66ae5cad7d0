#pragma once
// Private: KRVHalfSpaceUtil, the finite block that stands in for a half space over a
// box to cover, with the box body and the placement of a body it is built from
// (procedural/KRVHalfSpaceUtil.cpp).

#include <gvx/Units.h>
#include <gvx/Vector.h>

#include <optional>

class BODY;

namespace KRV {
class box;
class transf;
}  // namespace KRV

namespace GVX {

class EventManager;

// Releases a body that the library made alone in a stream for one call: the stream is
// cleared and freed (KRVBodyHistoryStreamDeleter keeps the emptied stream, which a caller
// may still hold).
struct KRVOwnStreamBodyDeleter {
    void operator()(BODY* body) const noexcept;
};

class KRVHalfSpaceUtil {
public:
    // The block covering the box (low and high corner, in `cornerUnit`) on one side of
    // the plane through `point` (in `pointUnit`) with `normal`: the side opposite to the
    // normal when `agreement` is true, the normal's side when false. The box is grown by
    // 1 % of its diagonal first; a box wholly on that side gives the grown box itself, one
    // wholly on the other side a slab of its height against the plane. The x axis of the
    // plane's frame is `xAxis` or, without it, some axis orthogonal to the normal. A new
    // body in the kernel unit, alone in a stream of its own, or null after a warning.
    static BODY* MakeHalfSpace(Position const& point, UnitVector const& normal, std::optional<UnitVector> const& xAxis,
                               UnitTypeEnum pointUnit, bool agreement, Position const& low, Position const& high,
                               UnitTypeEnum cornerUnit, EventManager const* eventManager);
    // The axis-aligned block of the box, alone in a new stream, or null after a warning.
    static BODY* MakeBox(KRV::box const& box, EventManager const* eventManager);
    // Replaces the body's transform (null: nothing); a refusal is posted and the body stays
    // as it was. (The name is the system's own.)
    static void TranformKRVBody(BODY* body, KRV::transf const& transform, EventManager const* eventManager);
};

}  // namespace GVX
