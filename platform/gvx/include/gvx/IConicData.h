#pragma once
// IConicData: a conic of a type the reader interprets, with its centre frame and its end data. Framework defaults in src/CurveDataKinds.cpp.

#include <gvx/Export.h>
#include <gvx/ICurveData.h>

namespace GVX {

class GVX_API IConicData : public IBaseData, public IDataResourceManager, public ICurveData {
public:
    explicit IConicData(IBaseData const* owner);
    ~IConicData() override;

    virtual DataReturnCodeEnum ConicType(int& type) const = 0;
    virtual DataReturnCodeEnum Center(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum CenterAxis(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum MajorAxis(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum EllipticRatio(double& ratio) const = 0;
    virtual DataReturnCodeEnum StartPt(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum EndPt(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum StartTgt(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum EndTgt(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum PtOnConic(double& x, double& y, double& z) const = 0;

    // No visitor kind of its own: visiting does nothing.
    void AcceptVisitor(CurveDataVisitor* visitor) override;

protected:
    char const* CurveKindName() const override { return "IConicData"; }};

}  // namespace GVX
