#pragma once
// Editable data carrying the data mix-ins, for hosts and tests: EditableLoopFixBodyData,
// EditableIgnoreLoopReversedFaceData (added to a shell with EditableShellData::AddFaceOf)
// and EditableReplacedIntCurveData. Implemented in src/EditableMixInData.cpp.

#include <gvx/DataMixIns.h>
#include <gvx/EditableBodyData.h>
#include <gvx/EditableCurveData.h>

namespace GVX {

// A body asking for its loops' directions to be corrected (true unless set otherwise).
class GVX_API EditableLoopFixBodyData : public EditableBodyData, public BodyDataFixLoopOrientationMixIn {
public:
    EditableLoopFixBodyData();
    ~EditableLoopFixBodyData() override;
    bool FixLoopOrientation() const override { return m_fix; }
    void SetFixLoopOrientation(bool fix) { m_fix = fix; }

private:
    bool m_fix = true;
};

// A face whose loop-reversed flags are to be ignored (true unless set otherwise).
class GVX_API EditableIgnoreLoopReversedFaceData : public EditableFaceData, public FaceDataIgnoreLoopReversedFlagMixIn {
public:
    explicit EditableIgnoreLoopReversedFaceData(IBaseData const* owner);
    ~EditableIgnoreLoopReversedFaceData() override;
    bool IgnoreLoopReversedFlag() const override { return m_ignore; }
    void SetIgnoreLoopReversedFlag(bool ignore) { m_ignore = ignore; }

private:
    bool m_ignore = true;
};

// An intersection curve offering a replacement curve (borrowed; none until set).
class GVX_API EditableReplacedIntCurveData : public EditableIntCurveData, public IntCurveDataMixIn {
public:
    explicit EditableReplacedIntCurveData(ICurveData* model, IBaseData const* owner = nullptr);
    ~EditableReplacedIntCurveData() override;
    DataReturnCodeEnum ReplacementCurve(ICurveData*& curve) const override;
    void SetReplacement(ICurveData* curve) { m_replacement = curve; }

private:
    ICurveData* m_replacement = nullptr;
};

}  // namespace GVX
