// KRVConversionPolyLineData: forwarding to the framework PolyLineData with mapped statuses.
#include <gvxkrv/KRVConversionPolyLineData.h>

#include <gvxkrv/KRVUtil.h>

#include "import/KRVConversionChildCache.h"
#include "import/KRVConversionCurveChild.h"

namespace GVX {

// Reads a polyline from the framework point by point, with each status mapped by ToErrCode. No
// points are stored here, so every Point call goes to the framework object, which must still exist
// then.
class KRVConversionPolyLineDataImpl {
public:
    IPolyLineData* m_data;
};

KRVConversionPolyLineData::KRVConversionPolyLineData(IPolyLineData* data, EntityDataInterface const* owner)
    : KRVConversionCurveData(data, owner), m_impl(new KRVConversionPolyLineDataImpl{data}) {}

KRVConversionPolyLineData::~KRVConversionPolyLineData() { delete m_impl; }

EntityDataInterface::errCode KRVConversionPolyLineData::NumberOfPoints(int& count) const {
    return ToErrCode(m_impl->m_data->NumberOfPoints(count));
}

// The index goes through unchanged and is not compared with NumberOfPoints.
EntityDataInterface::errCode KRVConversionPolyLineData::Point(int i, double& x, double& y, double& z) const {
    return ToErrCode(m_impl->m_data->Point(i, x, y, z));
}

}  // namespace GVX
