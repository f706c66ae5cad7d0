/*
 * Lets the importer read a framework ellipse as a kernel ellipse: the base classes answer id,
 * colour, range and closure from the borrowed object, and this class adds the centre, two axes and
 * the ratio.
 */
#pragma once
// KRVConversionEllipseData: a framework ellipse for the importer. Implemented in import/KRVConversionEllipseData.cpp.

#include <gvxkrv/KRVConversionData.h>

#include <gvx/ICurveData.h>
#include <krv/import_data.h>

namespace GVX {

class KRVConversionEllipseDataImpl;

class GVXKRV_EXPORT KRVConversionEllipseData : public KRVConversionCurveData<IEllipseData, EllipseDataInterface> {
public:
    KRVConversionEllipseData(IEllipseData* data, EntityDataInterface const* owner);
    ~KRVConversionEllipseData() override;
    // A member-wise copy would leave two adapters holding the same raw m_impl pointer, so copying
    // is ruled out.
    KRVConversionEllipseData(KRVConversionEllipseData const&) = delete;
    KRVConversionEllipseData& operator=(KRVConversionEllipseData const&) = delete;

    errCode Center(double& x, double& y, double& z) const override;
    errCode CenterAxis(double& x, double& y, double& z) const override;
    errCode MajorAxis(double& x, double& y, double& z) const override;
    errCode EllipticRatio(double& ratio) const override;

private:
    KRVConversionEllipseDataImpl* m_impl;
};

}  // namespace GVX
