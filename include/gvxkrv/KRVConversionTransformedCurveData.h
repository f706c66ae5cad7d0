#pragma once
// KRVConversionTransformedCurveData: a framework transformed curve for the importer; its curve is a child adapter. Implemented in import/KRVConversionTransformedCurveData.cpp.

#include <gvxkrv/KRVConversionData.h>

#include <gvx/ITransformedCurveData.h>
#include <krv/import_data.h>

namespace GVX {

class KRVConversionTransformedCurveDataImpl;

class GVXKRV_EXPORT KRVConversionTransformedCurveData : public KRVConversionCurveData<ITransformedCurveData, TransformedCurveDataInterface> {
public:
    KRVConversionTransformedCurveData(ITransformedCurveData* data, EntityDataInterface const* owner);
    ~KRVConversionTransformedCurveData() override;
    KRVConversionTransformedCurveData(KRVConversionTransformedCurveData const&) = delete;
    KRVConversionTransformedCurveData& operator=(KRVConversionTransformedCurveData const&) = delete;

    // Kept after a status 0.
    errCode Curve(CurveDataInterface*& curve) const override;
    // Written only on status 0.
    errCode Transform(KRV::transf& transform) const override;

private:
    KRVConversionTransformedCurveDataImpl* m_impl;
};

}  // namespace GVX
