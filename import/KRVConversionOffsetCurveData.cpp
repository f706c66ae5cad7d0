// KRVConversionOffsetCurveData: forwarding to the framework OffsetCurveData with mapped statuses.
#include <gvxkrv/KRVConversionOffsetCurveData.h>

#include <gvxkrv/KRVUtil.h>

#include "import/KRVConversionChildCache.h"
#include "import/KRVConversionCurveChild.h"

namespace GVX {

// Gives access to an offset curve's distance, plane normal and underlying curve. The two numeric
// queries go directly to the framework with mapped statuses, whereas the underlying curve is
// turned into a child adapter through detail::SingleChild, with m_curve as its cache.
class KRVConversionOffsetCurveDataImpl {
public:
    IOffsetCurveData* m_data;
    KRVConversionOffsetCurveData const* m_self;
    CurveDataInterface* m_curve = nullptr;
};

KRVConversionOffsetCurveData::KRVConversionOffsetCurveData(IOffsetCurveData* data, EntityDataInterface const* owner)
    : KRVConversionCurveData(data, owner), m_impl(new KRVConversionOffsetCurveDataImpl{data, this}) {}

// The child in m_curve is not deleted here, nor is the framework data.
KRVConversionOffsetCurveData::~KRVConversionOffsetCurveData() { delete m_impl; }

// The child is made with this adapter as its parent. NoFallback is passed because, unlike the
// owning surfaces of an intersection curve, no interface version is called in its place.
EntityDataInterface::errCode KRVConversionOffsetCurveData::Curve(CurveDataInterface*& curve) const {
    auto* data = m_impl->m_data;
    return detail::SingleChild<CurveDataInterface, ICurveData>(
        m_impl->m_curve, curve, [data](ICurveData*& c) { return data->Curve(c); },
        detail::CurveChildMaker(m_impl->m_self), detail::NoFallback{});
}

EntityDataInterface::errCode KRVConversionOffsetCurveData::OffsetDist(double& distance) const {
    return ToErrCode(m_impl->m_data->OffsetDist(distance));
}

EntityDataInterface::errCode KRVConversionOffsetCurveData::PlaneNormal(double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->PlaneNormal(x, y, z));
}

}  // namespace GVX
