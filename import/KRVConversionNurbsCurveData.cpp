// KRVConversionNurbsCurveData: forwarding to the framework NurbsCurveData with mapped statuses.
#include <gvxkrv/KRVConversionNurbsCurveData.h>

#include <gvxkrv/KRVUtil.h>

#include "import/KRVConversionChildCache.h"
#include "import/KRVConversionCurveChild.h"

namespace GVX {

// Forwards knot, control point and degree queries to the framework NURBS curve with the status
// mapped by ToErrCode. Continuity differs: when the framework does not provide it, the interface's
// own implementation answers, reached through the stored back pointer. Nothing is cached, so each
// query goes to the framework again.
class KRVConversionNurbsCurveDataImpl {
public:
    INurbsCurveData* m_data;
    KRVConversionNurbsCurveData const* m_self;
};

// The brace order must follow the field order, data before this. The constructor only stores this
// and calls nothing through it.
KRVConversionNurbsCurveData::KRVConversionNurbsCurveData(INurbsCurveData* data, EntityDataInterface const* owner)
    : KRVConversionCurveData(data, owner), m_impl(new KRVConversionNurbsCurveDataImpl{data, this}) {}

KRVConversionNurbsCurveData::~KRVConversionNurbsCurveData() { delete m_impl; }

EntityDataInterface::errCode KRVConversionNurbsCurveData::Degree(int& degree) const {
    return ToErrCode(m_impl->m_data->Degree(degree));
}

EntityDataInterface::errCode KRVConversionNurbsCurveData::NumberOfKnots(int& count) const {
    return ToErrCode(m_impl->m_data->NumberOfKnots(count));
}

EntityDataInterface::errCode KRVConversionNurbsCurveData::NumberOfControlPts(int& count) const {
    return ToErrCode(m_impl->m_data->NumberOfControlPts(count));
}

EntityDataInterface::errCode KRVConversionNurbsCurveData::IsRational(bool& rational) const {
    return ToErrCode(m_impl->m_data->IsRational(rational));
}

// The index is passed on as given, with no range test or shift here; the same holds for
// ControlPoint.
EntityDataInterface::errCode KRVConversionNurbsCurveData::Knot(int i, double& value) const {
    return ToErrCode(m_impl->m_data->Knot(i, value));
}

EntityDataInterface::errCode KRVConversionNurbsCurveData::ControlPoint(int i, double& x, double& y, double& z, double& w) const {
    return ToErrCode(m_impl->m_data->ControlPoint(i, x, y, z, w));
}

EntityDataInterface::errCode KRVConversionNurbsCurveData::KnotTolerance(double& tolerance) const {
    return ToErrCode(m_impl->m_data->KnotTolerance(tolerance));
}

EntityDataInterface::errCode KRVConversionNurbsCurveData::CurveContinuity(int& continuity) const {
    errCode const status = ToErrCode(m_impl->m_data->CurveContinuity(continuity));
    // Only not_provided leads to the fallback; a failure is returned as it is. The qualified name
    // is essential, as a plain virtual call would come back to this method and never end.
    if (status == EntityDataInterface::not_provided) return m_impl->m_self->NurbsCurveDataInterface::CurveContinuity(continuity);
    return status;
}

}  // namespace GVX
