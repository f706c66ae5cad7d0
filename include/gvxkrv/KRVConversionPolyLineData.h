/*
 * Serves a framework polyline to the importer as a point count and one point per index, with the
 * remaining curve questions answered by the base.
 */
#pragma once
// KRVConversionPolyLineData: a framework polyline for the importer. Implemented in import/KRVConversionPolyLineData.cpp.

#include <gvxkrv/KRVConversionData.h>

#include <gvx/IPolyLineData.h>
#include <krv/import_data.h>

namespace GVX {

class KRVConversionPolyLineDataImpl;

class GVXKRV_EXPORT KRVConversionPolyLineData : public KRVConversionCurveData<IPolyLineData, PolyLineDataInterface> {
public:
    KRVConversionPolyLineData(IPolyLineData* data, EntityDataInterface const* owner);
    // Being virtual, it lets a delete through a base pointer pass this class's true size to
    // FreeAdapterMemory, which reuses blocks by size.
    ~KRVConversionPolyLineData() override;
    KRVConversionPolyLineData(KRVConversionPolyLineData const&) = delete;
    KRVConversionPolyLineData& operator=(KRVConversionPolyLineData const&) = delete;

    errCode NumberOfPoints(int& count) const override;
    errCode Point(int i, double& x, double& y, double& z) const override;

private:
    KRVConversionPolyLineDataImpl* m_impl;
};

}  // namespace GVX
