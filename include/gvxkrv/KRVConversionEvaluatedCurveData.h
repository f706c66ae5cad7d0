/*
 * Hands the importer a curve known through evaluation rather than through a closed set of
 * coefficients. The curve base answers range and closure, while this class adds degree,
 * discontinuities and evaluation.
 */
#pragma once
// KRVConversionEvaluatedCurveData: a framework evaluated curve for the importer; the evaluator's questions are forwarded. Implemented in import/KRVConversionEvaluatedCurveData.cpp.

#include <gvxkrv/KRVConversionData.h>

#include <gvx/IEvaluatedCurveData.h>
#include <krv/import_data.h>

namespace GVX {

class KRVConversionEvaluatedCurveDataImpl;

class GVXKRV_EXPORT KRVConversionEvaluatedCurveData : public KRVConversionCurveData<IEvaluatedCurveData, EvaluatedCurveDataInterface> {
public:
    KRVConversionEvaluatedCurveData(IEvaluatedCurveData* data, EntityDataInterface const* owner);
    ~KRVConversionEvaluatedCurveData() override;
    KRVConversionEvaluatedCurveData(KRVConversionEvaluatedCurveData const&) = delete;
    KRVConversionEvaluatedCurveData& operator=(KRVConversionEvaluatedCurveData const&) = delete;

    errCode Degree(int& degree) const override;
    errCode GetDiscontinuityInfo(int order, int count, double* values) override;
    // This overload gives the count by reference and takes no array; the other takes the count by
    // value with the array. Neither is const, unlike Evaluate, so they can't be called through a
    // const adapter.
    errCode GetDiscontinuityInfo(int order, int& count) override;
    errCode Evaluate(double t, int derivatives, int side, int& count, double* values) const override;

private:
    KRVConversionEvaluatedCurveDataImpl* m_impl;
};

}  // namespace GVX
