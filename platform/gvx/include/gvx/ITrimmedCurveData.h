#pragma once
// ITrimmedCurveData: a basis curve trimmed between two points, possibly against its sense. Framework defaults in src/CurveDataKinds.cpp.

#include <gvx/Export.h>
#include <gvx/ICurveData.h>

namespace GVX {

class GVX_API ITrimmedCurveData : public IBaseData, public IDataResourceManager, public ICurveData {
public:
    explicit ITrimmedCurveData(IBaseData const* owner);
    ~ITrimmedCurveData() override;

    virtual DataReturnCodeEnum BasisCurve(ICurveData*& curve) const = 0;
    virtual DataReturnCodeEnum TrimStartPoint(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum TrimEndPoint(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum SenseOpposed(bool& opposed) const = 0;
    // The framework's own answer: the basis curve's Evaluate_ex at t (its status), or
    // kDataFailure without a basis curve.
    virtual DataReturnCodeEnum EvalPointOnCurve(double t, double& x, double& y, double& z) const;

    // No visitor kind of its own: visiting does nothing.
    void AcceptVisitor(CurveDataVisitor* visitor) override;

protected:
    char const* CurveKindName() const override { return "ITrimmedCurveData"; }};

}  // namespace GVX
