#pragma once
// LightKRVCurve: a kernel-side curve object holding only kernel curves restored from a
// curve buffer; the host derives from it for the id, label and tolerances.
// Implemented in curves/LightKRVCurve.cpp.

#include <gvxkrv/Export.h>
#include <gvxkrv/KRVCurve.h>

#include <memory>

#include <gvx/String.h>

namespace GVX {

class GVXKRV_EXPORT LightKRVCurve : public KRVCurve {
public:
    LightKRVCurve();
    // Destroys the held kernel curves.
    ~LightKRVCurve() override;

    // No framework curve data.
    std::size_t CurveDICount() const override;
    ICurveData* CurveDI(std::size_t i) const override;
    // The held curves, borrowed.
    void Curves(KRV::krv_array<curve*>& out) const override;

    // Replaces the held curves with those of a buffer from KRVCurveSaveToBuffer (the old
    // ones are not destroyed). False for an empty buffer or one that cannot be restored
    // (nothing changes then); true for a valid buffer without curves.
    bool RestoreKRVCurveFromBuffer(UTF8String const& buffer);

private:
    std::unique_ptr<KRV::krv_array<curve*>> m_curves;
};

}  // namespace GVX
