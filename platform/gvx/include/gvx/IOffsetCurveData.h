#pragma once
// IOffsetCurveData: a base curve offset by a distance in a plane given by its normal. Framework defaults in src/CurveDataKinds.cpp.

#include <gvx/Export.h>
#include <gvx/ICurveData.h>

namespace GVX {

class GVX_API IOffsetCurveData : public IBaseData, public IDataResourceManager, public ICurveData {
public:
    explicit IOffsetCurveData(IBaseData const* owner);
    ~IOffsetCurveData() override;

    virtual DataReturnCodeEnum Curve(ICurveData*& curve) const = 0;
    virtual DataReturnCodeEnum OffsetDist(double& distance) const = 0;
    virtual DataReturnCodeEnum PlaneNormal(double& x, double& y, double& z) const = 0;

    // No visitor kind of its own: visiting does nothing.
    void AcceptVisitor(CurveDataVisitor* visitor) override;

protected:
    char const* CurveKindName() const override { return "IOffsetCurveData"; }};

}  // namespace GVX
