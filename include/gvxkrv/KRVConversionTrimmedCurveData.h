#pragma once
// KRVConversionTrimmedCurveData: a framework trimmed curve for the importer (the kernel's subsetted interface); the trim is its parameter range. Implemented in import/KRVConversionTrimmedCurveData.cpp.

#include <gvxkrv/KRVConversionData.h>

#include <gvx/ITrimmedCurveData.h>
#include <krv/import_data.h>

namespace GVX {

class KRVConversionTrimmedCurveDataImpl;

class GVXKRV_EXPORT KRVConversionTrimmedCurveData : public KRVConversionCurveData<ITrimmedCurveData, SubsettedCurveDataInterface> {
public:
    KRVConversionTrimmedCurveData(ITrimmedCurveData* data, EntityDataInterface const* owner);
    ~KRVConversionTrimmedCurveData() override;
    KRVConversionTrimmedCurveData(KRVConversionTrimmedCurveData const&) = delete;
    KRVConversionTrimmedCurveData& operator=(KRVConversionTrimmedCurveData const&) = delete;

    // Kept after a status 0.
    errCode Curve(CurveDataInterface*& curve) const override;
    errCode OpposeBaseCurveSense(bool& opposed) const override;
    errCode EvalPtOnCurve(double t, double& x, double& y, double& z) const override;

private:
    KRVConversionTrimmedCurveDataImpl* m_impl;
};

}  // namespace GVX
