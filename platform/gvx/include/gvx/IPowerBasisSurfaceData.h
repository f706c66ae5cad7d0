#pragma once
// IPowerBasisSurfaceData: A surface of monomial patches: patch (i, j) spans [u knot i, i+1] x [v knot j, j+1]. Defaults as in gvx/ISurfaceData.h;
// the constructor, destructor and visitor are in src/SurfaceDataKinds.cpp.

#include <gvx/ISurfaceData.h>

namespace GVX {

class ICurveData;

class GVX_API IPowerBasisSurfaceData : public IBaseData, public IDataResourceManager, public ISurfaceData {
public:
    explicit IPowerBasisSurfaceData(IBaseData const* owner);
    ~IPowerBasisSurfaceData() override;
    void AcceptVisitor(SurfaceDataVisitor* visitor) override;

    virtual DataReturnCodeEnum NumberOfKnots_U(int& count) const = 0;
    virtual DataReturnCodeEnum NumberOfKnots_V(int& count) const = 0;
    virtual DataReturnCodeEnum Knot_U(int i, double& value) const = 0;
    virtual DataReturnCodeEnum Knot_V(int i, double& value) const = 0;
    virtual DataReturnCodeEnum Patch_Degree(int i, int j, int& uDegree, int& vDegree) const = 0;
    virtual DataReturnCodeEnum Coefficient(int i, int j, int k, int l, double& x, double& y, double& z) const = 0;

protected:
    char const* SurfaceKindName() const override { return "IPowerBasisSurfaceData"; }
};

}  // namespace GVX
