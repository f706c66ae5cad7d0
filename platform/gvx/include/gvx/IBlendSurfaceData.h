#pragma once
// IBlendSurfaceData: A blend between two supporting surfaces, described by its evaluator. Defaults as in gvx/ISurfaceData.h;
// the constructor, destructor and visitor are in src/SurfaceDataKinds.cpp.

#include <gvx/ISurfaceData.h>
#include <gvx/IEvaluatedSurfaceData.h>

namespace GVX {

class ICurveData;

class GVX_API IBlendSurfaceData : public IBaseData, public IDataResourceManager, public ISurfaceData {
public:
    explicit IBlendSurfaceData(IBaseData const* owner);
    ~IBlendSurfaceData() override;
    void AcceptVisitor(SurfaceDataVisitor* visitor) override;

    virtual DataReturnCodeEnum Evaluator(IEvaluatedSurfaceData*& surface, bool& flag) const = 0;
    virtual DataReturnCodeEnum ConstantRadius(double& radius) const = 0;
    virtual DataReturnCodeEnum SpineCurve(ICurveData*& curve) const = 0;
    virtual DataReturnCodeEnum SpringCurves(ICurveData*& first, ICurveData*& second) const = 0;
    virtual DataReturnCodeEnum SupportingSurfaces(ISurfaceData*& first, ISurfaceData*& second) const = 0;

protected:
    char const* SurfaceKindName() const override { return "IBlendSurfaceData"; }
};

}  // namespace GVX
