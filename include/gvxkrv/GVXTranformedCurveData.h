#pragma once
// GVXTranformedCurveData (spelled so): framework transformed-curve data over any
// curve data (not owned) and a transform of its own.

#include <memory>

#include <gvx/ITransformedCurveData.h>
#include <gvxkrv/GVXCurveDataOf.h>

namespace GVX {

class GVXTranformedCurveDataImpl;
class Matrix3d;

class GVXKRV_EXPORT GVXTranformedCurveData : public GVXCurveDataOf<ITransformedCurveData> {
public:
    GVXTranformedCurveData(ICurveData* curve, Transf const& transform, IBaseData const* parent);
    ~GVXTranformedCurveData() override;

    // The curve data given, also when null; always kDataSuccess.
    DataReturnCodeEnum Curve(ICurveData*& curve) const override;
    DataReturnCodeEnum Transform(Transf& transform) const override;
    // The stored transform followed by the matrix's; a matrix holding none changes nothing.
    void ApplyTransform(Matrix3d const& m);

private:
    std::unique_ptr<GVXTranformedCurveDataImpl> m_impl;
};

}  // namespace GVX
