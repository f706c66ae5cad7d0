#pragma once
// TrimmedCurveData: framework trimmed-curve data over any curve data and a parameter
// interval; over a polyline basis the trim also becomes two trim points.

#include <memory>

#include <gvx/ITrimmedCurveData.h>
#include <gvxkrv/GVXCurveDataOf.h>

namespace GVX {

class TrimmedCurveDataImpl;

class TrimmedCurveData : public GVXCurveDataOf<ITrimmedCurveData> {
public:
    // The basis is not owned and may be null.
    TrimmedCurveData(ICurveData* basis, Interval const& trim, IBaseData const* parent);
    ~TrimmedCurveData() override;

    // kDataFailure (null written) without a basis.
    DataReturnCodeEnum BasisCurve(ICurveData*& curve) const override;
    // The trim points on a polyline basis (kDataNotProvided where a trim end lies
    // outside its points, and for any other basis).
    DataReturnCodeEnum TrimStartPoint(double& x, double& y, double& z) const override;
    DataReturnCodeEnum TrimEndPoint(double& x, double& y, double& z) const override;
    // Always false: the trimmed curve runs the way of its basis.
    DataReturnCodeEnum SenseOpposed(bool& opposed) const override;
    // The trim interval in basis parameters (kDataNotProvided when it is empty); kept
    // also beside the trim points, since readers hand the trim on through it.
    DataReturnCodeEnum ParameterRange(Interval& range) const override;
    // The basis's own answers; kDataNotProvided without a basis.
    DataReturnCodeEnum IsClosed(bool& closed) const override;
    DataReturnCodeEnum IsPeriodic(bool& periodic) const override;

private:
    std::unique_ptr<TrimmedCurveDataImpl> m_impl;
};

}  // namespace GVX
