#pragma once
// IRayData: a ray: a start point and a tangent (its length is the speed of the parameter); bounded below only. Framework defaults in src/CurveDataKinds.cpp.

#include <gvx/Export.h>
#include <gvx/ICurveData.h>

namespace GVX {

class GVX_API IRayData : public IBaseData, public IDataResourceManager, public ICurveData {
public:
    explicit IRayData(IBaseData const* owner);
    ~IRayData() override;

    virtual DataReturnCodeEnum StartPoint(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum Tangent(double& x, double& y, double& z) const = 0;
    // The framework's own answers: false, with the closure status (kDataSuccess unless a
    // subclass sets m_closureStatus).
    DataReturnCodeEnum IsClosed(bool& closed) const override;
    DataReturnCodeEnum IsPeriodic(bool& periodic) const override;

    // No visitor kind of its own: visiting does nothing.
    void AcceptVisitor(CurveDataVisitor* visitor) override;

protected:
    char const* CurveKindName() const override { return "IRayData"; }
    DataReturnCodeEnum m_closureStatus = kDataSuccess;
};

}  // namespace GVX
