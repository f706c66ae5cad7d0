#pragma once
// IExtrudedSurfaceData: A curve swept along a vector over a range of the vector's multiples. Defaults as in gvx/ISurfaceData.h;
// the constructor, destructor and visitor are in src/SurfaceDataKinds.cpp.

#include <gvx/ISurfaceData.h>

namespace GVX {

class ICurveData;

class GVX_API IExtrudedSurfaceData : public IBaseData, public IDataResourceManager, public ISurfaceData {
public:
    explicit IExtrudedSurfaceData(IBaseData const* owner);
    ~IExtrudedSurfaceData() override;
    void AcceptVisitor(SurfaceDataVisitor* visitor) override;

    virtual DataReturnCodeEnum Curve(ICurveData*& curve) const = 0;
    virtual DataReturnCodeEnum ExtrusionVector(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum ExtrusionRange(double& start, double& end) const = 0;
    virtual DataReturnCodeEnum EndOfExtrusion(double& x, double& y, double& z) const = 0;

protected:
    char const* SurfaceKindName() const override { return "IExtrudedSurfaceData"; }
};

}  // namespace GVX
