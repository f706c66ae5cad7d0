#pragma once
// KRVConversionCompositeCurveData: a framework composite curve for the importer; components are child adapters made on request. Implemented in import/KRVConversionCompositeCurveData.cpp.

#include <gvxkrv/KRVConversionData.h>

#include <gvx/ICompositeCurveData.h>
#include <krv/import_data.h>

namespace GVX {

class KRVConversionCompositeCurveDataImpl;

class GVXKRV_EXPORT KRVConversionCompositeCurveData : public KRVConversionCurveData<ICompositeCurveData, CompositeCurveDataInterface> {
public:
    KRVConversionCompositeCurveData(ICompositeCurveData* data, EntityDataInterface const* owner);
    ~KRVConversionCompositeCurveData() override;
    KRVConversionCompositeCurveData(KRVConversionCompositeCurveData const&) = delete;
    KRVConversionCompositeCurveData& operator=(KRVConversionCompositeCurveData const&) = delete;

    errCode NumComponents(int& count) const override;
    // Kept per index after a status 0.
    errCode ComponentCurve(int i, CurveDataInterface*& curve) const override;
    errCode ComponentNegated(int i, bool& negated) const override;
    errCode ComponentRange(int i, double& start, double& end) const override;
    // Default on 5: CompositeCurveDataInterface::TransitionContinuity.
    errCode TransitionContinuity(int i, int& continuity) const override;

private:
    KRVConversionCompositeCurveDataImpl* m_impl;
};

}  // namespace GVX
