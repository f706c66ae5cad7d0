#pragma once
// ITransformedCurveData: a curve under a transform. Framework defaults in src/CurveDataKinds.cpp.

#include <gvx/Export.h>
#include <gvx/ICurveData.h>
#include <gvx/Transf.h>

namespace GVX {

class GVX_API ITransformedCurveData : public IBaseData, public IDataResourceManager, public ICurveData {
public:
    explicit ITransformedCurveData(IBaseData const* owner);
    ~ITransformedCurveData() override;

    virtual DataReturnCodeEnum Curve(ICurveData*& curve) const = 0;
    virtual DataReturnCodeEnum Transform(Transf& transform) const = 0;

    // No visitor kind of its own: visiting does nothing.
    void AcceptVisitor(CurveDataVisitor* visitor) override;

protected:
    char const* CurveKindName() const override { return "ITransformedCurveData"; }};

}  // namespace GVX
