#pragma once
// IEvaluatedSurfaceData: A surface known by its evaluator (point and derivatives at (u, v)). Defaults as in gvx/ISurfaceData.h;
// the constructor, destructor and visitor are in src/SurfaceDataKinds.cpp.

#include <gvx/ISurfaceData.h>

namespace GVX {

class ICurveData;

class GVX_API IEvaluatedSurfaceData : public IBaseData, public IDataResourceManager, public ISurfaceData {
public:
    explicit IEvaluatedSurfaceData(IBaseData const* owner);
    ~IEvaluatedSurfaceData() override;
    void AcceptVisitor(SurfaceDataVisitor* visitor) override;

    virtual DataReturnCodeEnum Degree(int& uDegree, int& vDegree) const = 0;
    virtual DataReturnCodeEnum GetDiscontinuityInfo(int order, int uCount, int vCount, double* uValues, double* vValues) = 0;
    virtual DataReturnCodeEnum GetDiscontinuityInfo(int order, int& uCount, int& vCount) = 0;
    virtual DataReturnCodeEnum Evaluate(double u, double v, int derivatives, int quadrant, int& count, double* values) const = 0;

protected:
    char const* SurfaceKindName() const override { return "IEvaluatedSurfaceData"; }
};

}  // namespace GVX
