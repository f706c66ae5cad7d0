// KRVConversionStraightData: forwarding to the framework StraightData with mapped statuses.
#include <gvxkrv/KRVConversionStraightData.h>

#include <gvxkrv/KRVUtil.h>

#include "import/KRVConversionChildCache.h"
#include "import/KRVConversionCurveChild.h"

namespace GVX {

class KRVConversionStraightDataImpl : public detail::AdapterMemory {
public:
    IStraightData* m_data;
    KRVConversionStraightData const* m_self;
};

KRVConversionStraightData::KRVConversionStraightData(IStraightData* data, EntityDataInterface const* owner)
    : KRVConversionCurveData(data, owner), m_impl(new KRVConversionStraightDataImpl{{}, data, this}) {}

KRVConversionStraightData::~KRVConversionStraightData() { delete m_impl; }

EntityDataInterface::errCode KRVConversionStraightData::StartPoint(double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->StartPoint(x, y, z));
}

EntityDataInterface::errCode KRVConversionStraightData::Tangent(double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->Tangent(x, y, z));
}

EntityDataInterface::errCode KRVConversionStraightData::IsClosed(bool& closed) const {
    errCode const status = ToErrCode(m_impl->m_data->GVX::IStraightData::IsClosed(closed));
    if (status == EntityDataInterface::not_provided) return m_impl->m_self->StraightDataInterface::IsClosed(closed);
    return status;
}

EntityDataInterface::errCode KRVConversionStraightData::IsPeriodic(bool& periodic) const {
    errCode const status = ToErrCode(m_impl->m_data->GVX::IStraightData::IsPeriodic(periodic));
    if (status == EntityDataInterface::not_provided) return m_impl->m_self->StraightDataInterface::IsPeriodic(periodic);
    return status;
}

}  // namespace GVX
