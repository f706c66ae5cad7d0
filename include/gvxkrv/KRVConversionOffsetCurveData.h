#pragma once
// KRVConversionOffsetCurveData: a framework offset curve for the importer; its base curve is a child adapter. Implemented in import/KRVConversionOffsetCurveData.cpp.

#include <gvxkrv/KRVConversionData.h>

#include <gvx/IOffsetCurveData.h>
#include <krv/import_data.h>

namespace GVX {

class KRVConversionOffsetCurveDataImpl;

class GVXKRV_EXPORT KRVConversionOffsetCurveData : public KRVConversionCurveData<IOffsetCurveData, OffsetCurveDataInterface> {
public:
    KRVConversionOffsetCurveData(IOffsetCurveData* data, EntityDataInterface const* owner);
    ~KRVConversionOffsetCurveData() override;
    KRVConversionOffsetCurveData(KRVConversionOffsetCurveData const&) = delete;
    KRVConversionOffsetCurveData& operator=(KRVConversionOffsetCurveData const&) = delete;

    // Kept after a status 0.
    errCode Curve(CurveDataInterface*& curve) const override;
    errCode OffsetDist(double& distance) const override;
    errCode PlaneNormal(double& x, double& y, double& z) const override;

private:
    KRVConversionOffsetCurveDataImpl* m_impl;
};

}  // namespace GVX
