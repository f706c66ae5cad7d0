/*
 * Presents one framework conic through the kernel's conic interface, so the importer can ask for
 * its kind, placement, end points and tangents one question at a time. Id, colour, parameter range
 * and closure come from the KRVConversionCurveData base; the declarations here add the conic's own
 * questions. The base holds the framework object by a borrowed pointer, so that object must
 * outlive the adapter.
 */
#pragma once
// KRVConversionConicCurveData: a framework conic for the importer. Implemented in import/KRVConversionConicCurveData.cpp.

#include <gvxkrv/KRVConversionData.h>

#include <gvx/IConicData.h>
#include <krv/import_data.h>

namespace GVX {

class KRVConversionConicCurveDataImpl;

class GVXKRV_EXPORT KRVConversionConicCurveData : public KRVConversionCurveData<IConicData, ConicDataInterface> {
public:
    // The owner must be completely constructed, because the base constructor asks it for the
    // parent resource manager.
    KRVConversionConicCurveData(IConicData* data, EntityDataInterface const* owner);
    ~KRVConversionConicCurveData() override;
    KRVConversionConicCurveData(KRVConversionConicCurveData const&) = delete;
    KRVConversionConicCurveData& operator=(KRVConversionConicCurveData const&) = delete;

    errCode ConicType(ConicDataInterface::conicType& type) const override;
    errCode Center(double& x, double& y, double& z) const override;
    errCode CenterAxis(double& x, double& y, double& z) const override;
    errCode MajorAxis(double& x, double& y, double& z) const override;
    errCode EllipticRatio(double& ratio) const override;
    errCode StartPt(double& x, double& y, double& z) const override;
    errCode EndPt(double& x, double& y, double& z) const override;
    errCode StartTgt(double& x, double& y, double& z) const override;
    errCode EndTgt(double& x, double& y, double& z) const override;
    errCode PtOnConic(double& x, double& y, double& z) const override;

private:
    KRVConversionConicCurveDataImpl* m_impl;
};

}  // namespace GVX
