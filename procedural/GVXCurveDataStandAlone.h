#pragma once
// Private: GVXCurveDataStandAlone, curve data adapters that own their library curve.

#include <gvxkrv/GVXCompositeCurve.h>
#include <gvxkrv/GVXCompositeCurveData.h>
#include <gvxkrv/GVXEllipse.h>
#include <gvxkrv/GVXEllipseData.h>
#include <gvxkrv/GVXPolyline.h>
#include <gvxkrv/GVXPolylineData.h>

namespace GVX {

// A `Data` adapter over a curve it owns: deleting the adapter (through any of the
// framework interfaces, whose destructors are virtual) deletes the curve once.
template <class Data, class Curve>
class GVXCurveDataStandAlone : public Data {
public:
    GVXCurveDataStandAlone(Curve* curve, IBaseData const* owner) : Data(curve, owner), m_curve(curve) {}
    ~GVXCurveDataStandAlone() override { delete m_curve; }
    GVXCurveDataStandAlone(GVXCurveDataStandAlone const&) = delete;
    GVXCurveDataStandAlone& operator=(GVXCurveDataStandAlone const&) = delete;

private:
    Curve* m_curve;
};

using GVXEllipseDataStandAlone = GVXCurveDataStandAlone<GVXEllipseData, GVXEllipse>;
using GVXCompositeCurveDataStandAlone = GVXCurveDataStandAlone<GVXCompositeCurveData, GVXCompositeCurve>;
using GVXPolylineDataStandAlone = GVXCurveDataStandAlone<GVXPolylineData, GVXPolyline>;

}  // namespace GVX
