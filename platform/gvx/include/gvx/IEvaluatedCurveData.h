#pragma once
// IEvaluatedCurveData: a curve given by an evaluator (the host samples it). Framework defaults in src/CurveDataKinds.cpp.

#include <gvx/Export.h>
#include <gvx/ICurveData.h>

namespace GVX {

class GVX_API IEvaluatedCurveData : public IBaseData, public IDataResourceManager, public ICurveData {
public:
    explicit IEvaluatedCurveData(IBaseData const* owner);
    ~IEvaluatedCurveData() override;

    virtual DataReturnCodeEnum Degree(int& degree) const = 0;
    // The parameters of the `count` discontinuities of derivative `order` into values.
    virtual DataReturnCodeEnum GetDiscontinuityInfo(int order, int count, double* values) const = 0;
    // How many discontinuities derivative `order` has.
    virtual DataReturnCodeEnum GetDiscontinuityInfo(int order, int& count) const = 0;
    // Point and `derivatives` (at most 3) derivatives at t into values (3 doubles each),
    // their number into count; side 0 above t, 1 below, 2 either.
    virtual DataReturnCodeEnum Evaluate(double t, int derivatives, int side, int& count, double* values) const = 0;

    // No visitor kind of its own: visiting does nothing.
    void AcceptVisitor(CurveDataVisitor* visitor) override;

protected:
    char const* CurveKindName() const override { return "IEvaluatedCurveData"; }};

}  // namespace GVX
