// KRVConversionRayData: forwarding to the framework RayData with mapped statuses.
#include <gvxkrv/KRVConversionRayData.h>

#include <gvxkrv/KRVUtil.h>

#include "import/KRVConversionChildCache.h"
#include "import/KRVConversionCurveChild.h"

namespace GVX {

// Passes ray queries to the framework and maps the statuses with ToErrCode. Start point and
// tangent come from the framework alone, while the closed and periodic queries turn to
// StraightDataInterface when it reports not_provided.
class KRVConversionRayDataImpl {
public:
    IRayData* m_data;
    KRVConversionRayData const* m_self;
};

KRVConversionRayData::KRVConversionRayData(IRayData* data, EntityDataInterface const* owner)
    : KRVConversionCurveData(data, owner), m_impl(new KRVConversionRayDataImpl{data, this}) {}

KRVConversionRayData::~KRVConversionRayData() { delete m_impl; }

EntityDataInterface::errCode KRVConversionRayData::StartPoint(double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->StartPoint(x, y, z));
}

EntityDataInterface::errCode KRVConversionRayData::Tangent(double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->Tangent(x, y, z));
}

EntityDataInterface::errCode KRVConversionRayData::IsClosed(bool& closed) const {
    errCode const status = ToErrCode(m_impl->m_data->GVX::IRayData::IsClosed(closed));
    // The interface version then decides both the flag and the status. Naming the class keeps the
    // call from dispatching back to this override.
    if (status == EntityDataInterface::not_provided) return m_impl->m_self->StraightDataInterface::IsClosed(closed);
    return status;
}

EntityDataInterface::errCode KRVConversionRayData::IsPeriodic(bool& periodic) const {
    errCode const status = ToErrCode(m_impl->m_data->GVX::IRayData::IsPeriodic(periodic));
    // Same rule as in IsClosed: any status other than not_provided, failures included, is returned
    // unchanged.
    if (status == EntityDataInterface::not_provided) return m_impl->m_self->StraightDataInterface::IsPeriodic(periodic);
    return status;
}

}  // namespace GVX
