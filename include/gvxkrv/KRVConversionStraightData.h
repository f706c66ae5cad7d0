#pragma once
// KRVConversionStraightData: a framework line for the importer (the kernel's straight interface). Implemented in import/KRVConversionStraightData.cpp.

#include <gvxkrv/KRVConversionData.h>

#include <gvx/ICurveData.h>
#include <krv/import_data.h>

namespace GVX {

class GVXKRV_EXPORT KRVConversionStraightData : public KRVConversionCurveData<IStraightData, StraightDataInterface> {
public:
    KRVConversionStraightData(IStraightData* data, EntityDataInterface const* owner);
    ~KRVConversionStraightData() override;
    KRVConversionStraightData(KRVConversionStraightData const&) = delete;
    KRVConversionStraightData& operator=(KRVConversionStraightData const&) = delete;

    errCode StartPoint(double& x, double& y, double& z) const override;
    errCode Tangent(double& x, double& y, double& z) const override;
    // The framework's own closure, asked past any override; 5: the straight's kernel answer.
    errCode IsClosed(bool& closed) const override;
    errCode IsPeriodic(bool& periodic) const override;
};

}  // namespace GVX
