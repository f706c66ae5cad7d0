// KRVConversionCompositeCurveData: forwarding to the framework CompositeCurveData with mapped statuses.
#include <gvxkrv/KRVConversionCompositeCurveData.h>

#include <gvxkrv/KRVUtil.h>

#include "import/KRVConversionChildCache.h"
#include "import/KRVConversionCurveChild.h"

namespace GVX {

// Presents a framework composite curve as a curve adapter. Counts, ranges and sense flags go
// straight to the framework with the status mapped, while component curves become child adapters
// kept by index. The framework pointer and the adapter's own address sit together in the private
// block, so children get the right owner and the base default can be reached.
class KRVConversionCompositeCurveDataImpl {
public:
    ICompositeCurveData* m_data;
    KRVConversionCompositeCurveData const* m_self;
    detail::ChildList<CurveDataInterface> m_components{};
};

KRVConversionCompositeCurveData::KRVConversionCompositeCurveData(ICompositeCurveData* data, EntityDataInterface const* owner)
    : KRVConversionCurveData(data, owner), m_impl(new KRVConversionCompositeCurveDataImpl{data, this}) {}

KRVConversionCompositeCurveData::~KRVConversionCompositeCurveData() { delete m_impl; }

EntityDataInterface::errCode KRVConversionCompositeCurveData::NumComponents(int& count) const {
    return ToErrCode(m_impl->m_data->NumComponents(count));
}

EntityDataInterface::errCode KRVConversionCompositeCurveData::ComponentCurve(int i, CurveDataInterface*& curve) const {
    ICompositeCurveData* data = m_impl->m_data;
    // With 3 components, indices 0 to 2 are kept once made. Index 3 is still put to the framework,
    // but its answer is not kept.
    return detail::IndexedChild<CurveDataInterface, ICurveData>(
        m_impl->m_components, i, curve, [data](int& n) { return data->NumComponents(n); },
        [data](int index, ICurveData*& c) { return data->ComponentCurve(index, c); }, detail::CurveChildMaker(m_impl->m_self));
}

EntityDataInterface::errCode KRVConversionCompositeCurveData::ComponentNegated(int i, bool& negated) const {
    return ToErrCode(m_impl->m_data->ComponentNegated(i, negated));
}

EntityDataInterface::errCode KRVConversionCompositeCurveData::ComponentRange(int i, double& start, double& end) const {
    return ToErrCode(m_impl->m_data->ComponentRange(i, start, end));
}

EntityDataInterface::errCode KRVConversionCompositeCurveData::TransitionContinuity(int i, int& continuity) const {
    errCode const status = ToErrCode(m_impl->m_data->TransitionContinuity(i, continuity));
    // The qualified name picks the interface's own version. Without it the call would come back to
    // this method and never end.
    if (status == EntityDataInterface::not_provided) return m_impl->m_self->CompositeCurveDataInterface::TransitionContinuity(i, continuity);
    return status;
}

}  // namespace GVX
