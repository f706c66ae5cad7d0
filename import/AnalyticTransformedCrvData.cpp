// The p-curve wrapper of sphere and torus faces and its u/v transform.
#include <gvxkrv/AnalyticTransformedCrvData.h>

#include <gvx/Matrix.h>
#include <gvx/Transf.h>
#include <gvx/Vector.h>

namespace GVX {

class AnalyticTransformedCrvDataImpl {
public:
    ICurveData* m_pcurve;
    IFaceData const* m_face;
    bool m_swap;
    bool m_rightHanded;
};

namespace {
// The mirror in the plane through the origin with the given normal.
Transf Mirror(Vector const& normal) {
    return Transf::RestoreTransf(Matrix::Reflection(normal), Vector(0.0, 0.0, 0.0), 1.0, true, true, false);
}
}  // namespace

AnalyticTransformedCrvData::AnalyticTransformedCrvData(ICurveData* pcurve, IFaceData const* face, bool swap,
                                                       bool rightHanded)
    : ITransformedCurveData(nullptr), m_impl(new AnalyticTransformedCrvDataImpl{pcurve, face, swap, rightHanded}) {}

AnalyticTransformedCrvData::~AnalyticTransformedCrvData() { delete m_impl; }

DataReturnCodeEnum AnalyticTransformedCrvData::DataId(UTF8String&, UTF16String&) const { return kDataNotProvided; }

DataReturnCodeEnum AnalyticTransformedCrvData::Curve(ICurveData*& curve) const {
    curve = m_impl->m_pcurve;
    return kDataSuccess;
}

DataReturnCodeEnum AnalyticTransformedCrvData::Transform(Transf& transform) const {
    if (!m_impl->m_face || !m_impl->m_swap) return kDataNotProvided;
    transform = Mirror(Vector(1.0, -1.0, 0.0));  // exchanges u and v
    if (!m_impl->m_rightHanded) transform *= Mirror(Vector(0.0, 1.0, 0.0));  // then negates v
    return kDataSuccess;
}

DataReturnCodeEnum AnalyticTransformedCrvData::ParameterRange(Interval& range) const {
    if (!m_impl->m_pcurve) return kDataFailure;
    return m_impl->m_pcurve->ParameterRange(range);
}

}  // namespace GVX
