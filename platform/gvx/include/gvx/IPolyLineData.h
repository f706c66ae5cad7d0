#pragma once
// IPolyLineData: a polyline through points 0 .. n-1. Framework defaults in src/CurveDataKinds.cpp.

#include <gvx/Export.h>
#include <gvx/ICurveData.h>
#include <gvx/Matrix3d.h>

namespace GVX {

class GVX_API IPolyLineData : public IBaseData, public IDataResourceManager, public ICurveData {
public:
    explicit IPolyLineData(IBaseData const* owner);
    ~IPolyLineData() override;

    virtual DataReturnCodeEnum NumberOfPoints(int& count) const = 0;
    virtual DataReturnCodeEnum Point(int i, double& x, double& y, double& z) const = 0;
    // The framework's own answers: false (not known), `plane` untouched.
    virtual bool IsPlanar_ex(Matrix3d& plane) const;
    virtual bool IsSelfIntersect_ex() const;

    // No visitor kind of its own: visiting does nothing.
    void AcceptVisitor(CurveDataVisitor* visitor) override;

protected:
    char const* CurveKindName() const override { return "IPolyLineData"; }};

}  // namespace GVX
