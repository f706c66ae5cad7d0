#pragma once
// ISpiralData (a curve data with a spline form) and IClothoidData, the spiral kind
// whose curvature grows linearly with its length.

#include <gvx/Enums.h>
#include <gvx/Export.h>
#include <gvx/IBaseData.h>
#include <gvx/ICurveData.h>

namespace GVX {

class GVX_API ISpiralData : public ICurveData {
public:
    ~ISpiralData() override;
    // The spline that approximates the spiral, owned by the object that answers;
    // the framework's own answer is null.
    virtual INurbsCurveData* ToSplineData() const;
};

class GVX_API IClothoidData : public IBaseData, public IDataResourceManager, public ISpiralData {
public:
    explicit IClothoidData(IBaseData const* owner);
    ~IClothoidData() override;

    // The clothoid constant A: curvature times length is constant, A^2 = R L.
    virtual DataReturnCodeEnum ClothoidConstant(double& constant) const = 0;

    // No visitor kind of its own: visiting does nothing.
    void AcceptVisitor(CurveDataVisitor* visitor) override;

protected:
    char const* CurveKindName() const override { return "IClothoidData"; }
};

}  // namespace GVX
