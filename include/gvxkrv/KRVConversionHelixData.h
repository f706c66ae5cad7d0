/*
 * Gives the importer a framework helix by its centre, pitch, radial and direction triples and its
 * taper, on top of the id, colour, range and closure questions that the base classes answer.
 */
#pragma once
// KRVConversionHelixData: a framework helix for the importer. Implemented in import/KRVConversionHelixData.cpp.

#include <gvxkrv/KRVConversionData.h>

#include <gvx/IHelixData.h>
#include <krv/import_data.h>

namespace GVX {

class KRVConversionHelixDataImpl;

// The inherited ParameterRange answers unbounded_or_degenerate (2) and leaves start and end
// unwritten when the framework's interval is not finite.
class GVXKRV_EXPORT KRVConversionHelixData : public KRVConversionCurveData<IHelixData, HelixDataInterface> {
public:
    KRVConversionHelixData(IHelixData* data, EntityDataInterface const* owner);
    ~KRVConversionHelixData() override;
    KRVConversionHelixData(KRVConversionHelixData const&) = delete;
    KRVConversionHelixData& operator=(KRVConversionHelixData const&) = delete;

    errCode Center(double& x, double& y, double& z) const override;
    errCode Pitch(double& x, double& y, double& z) const override;
    errCode Radial(double& x, double& y, double& z) const override;
    errCode Direction(double& x, double& y, double& z) const override;
    errCode Taper(double& taper) const override;

private:
    KRVConversionHelixDataImpl* m_impl;
};

}  // namespace GVX
