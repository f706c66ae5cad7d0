#pragma once
// KRVBoolean: unite, intersect, subtract, separate and slice kernel bodies, on copies
// with one repair and retry, reporting failures as warnings.

#include <gvxkrv/Export.h>

#include <gvx/Enums.h>
#include <gvx/Vector.h>

#include <memory>

class BODY;

namespace GVX {

class EventManager;
class KRVBooleanImpl;

class GVXKRV_EXPORT KRVBoolean {
public:
    // Passed to the kernel as the boolean type of the same value; 3 to 5 are the kernel's.
    enum BooleanOperationEnum : int {
        kUnite = 0,
        kIntersect = 1,
        kSubtract = 2,  // the tool from the blank
        kKernelType3 = 3,
        kKernelType4 = 4,
        kKernelType5 = 5
    };

    // The event manager may be null (then nothing is posted); warnings go out under `role`.
    KRVBoolean(EventManager const* eventManager, ComponentRoleEnum role);
    ~KRVBoolean();
    KRVBoolean(KRVBoolean const&) = delete;
    KRVBoolean& operator=(KRVBoolean const&) = delete;

    // The result as a new body, alone in a history stream of its own (release it with
    // KRVBodyHistoryStreamDeleter), or null after a warning. The inputs are not changed.
    BODY* DoBoolean(BODY const* tool, BODY const* blank, BooleanOperationEnum op);
    // The boolean on the caller's bodies: answers the blank holding the result, or null.
    BODY* DoNonCopyingBoolean(BODY* tool, BODY* blank, BooleanOperationEnum op);
    // The blank split by the tool: `first` the part inside the tool, `second` the part
    // outside (either may be null), each alone in a stream of its own. True on success.
    bool Separate(BODY const* tool, BODY const* blank, BODY*& first, BODY*& second);
    // The blank cut in two by the plane through `point` with `normal` (kernel unit):
    // `first` the part on the normal's side, `second` the other (either may be null),
    // each alone in a stream of its own. True on success; false, without a warning, for
    // a body with an empty box.
    bool Slice(BODY const* blank, Position const& point, UnitVector const& normal, BODY*& first, BODY*& second);

private:
    std::unique_ptr<KRVBooleanImpl> m_impl;
};

}  // namespace GVX
