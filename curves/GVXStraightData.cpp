// GVXStraightData and GVXRayData, and the ConvertToDI of lines and rays.
#include <gvxkrv/GVXStraightData.h>

#include <gvxkrv/GVXLine.h>
#include <gvxkrv/GVXRay.h>

#include "curves/CurveDataRules.h"

namespace GVX {

// Presents lines and rays as curve data, each view forwarding to a curve it does not own. A line
// is described by a base point, a tangent and a parameter range, which together must lead back to
// its real ends. StartPoint therefore gives the point at parameter 0, while StartPoint_ex and
// EndPoint_ex give the actual ends.
class GVXStraightDataImpl {
public:
    GVXLine* curve;
};

class GVXRayDataImpl {
public:
    GVXRay* curve;
};

ICurveData* GVXLine::ConvertToDI(IBaseData const* parent) {
    return IsValid() ? static_cast<IStraightData*>(new GVXStraightData(this, parent)) : nullptr;
}

ICurveData* GVXRay::ConvertToDI(IBaseData const* parent) {
    return IsValid() ? static_cast<IRayData*>(new GVXRayData(this, parent)) : nullptr;
}

// The curve must not be null, since the queries dereference it directly. ConvertToDI meets this by
// passing this.
GVXStraightData::GVXStraightData(GVXLine* curve, IBaseData const* parent)
    : GVXCurveDataOf(parent), m_impl(new GVXStraightDataImpl{curve}) {}
GVXStraightData::~GVXStraightData() = default;

DataReturnCodeEnum GVXStraightData::StartPoint(double& x, double& y, double& z) const {
    GVXLine const& line = *m_impl->curve;
    double t0 = 0.0, t1 = 0.0;
    // Example: with a start at (5, 0, 0), direction (1, 0, 0) and t0 = 2, the result is (3, 0, 0),
    // and going 2 along from there reaches the real start again. This needs StartDirection to be
    // the change in position per unit of parameter.
    line.ParameterRange(t0, t1);
    GVXPoint start = line.StartPoint();
    GVXVector d = line.StartDirection();
    // A bounded line starts at t0: step back to the point at parameter 0.
    return WriteXYZ(GVXPoint(start.x - t0 * d.x, start.y - t0 * d.y, start.z - t0 * d.z), x, y, z);
}

DataReturnCodeEnum GVXStraightData::Tangent(double& x, double& y, double& z) const {
    return WriteXYZ(m_impl->curve->StartTangent(), x, y, z);
}

// Lines and rays share LineRangeRule, whereas polylines and spirals go through CommonRangeRule.
DataReturnCodeEnum GVXStraightData::ParameterRange(Interval& range) const {
    return LineRangeRule(*m_impl->curve, range);
}

DataReturnCodeEnum GVXStraightData::StartPoint_ex(double& x, double& y, double& z) const {
    return WriteXYZ(m_impl->curve->StartPoint(), x, y, z);
}

DataReturnCodeEnum GVXStraightData::EndPoint_ex(double& x, double& y, double& z) const {
    return WriteXYZ(m_impl->curve->EndPoint(), x, y, z);
}

GVXRayData::GVXRayData(GVXRay* curve, IBaseData const* parent)
    : GVXCurveDataOf(parent), m_impl(new GVXRayDataImpl{curve}) {}
GVXRayData::~GVXRayData() = default;

// Unlike the line's StartPoint, this passes the ray's start on as it is, with no step back along
// the direction.
DataReturnCodeEnum GVXRayData::StartPoint(double& x, double& y, double& z) const {
    return WriteXYZ(m_impl->curve->StartPoint(), x, y, z);
}

DataReturnCodeEnum GVXRayData::Tangent(double& x, double& y, double& z) const {
    return WriteXYZ(m_impl->curve->StartTangent(), x, y, z);
}

DataReturnCodeEnum GVXRayData::ParameterRange(Interval& range) const { return LineRangeRule(*m_impl->curve, range); }

}  // namespace GVX
