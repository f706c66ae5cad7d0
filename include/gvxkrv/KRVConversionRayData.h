#pragma once
// KRVConversionRayData: a framework ray for the importer (the kernel's straight interface). Implemented in import/KRVConversionRayData.cpp.

#include <gvxkrv/KRVConversionData.h>

#include <gvx/IRayData.h>
#include <krv/import_data.h>

namespace GVX {

class KRVConversionRayDataImpl;

class GVXKRV_EXPORT KRVConversionRayData : public KRVConversionCurveData<IRayData, StraightDataInterface> {
public:
    KRVConversionRayData(IRayData* data, EntityDataInterface const* owner);
    ~KRVConversionRayData() override;
    KRVConversionRayData(KRVConversionRayData const&) = delete;
    KRVConversionRayData& operator=(KRVConversionRayData const&) = delete;

    errCode StartPoint(double& x, double& y, double& z) const override;
    errCode Tangent(double& x, double& y, double& z) const override;
    // The framework's own closure, asked past any override; 5: the straight's kernel answer.
    errCode IsClosed(bool& closed) const override;
    errCode IsPeriodic(bool& periodic) const override;

private:
    KRVConversionRayDataImpl* m_impl;
};

}  // namespace GVX
