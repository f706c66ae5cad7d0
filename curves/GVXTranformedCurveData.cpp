// GVXTranformedCurveData: curve data under a transform of its own.
#include <gvxkrv/GVXTranformedCurveData.h>

#include <gvx/Matrix3d.h>
#include <gvx/Transf.h>

namespace GVX {

// Pairs a curve data pointer with a transform and hands the two out separately. The curve itself
// is left unchanged, so whoever reads it must also fetch the transform and apply it.
class GVXTranformedCurveDataImpl {
public:
    ICurveData* curve;
    Transf transform;
};

GVXTranformedCurveData::GVXTranformedCurveData(ICurveData* curve, Transf const& transform, IBaseData const* parent)
    : GVXCurveDataOf(parent), m_impl(new GVXTranformedCurveDataImpl{curve, transform}) {}
GVXTranformedCurveData::~GVXTranformedCurveData() = default;

DataReturnCodeEnum GVXTranformedCurveData::Curve(ICurveData*& curve) const {
    curve = m_impl->curve;
    return kDataSuccess;
}

DataReturnCodeEnum GVXTranformedCurveData::Transform(Transf& transform) const {
    transform = m_impl->transform;
    return kDataSuccess;
}

void GVXTranformedCurveData::ApplyTransform(Matrix3d const& m) {
    // Multiplied in on the right of the stored transform; the order matters because such products
    // do not commute. When GVXTransf gives null, the stored transform stays as it was.
    if (Transf const* t = m.GVXTransf()) m_impl->transform *= *t;
}

}  // namespace GVX
