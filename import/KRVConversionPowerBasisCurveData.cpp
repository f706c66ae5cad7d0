// KRVConversionPowerBasisCurveData: forwarding to the framework PowerBasisCurveData with mapped statuses.
#include <gvxkrv/KRVConversionPowerBasisCurveData.h>

#include <gvxkrv/KRVUtil.h>

#include "import/KRVConversionChildCache.h"
#include "import/KRVConversionCurveChild.h"

namespace GVX {

// Forwards the queries for a piecewise polynomial curve to the framework and maps the statuses
// with ToErrCode. Degree and coefficients are asked for per segment, knots for the whole curve.
// Continuity alone has a second source, the interface's own version, used when the framework does
// not provide it.
class KRVConversionPowerBasisCurveDataImpl {
public:
    IPowerBasisCurveData* m_data;
    KRVConversionPowerBasisCurveData const* m_self;
};

KRVConversionPowerBasisCurveData::KRVConversionPowerBasisCurveData(IPowerBasisCurveData* data, EntityDataInterface const* owner)
    : KRVConversionCurveData(data, owner), m_impl(new KRVConversionPowerBasisCurveDataImpl{data, this}) {}

KRVConversionPowerBasisCurveData::~KRVConversionPowerBasisCurveData() { delete m_impl; }

EntityDataInterface::errCode KRVConversionPowerBasisCurveData::Degree(int segment, int& degree) const {
    return ToErrCode(m_impl->m_data->Degree(segment, degree));
}

EntityDataInterface::errCode KRVConversionPowerBasisCurveData::NumberOfKnots(int& count) const {
    return ToErrCode(m_impl->m_data->NumberOfKnots(count));
}

EntityDataInterface::errCode KRVConversionPowerBasisCurveData::NumberOfSegments(int& count) const {
    return ToErrCode(m_impl->m_data->NumberOfSegments(count));
}

EntityDataInterface::errCode KRVConversionPowerBasisCurveData::Knot(int i, double& value) const {
    return ToErrCode(m_impl->m_data->Knot(i, value));
}

// The segment comes first and the coefficient within it second; both are ints, so swapped
// arguments would compile unnoticed.
EntityDataInterface::errCode KRVConversionPowerBasisCurveData::Coefficient(int segment, int i, double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->Coefficient(segment, i, x, y, z));
}

EntityDataInterface::errCode KRVConversionPowerBasisCurveData::CurveContinuity(int& continuity) const {
    errCode const status = ToErrCode(m_impl->m_data->CurveContinuity(continuity));
    // Falls back on not_provided only, so real errors stay visible to the caller. Without the
    // qualified name the virtual call would land here again.
    if (status == EntityDataInterface::not_provided) return m_impl->m_self->PowerBasisCurveDataInterface::CurveContinuity(continuity);
    return status;
}

}  // namespace GVX
