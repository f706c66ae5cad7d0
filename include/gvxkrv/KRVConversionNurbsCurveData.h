/*
 * Exposes a framework NURBS curve to the importer as counts followed by indexed reads of single
 * knots and control points, so no whole array crosses the interface. Range, closure and
 * periodicity come from the curve base, which asks the borrowed framework object anew on each
 * call.
 */
#pragma once
// KRVConversionNurbsCurveData: a framework NURBS curve for the importer. Implemented in import/KRVConversionNurbsCurveData.cpp.

#include <gvxkrv/KRVConversionData.h>

#include <gvx/ICurveData.h>
#include <krv/import_data.h>

namespace GVX {

// Only declared here: code that creates, deletes or looks into the object needs its full
// definition.
class KRVConversionNurbsCurveDataImpl;

class GVXKRV_EXPORT KRVConversionNurbsCurveData : public KRVConversionCurveData<INurbsCurveData, NurbsCurveDataInterface> {
public:
    KRVConversionNurbsCurveData(INurbsCurveData* data, EntityDataInterface const* owner);
    ~KRVConversionNurbsCurveData() override;
    KRVConversionNurbsCurveData(KRVConversionNurbsCurveData const&) = delete;
    KRVConversionNurbsCurveData& operator=(KRVConversionNurbsCurveData const&) = delete;

    errCode Degree(int& degree) const override;
    errCode NumberOfKnots(int& count) const override;
    errCode NumberOfControlPts(int& count) const override;
    errCode IsRational(bool& rational) const override;
    errCode Knot(int i, double& value) const override;
    errCode ControlPoint(int i, double& x, double& y, double& z, double& w) const override;
    errCode KnotTolerance(double& tolerance) const override;
    // Default on 5: NurbsCurveDataInterface::CurveContinuity.
    errCode CurveContinuity(int& continuity) const override;

private:
    KRVConversionNurbsCurveDataImpl* m_impl;
};

}  // namespace GVX
