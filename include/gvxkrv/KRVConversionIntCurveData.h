#pragma once
// KRVConversionIntCurveData: a framework intersection curve for the importer (its
// model-space curve, p-curves and owning surfaces as child adapters); p-curves on a
// sphere or torus face go through an AnalyticTransformedCrvData. Implemented in
// import/KRVConversionIntCurveData.cpp.

#include <gvxkrv/KRVConversionData.h>

#include <gvx/ICurveData.h>
#include <krv/import_data.h>

namespace GVX {

class ISphereData;
class ISurfaceData;
class KRVConversionIntCurveDataImpl;

class GVXKRV_EXPORT KRVConversionIntCurveData : public KRVConversionCurveData<IIntCurveData, IntCurveDataInterface> {
public:
    KRVConversionIntCurveData(IIntCurveData* data, EntityDataInterface const* owner);
    // Deletes the p-curve wrappers: the transformed-curve children made over them must not
    // be used after this adapter is gone.
    ~KRVConversionIntCurveData() override;
    KRVConversionIntCurveData(KRVConversionIntCurveData const&) = delete;
    KRVConversionIntCurveData& operator=(KRVConversionIntCurveData const&) = delete;

    errCode ModelSpaceCurve(CurveDataInterface*& curve) const override;
    errCode ParameterSpaceCurves(CurveDataInterface*& first, CurveDataInterface*& second) const override;
    unsigned long getFirstOwningSurfaceId() const override;
    unsigned long getSecondOwningSurfaceId() const override;
    // Default on 5: IntCurveDataInterface::getFirstOwningSurface (and Second).
    errCode getFirstOwningSurface(SurfaceDataInterface*& surface) const override;
    errCode getSecondOwningSurface(SurfaceDataInterface*& surface) const override;
    errCode ParameterSpaceCurvesReversed(bool& first, bool& second) const override;

    // The base-surface test: true when the owning face's surface is a sphere or torus.
    // `surface` is left alone without an owning face, nulled without a body adapter, else
    // the face's surface; answered, swap and rightHanded as the test found them.
    bool IsBaseSurfaceAnalytical(ISurfaceData*& surface, bool& answered, bool& swap, bool& rightHanded) const;
    // The owning face's surface when it is a sphere, else null.
    ISphereData* IsBaseSurfaceSphere() const;

private:
    KRVConversionIntCurveDataImpl* m_impl;
};

}  // namespace GVX
