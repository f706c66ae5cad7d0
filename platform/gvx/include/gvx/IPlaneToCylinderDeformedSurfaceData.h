/*
 * Abstract view of a surface that is described by its construction (base surface, matrix elements,
 * points) and can also be sampled. Each data query writes through its reference or pointer
 * arguments and returns a status, which the caller tests before using them. EvaluatorProvided is a
 * separate query, to be asked before relying on Evaluate.
 */
#pragma once
// IPlaneToCylinderDeformedSurfaceData: A base surface bent from a plane round a cylinder between two affine maps. Defaults as in gvx/ISurfaceData.h;
// the constructor, destructor and visitor are in src/SurfaceDataKinds.cpp.

#include <gvx/ISurfaceData.h>

namespace GVX {

class ICurveData;

class GVX_API IPlaneToCylinderDeformedSurfaceData : public IBaseData, public IDataResourceManager, public ISurfaceData {
public:
    explicit IPlaneToCylinderDeformedSurfaceData(IBaseData const* owner);
    ~IPlaneToCylinderDeformedSurfaceData() override;
    void AcceptVisitor(SurfaceDataVisitor* visitor) override;

    virtual DataReturnCodeEnum Surface(ISurfaceData*& base) const = 0;
    virtual DataReturnCodeEnum PreMatrixElement(int i, double& value) const = 0;
    virtual DataReturnCodeEnum PostMatrixElement(int i, double& value) const = 0;
    virtual DataReturnCodeEnum InverseCylinderRadius(double& value) const = 0;
    virtual DataReturnCodeEnum StartPointOnProgenitor(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum EndPointOnProgenitor(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum EvaluatorProvided(bool& provided) const = 0;
    // The counts go in by value and size the caller's arrays, so the overload below is asked first
    // for the same order. Neither overload is const, so a const pointer reaches Evaluate but not
    // these.
    virtual DataReturnCodeEnum GetDiscontinuityInfo(int order, int uCount, int vCount, double* uValues, double* vValues) = 0;
    virtual DataReturnCodeEnum GetDiscontinuityInfo(int order, int& uCount, int& vCount) = 0;
    virtual DataReturnCodeEnum Evaluate(double u, double v, int derivatives, int quadrant, int& count, double* values) const = 0;

protected:
    char const* SurfaceKindName() const override { return "IPlaneToCylinderDeformedSurfaceData"; }
};

}  // namespace GVX
