#pragma once
// IHelixData: a helix: centre, pitch vector, radial vector, axis direction and taper. Framework defaults in src/CurveDataKinds.cpp.

#include <gvx/Export.h>
#include <gvx/ICurveData.h>

namespace GVX {

class GVX_API IHelixData : public IBaseData, public IDataResourceManager, public ICurveData {
public:
    explicit IHelixData(IBaseData const* owner);
    ~IHelixData() override;

    virtual DataReturnCodeEnum Center(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum Pitch(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum Radial(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum Direction(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum Taper(double& taper) const = 0;

    // No visitor kind of its own: visiting does nothing.
    void AcceptVisitor(CurveDataVisitor* visitor) override;

protected:
    char const* CurveKindName() const override { return "IHelixData"; }};

}  // namespace GVX
