// Editable data carrying the data mix-ins.
#include <gvx/EditableMixInData.h>

namespace GVX {

// Defines editable data classes that add little to their bases; only the replacement curve has a
// getter of its own here.
EditableLoopFixBodyData::EditableLoopFixBodyData() = default;
EditableLoopFixBodyData::~EditableLoopFixBodyData() = default;

EditableIgnoreLoopReversedFaceData::EditableIgnoreLoopReversedFaceData(IBaseData const* owner)
    : EditableFaceData(owner) {}
EditableIgnoreLoopReversedFaceData::~EditableIgnoreLoopReversedFaceData() = default;

EditableReplacedIntCurveData::EditableReplacedIntCurveData(ICurveData* model, IBaseData const* owner)
    : EditableIntCurveData(model, owner) {}
EditableReplacedIntCurveData::~EditableReplacedIntCurveData() = default;
// The call is recorded even without a replacement. A null one then gives kDataNotProvided,
// whatever status was set.
DataReturnCodeEnum EditableReplacedIntCurveData::ReplacementCurve(ICurveData*& curve) const {
    curve = m_replacement;
    DataReturnCodeEnum const status = Answer("ReplacementCurve");
    return m_replacement ? status : kDataNotProvided;
}

}  // namespace GVX
