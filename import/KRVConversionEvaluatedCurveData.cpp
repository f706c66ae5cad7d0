// KRVConversionEvaluatedCurveData: forwarding to the framework EvaluatedCurveData with mapped statuses.
#include <gvxkrv/KRVConversionEvaluatedCurveData.h>

#include <gvxkrv/KRVUtil.h>

#include "import/KRVConversionChildCache.h"
#include "import/KRVConversionCurveChild.h"

namespace GVX {

// Passes degree, discontinuity and evaluation queries to the framework curve and maps each
// returned status with ToErrCode. The framework pointer sits in a block that lives from
// constructor to destructor, and no result is kept between calls.
class KRVConversionEvaluatedCurveDataImpl {
public:
    IEvaluatedCurveData* m_data;
};

KRVConversionEvaluatedCurveData::KRVConversionEvaluatedCurveData(IEvaluatedCurveData* data, EntityDataInterface const* owner)
    : KRVConversionCurveData(data, owner), m_impl(new KRVConversionEvaluatedCurveDataImpl{data}) {}

KRVConversionEvaluatedCurveData::~KRVConversionEvaluatedCurveData() { delete m_impl; }

EntityDataInterface::errCode KRVConversionEvaluatedCurveData::Degree(int& degree) const {
    return ToErrCode(m_impl->m_data->Degree(degree));
}

// Takes count by value, so it cannot report a number back; the overload below takes count by
// reference for that.
EntityDataInterface::errCode KRVConversionEvaluatedCurveData::GetDiscontinuityInfo(int order, int count, double* values) {
    return ToErrCode(m_impl->m_data->GetDiscontinuityInfo(order, count, values));
}

EntityDataInterface::errCode KRVConversionEvaluatedCurveData::GetDiscontinuityInfo(int order, int& count) {
    return ToErrCode(m_impl->m_data->GetDiscontinuityInfo(order, count));
}

// The caller provides the storage behind values; nothing is allocated or checked here before the
// pointer is passed on.
EntityDataInterface::errCode KRVConversionEvaluatedCurveData::Evaluate(double t, int derivatives, int side, int& count, double* values) const {
    return ToErrCode(m_impl->m_data->Evaluate(t, derivatives, side, count, values));
}

}  // namespace GVX
