// LightKRVCurve: kernel curves restored from a curve buffer, without framework data.
#include <gvxkrv/LightKRVCurve.h>

#include <gvxkrv/KRVCurveBuffers.h>
#include <krv/geometry.h>

namespace GVX {

LightKRVCurve::LightKRVCurve() : m_curves(std::make_unique<KRV::krv_array<curve*>>()) {}

LightKRVCurve::~LightKRVCurve() {
    for (std::size_t i = 0; i < m_curves->size(); ++i)
        if ((*m_curves)[i]) KRV::curve_xs::destroy((*m_curves)[i]).set_checked();
}

std::size_t LightKRVCurve::CurveDICount() const { return 0; }

ICurveData* LightKRVCurve::CurveDI(std::size_t) const { return nullptr; }

void LightKRVCurve::Curves(KRV::krv_array<curve*>& out) const { out = *m_curves; }

bool LightKRVCurve::RestoreKRVCurveFromBuffer(UTF8String const& buffer) {
    if (buffer.IsEmpty()) return false;
    // Buffers come from host documents: restored with the secure checks on.
    KRVCurveRestoreFromBuffer restore(buffer, false);
    if (!restore.Restored()) return false;
    restore.Curves(*m_curves);
    return true;
}

}  // namespace GVX
