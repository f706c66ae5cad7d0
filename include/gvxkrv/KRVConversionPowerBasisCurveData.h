/*
 * Describes a piecewise polynomial curve to the importer through const getters, which write
 * results to reference arguments and return an errCode as status.
 */
#pragma once
// KRVConversionPowerBasisCurveData: a framework power-basis curve for the importer. Implemented in import/KRVConversionPowerBasisCurveData.cpp.

#include <gvxkrv/KRVConversionData.h>

#include <gvx/IPowerBasisCurveData.h>
#include <krv/import_data.h>

namespace GVX {

class KRVConversionPowerBasisCurveDataImpl;

class GVXKRV_EXPORT KRVConversionPowerBasisCurveData : public KRVConversionCurveData<IPowerBasisCurveData, PowerBasisCurveDataInterface> {
public:
    KRVConversionPowerBasisCurveData(IPowerBasisCurveData* data, EntityDataInterface const* owner);
    ~KRVConversionPowerBasisCurveData() override;
    // A memberwise copy would leave two adapters holding the same m_impl pointer.
    KRVConversionPowerBasisCurveData(KRVConversionPowerBasisCurveData const&) = delete;
    KRVConversionPowerBasisCurveData& operator=(KRVConversionPowerBasisCurveData const&) = delete;

    // Asked per segment, so coefficient counts may differ along the curve: degree 3 means four
    // coefficients, degree 1 means two.
    errCode Degree(int segment, int& degree) const override;
    errCode NumberOfKnots(int& count) const override;
    errCode NumberOfSegments(int& count) const override;
    errCode Knot(int i, double& value) const override;
    errCode Coefficient(int segment, int i, double& x, double& y, double& z) const override;
    // Default on 5: PowerBasisCurveDataInterface::CurveContinuity.
    errCode CurveContinuity(int& continuity) const override;

private:
    // The type is incomplete here, so code that dereferences or deletes it needs the full
    // definition.
    KRVConversionPowerBasisCurveDataImpl* m_impl;
};

}  // namespace GVX
