// KRVConversionHelixData: forwarding to the framework HelixData with mapped statuses.
#include <gvxkrv/KRVConversionHelixData.h>

#include <gvxkrv/KRVUtil.h>

#include "import/KRVConversionChildCache.h"
#include "import/KRVConversionCurveChild.h"

namespace GVX {

// Hands the helix queries to the framework helix and returns its status mapped by ToErrCode. Each
// call reads the pointer stored at construction, so the framework object has to outlive the
// adapter's last query.
class KRVConversionHelixDataImpl {
public:
    IHelixData* m_data;
};

// The curve base class gets the same pointer; the holder keeps it typed as IHelixData, so the
// queries below need no cast.
KRVConversionHelixData::KRVConversionHelixData(IHelixData* data, EntityDataInterface const* owner)
    : KRVConversionCurveData(data, owner), m_impl(new KRVConversionHelixDataImpl{data}) {}

// Releases the holder alone, not the helix data it points to.
KRVConversionHelixData::~KRVConversionHelixData() { delete m_impl; }

EntityDataInterface::errCode KRVConversionHelixData::Center(double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->Center(x, y, z));
}

EntityDataInterface::errCode KRVConversionHelixData::Pitch(double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->Pitch(x, y, z));
}

EntityDataInterface::errCode KRVConversionHelixData::Radial(double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->Radial(x, y, z));
}

EntityDataInterface::errCode KRVConversionHelixData::Direction(double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->Direction(x, y, z));
}

EntityDataInterface::errCode KRVConversionHelixData::Taper(double& taper) const {
    return ToErrCode(m_impl->m_data->Taper(taper));
}

}  // namespace GVX
