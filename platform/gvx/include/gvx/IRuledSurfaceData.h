#pragma once
// IRuledSurfaceData: The lines from a first curve to a second curve, or to a point. Defaults as in gvx/ISurfaceData.h;
// the constructor, destructor and visitor are in src/SurfaceDataKinds.cpp.

#include <gvx/ISurfaceData.h>

namespace GVX {

class ICurveData;

class GVX_API IRuledSurfaceData : public IBaseData, public IDataResourceManager, public ISurfaceData {
public:
    explicit IRuledSurfaceData(IBaseData const* owner);
    ~IRuledSurfaceData() override;
    void AcceptVisitor(SurfaceDataVisitor* visitor) override;

    virtual DataReturnCodeEnum RuledSurfToPoint(int& toPoint, double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum FirstCurve(ICurveData*& curve) const = 0;
    virtual DataReturnCodeEnum SecondCurve(ICurveData*& curve) const = 0;
    // Non-zero: the first curve runs against the second (no status).
    virtual char IsFirstCurveReversed() const = 0;
    virtual DataReturnCodeEnum RuledDirectionExtension(double& before, double& after) const = 0;

protected:
    char const* SurfaceKindName() const override { return "IRuledSurfaceData"; }
};

}  // namespace GVX
