#pragma once
// ICompositeCurveData: a curve of component curves in order; ComponentNegated may answer 4 (orientation undecided). Framework defaults in src/CurveDataKinds.cpp.

#include <gvx/Export.h>
#include <gvx/ICurveData.h>

namespace GVX {

class GVX_API ICompositeCurveData : public IBaseData, public IDataResourceManager, public ICurveData {
public:
    explicit ICompositeCurveData(IBaseData const* owner);
    ~ICompositeCurveData() override;

    virtual DataReturnCodeEnum NumComponents(int& count) const = 0;
    virtual DataReturnCodeEnum ComponentCurve(int i, ICurveData*& curve) const = 0;
    virtual DataReturnCodeEnum ComponentNegated(int i, bool& negated) const = 0;
    virtual DataReturnCodeEnum ComponentRange(int i, double& start, double& end) const = 0;
    virtual DataReturnCodeEnum TransitionContinuity(int i, int& continuity) const = 0;

    // No visitor kind of its own: visiting does nothing.
    void AcceptVisitor(CurveDataVisitor* visitor) override;

protected:
    char const* CurveKindName() const override { return "ICompositeCurveData"; }};

}  // namespace GVX
