// GVXEllipseData, and the ConvertToDI of ellipses.
#include <gvxkrv/GVXEllipseData.h>

#include <gvxkrv/GVXEllipse.h>

#include "curves/CurveDataRules.h"

namespace GVX {

// Presents an ellipse through the data interface by forwarding each query to the curve it was made
// from. The curve is held by plain pointer and not deleted here, so it must outlive the data
// object. Nothing is cached, so later changes to the curve show in the answers.
class GVXEllipseDataImpl {
public:
    GVXEllipse* curve;
};

ICurveData* GVXEllipse::ConvertToDI(IBaseData const* parent) {
    // An invalid ellipse gives null, so a data object made here starts with a usable curve.
    return IsValid() ? static_cast<IEllipseData*>(new GVXEllipseData(this, parent)) : nullptr;
}

GVXEllipseData::GVXEllipseData(GVXEllipse* curve, IBaseData const* parent)
    : GVXCurveDataOf(parent), m_impl(new GVXEllipseDataImpl{curve}) {}
GVXEllipseData::~GVXEllipseData() = default;

DataReturnCodeEnum GVXEllipseData::Center(double& x, double& y, double& z) const {
    // The code returned is the one from WriteXYZ, not a fixed success.
    return WriteXYZ(m_impl->curve->Center(), x, y, z);
}
DataReturnCodeEnum GVXEllipseData::CenterAxis(double& x, double& y, double& z) const {
    return WriteXYZ(m_impl->curve->CenterAxis(), x, y, z);
}
DataReturnCodeEnum GVXEllipseData::MajorAxis(double& x, double& y, double& z) const {
    return WriteXYZ(m_impl->curve->MajorAxis(), x, y, z);
}
DataReturnCodeEnum GVXEllipseData::EllipticRatio(double& ratio) const {
    // The curve itself supplies 1.0 when it is invalid, so this query reports success in either
    // case.
    ratio = m_impl->curve->EllipticRatio();
    return kDataSuccess;
}
DataReturnCodeEnum GVXEllipseData::ParameterRange(Interval& range) const {
    return CommonRangeRule(*m_impl->curve, range);
}
DataReturnCodeEnum GVXEllipseData::IsClosed(bool& closed) const {
    closed = m_impl->curve->Closed();
    return kDataSuccess;
}
DataReturnCodeEnum GVXEllipseData::IsPeriodic(bool& periodic) const {
    periodic = m_impl->curve->Periodic();
    return kDataSuccess;
}
DataReturnCodeEnum GVXEllipseData::StartPoint_ex(double& x, double& y, double& z) const {
    return WriteXYZ(m_impl->curve->StartPoint(), x, y, z);
}
DataReturnCodeEnum GVXEllipseData::EndPoint_ex(double& x, double& y, double& z) const {
    return WriteXYZ(m_impl->curve->EndPoint(), x, y, z);
}

}  // namespace GVX
