// KRVConversionTransformedCurveData: forwarding to the framework TransformedCurveData with mapped statuses.
#include <gvxkrv/KRVConversionTransformedCurveData.h>

#include <gvxkrv/KRVUtil.h>

#include "import/KRVConversionChildCache.h"
#include "import/KRVConversionCurveChild.h"

namespace GVX {

// Presents a framework transformed curve as a base curve and a kernel transform. Curve hands out a
// child adapter kept in m_curve and owned by this adapter, while Transform fetches the framework's
// value and converts it. The impl is filled as an aggregate with data and then self, so the first
// two fields must keep their order.
class KRVConversionTransformedCurveDataImpl {
public:
    ITransformedCurveData* m_data;
    KRVConversionTransformedCurveData const* m_self;
    CurveDataInterface* m_curve = nullptr;
};

KRVConversionTransformedCurveData::KRVConversionTransformedCurveData(ITransformedCurveData* data, EntityDataInterface const* owner)
    : KRVConversionCurveData(data, owner), m_impl(new KRVConversionTransformedCurveDataImpl{data, this}) {}

KRVConversionTransformedCurveData::~KRVConversionTransformedCurveData() { delete m_impl; }

EntityDataInterface::errCode KRVConversionTransformedCurveData::Curve(CurveDataInterface*& curve) const {
    auto* data = m_impl->m_data;
    return detail::SingleChild<CurveDataInterface, ICurveData>(
        m_impl->m_curve, curve, [data](ICurveData*& c) { return data->Curve(c); },
        detail::CurveChildMaker(m_impl->m_self), detail::NoFallback{});
}

EntityDataInterface::errCode KRVConversionTransformedCurveData::Transform(KRV::transf& transform) const {
    Transf framework;
    errCode const status = ToErrCode(m_impl->m_data->Transform(framework));
    // Converts only on success; after any other status the caller's transform is left as it was.
    if (status == EntityDataInterface::success) KRVUtil::ConvertGVXTransfToKRVTransf(framework, transform);
    return status;
}

}  // namespace GVX
