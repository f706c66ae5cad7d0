// KRVConversionStraightData: forwarding to the framework StraightData with mapped statuses.
#include <gvxkrv/KRVConversionStraightData.h>

#include <gvxkrv/KRVUtil.h>

#include "import/KRVConversionChildCache.h"
#include "import/KRVConversionCurveChild.h"

namespace GVX {

// Forwards straight line queries to the framework through m_data and maps the statuses with
// ToErrCode. Unlike the sibling curve adapters it allocates no separate holder. Closed and
// periodic queries fall back to the interface's own versions when the framework does not provide
// them.
KRVConversionStraightData::KRVConversionStraightData(IStraightData* data, EntityDataInterface const* owner)
    : KRVConversionCurveData(data, owner) {}

KRVConversionStraightData::~KRVConversionStraightData() = default;

EntityDataInterface::errCode KRVConversionStraightData::StartPoint(double& x, double& y, double& z) const {
    return ToErrCode(m_data->StartPoint(x, y, z));
}

EntityDataInterface::errCode KRVConversionStraightData::Tangent(double& x, double& y, double& z) const {
    return ToErrCode(m_data->Tangent(x, y, z));
}

EntityDataInterface::errCode KRVConversionStraightData::IsClosed(bool& closed) const {
    errCode const status = ToErrCode(m_data->GVX::IStraightData::IsClosed(closed));
    // The check uses the mapped status, so it has to follow ToErrCode. The class name in the call
    // prevents endless recursion into this override.
    if (status == EntityDataInterface::not_provided) return StraightDataInterface::IsClosed(closed);
    return status;
}

EntityDataInterface::errCode KRVConversionStraightData::IsPeriodic(bool& periodic) const {
    errCode const status = ToErrCode(m_data->GVX::IStraightData::IsPeriodic(periodic));
    // The fallback may overwrite periodic, and its status replaces not_provided for the caller.
    if (status == EntityDataInterface::not_provided) return StraightDataInterface::IsPeriodic(periodic);
    return status;
}

}  // namespace GVX
