// KRVConversionEllipseData: forwarding to the framework EllipseData with mapped statuses.
#include <gvxkrv/KRVConversionEllipseData.h>

#include <gvxkrv/KRVUtil.h>

#include "import/KRVConversionChildCache.h"
#include "import/KRVConversionCurveChild.h"

namespace GVX {

// Answers the ellipse queries by passing them to the framework object and turning its status into
// an errCode through ToErrCode. The constructor puts the framework pointer in a small heap block,
// the queries read it from there, and the destructor frees the block. Results land directly in the
// caller's references.
class KRVConversionEllipseDataImpl {
public:
    IEllipseData* m_data;
};

KRVConversionEllipseData::KRVConversionEllipseData(IEllipseData* data, EntityDataInterface const* owner)
    : KRVConversionCurveData(data, owner), m_impl(new KRVConversionEllipseDataImpl{data}) {}

// Frees only the holder; the framework object behind m_data is not deleted here.
KRVConversionEllipseData::~KRVConversionEllipseData() { delete m_impl; }

EntityDataInterface::errCode KRVConversionEllipseData::Center(double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->Center(x, y, z));
}

EntityDataInterface::errCode KRVConversionEllipseData::CenterAxis(double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->CenterAxis(x, y, z));
}

EntityDataInterface::errCode KRVConversionEllipseData::MajorAxis(double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->MajorAxis(x, y, z));
}

EntityDataInterface::errCode KRVConversionEllipseData::EllipticRatio(double& ratio) const {
    return ToErrCode(m_impl->m_data->EllipticRatio(ratio));
}

}  // namespace GVX
