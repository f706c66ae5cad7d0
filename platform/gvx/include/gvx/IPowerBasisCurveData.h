#pragma once
// IPowerBasisCurveData: a piecewise polynomial curve in power basis, one polynomial per segment between knots. Framework defaults in src/CurveDataKinds.cpp.

#include <gvx/Export.h>
#include <gvx/ICurveData.h>

namespace GVX {

class GVX_API IPowerBasisCurveData : public IBaseData, public IDataResourceManager, public ICurveData {
public:
    explicit IPowerBasisCurveData(IBaseData const* owner);
    ~IPowerBasisCurveData() override;

    virtual DataReturnCodeEnum Degree(int segment, int& degree) const = 0;
    virtual DataReturnCodeEnum NumberOfKnots(int& count) const = 0;
    virtual DataReturnCodeEnum NumberOfSegments(int& count) const = 0;
    virtual DataReturnCodeEnum Knot(int i, double& value) const = 0;
    virtual DataReturnCodeEnum Coefficient(int segment, int i, double& x, double& y, double& z) const = 0;
    // The framework's own answer: kDataNotProvided.
    virtual DataReturnCodeEnum CurveContinuity(int& continuity) const;

    // No visitor kind of its own: visiting does nothing.
    void AcceptVisitor(CurveDataVisitor* visitor) override;

protected:
    char const* CurveKindName() const override { return "IPowerBasisCurveData"; }};

}  // namespace GVX
