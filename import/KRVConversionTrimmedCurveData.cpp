// KRVConversionTrimmedCurveData: forwarding to the framework TrimmedCurveData with mapped statuses.
#include <gvxkrv/KRVConversionTrimmedCurveData.h>

#include <gvxkrv/KRVUtil.h>

#include "import/KRVConversionChildCache.h"
#include "import/KRVConversionCurveChild.h"

namespace GVX {

// Presents a framework trimmed curve through its basis curve, its sense and point evaluation.
// Curve keeps the basis curve's adapter in m_curve, owned by this adapter, while the other two ask
// the framework each time. The constructor fills the impl as an aggregate, so data must stay ahead
// of self.
class KRVConversionTrimmedCurveDataImpl {
public:
    ITrimmedCurveData* m_data;
    KRVConversionTrimmedCurveData const* m_self;
    CurveDataInterface* m_curve = nullptr;
};

KRVConversionTrimmedCurveData::KRVConversionTrimmedCurveData(ITrimmedCurveData* data, EntityDataInterface const* owner)
    : KRVConversionCurveData(data, owner), m_impl(new KRVConversionTrimmedCurveDataImpl{data, this}) {}

KRVConversionTrimmedCurveData::~KRVConversionTrimmedCurveData() { delete m_impl; }

// The child is the framework's BasisCurve, the untrimmed one.
EntityDataInterface::errCode KRVConversionTrimmedCurveData::Curve(CurveDataInterface*& curve) const {
    auto* data = m_impl->m_data;
    return detail::SingleChild<CurveDataInterface, ICurveData>(
        m_impl->m_curve, curve, [data](ICurveData*& c) { return data->BasisCurve(c); },
        detail::CurveChildMaker(m_impl->m_self), detail::NoFallback{});
}

// True means that the trimmed curve runs against its basis curve.
EntityDataInterface::errCode KRVConversionTrimmedCurveData::OpposeBaseCurveSense(bool& opposed) const {
    return ToErrCode(m_impl->m_data->SenseOpposed(opposed));
}

EntityDataInterface::errCode KRVConversionTrimmedCurveData::EvalPtOnCurve(double t, double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->EvalPointOnCurve(t, x, y, z));
}

}  // namespace GVX
