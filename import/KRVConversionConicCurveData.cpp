// KRVConversionConicCurveData: forwarding to the framework ConicData with mapped statuses.
#include <gvxkrv/KRVConversionConicCurveData.h>

#include <gvxkrv/KRVUtil.h>

#include "import/KRVConversionChildCache.h"
#include "import/KRVConversionCurveChild.h"

namespace GVX {

// Presents a framework conic as a curve adapter by passing each query to the framework object and
// mapping its status. Nothing is cached and no kernel default steps in, so a status of
// not_provided reaches the caller as it is. The conic type is the one value checked on the way;
// points, axes and tangents are written by the framework directly into the caller's variables.
class KRVConversionConicCurveDataImpl {
public:
    // Held as IConicData so that the conic queries need no cast. Deleting the private block leaves
    // the framework object alone.
    IConicData* m_data;
};

KRVConversionConicCurveData::KRVConversionConicCurveData(IConicData* data, EntityDataInterface const* owner)
    : KRVConversionCurveData(data, owner), m_impl(new KRVConversionConicCurveDataImpl{data}) {}

KRVConversionConicCurveData::~KRVConversionConicCurveData() { delete m_impl; }

EntityDataInterface::errCode KRVConversionConicCurveData::ConicType(ConicDataInterface::conicType& type) const {
    // Written on every path: the framework's type when it is 0 to 3, else 0.
    int value = 0;
    errCode const status = ToErrCode(m_impl->m_data->ConicType(value));
    // The range test comes before the cast, so a number outside the range never becomes an enum
    // value. The status is not touched by it: a framework answer of 7 with success gives type 0
    // and success.
    type = static_cast<ConicDataInterface::conicType>(value >= 0 && value <= 3 ? value : 0);
    return status;
}

EntityDataInterface::errCode KRVConversionConicCurveData::Center(double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->Center(x, y, z));
}

EntityDataInterface::errCode KRVConversionConicCurveData::CenterAxis(double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->CenterAxis(x, y, z));
}

EntityDataInterface::errCode KRVConversionConicCurveData::MajorAxis(double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->MajorAxis(x, y, z));
}

EntityDataInterface::errCode KRVConversionConicCurveData::EllipticRatio(double& ratio) const {
    return ToErrCode(m_impl->m_data->EllipticRatio(ratio));
}

EntityDataInterface::errCode KRVConversionConicCurveData::StartPt(double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->StartPt(x, y, z));
}

EntityDataInterface::errCode KRVConversionConicCurveData::EndPt(double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->EndPt(x, y, z));
}

EntityDataInterface::errCode KRVConversionConicCurveData::StartTgt(double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->StartTgt(x, y, z));
}

EntityDataInterface::errCode KRVConversionConicCurveData::EndTgt(double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->EndTgt(x, y, z));
}

EntityDataInterface::errCode KRVConversionConicCurveData::PtOnConic(double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->PtOnConic(x, y, z));
}

}  // namespace GVX
