#pragma once
// KRVCurveSaveToBuffer and KRVCurveRestoreFromBuffer: the kernel curves of a KRVCurve to
// and from bytes in memory, saved as edges. Implemented in kernel/KRVCurveBuffers.cpp.

#include <gvxkrv/Export.h>

#include <memory>

#include <gvx/String.h>
#include <gvx/Units.h>
#include <krv/containers.h>

class curve;

namespace GVX {

class KRVCurve;
class KRVCurveSaveToBufferImpl;
class KRVCurveRestoreFromBufferImpl;

// Saves at once. A curve that cannot become an edge is left out and reported to the
// assertion hook; a failed save leaves the buffer empty.
class GVXKRV_EXPORT KRVCurveSaveToBuffer {
public:
    KRVCurveSaveToBuffer(KRVCurve const* curve, int major, int minor);
    KRVCurveSaveToBuffer(KRVCurve const* curve, UnitTypeEnum unit, int major, int minor);
    ~KRVCurveSaveToBuffer();
    KRVCurveSaveToBuffer(KRVCurveSaveToBuffer const&) = delete;
    KRVCurveSaveToBuffer& operator=(KRVCurveSaveToBuffer const&) = delete;

    UTF8String Buffer() const;

private:
    std::unique_ptr<KRVCurveSaveToBufferImpl> m_impl;
};

// Restores at once; a failed restore gives no curves.
class GVXKRV_EXPORT KRVCurveRestoreFromBuffer {
public:
    KRVCurveRestoreFromBuffer(UTF8String const& data, bool allowInsecure);
    ~KRVCurveRestoreFromBuffer();
    KRVCurveRestoreFromBuffer(KRVCurveRestoreFromBuffer const&) = delete;
    KRVCurveRestoreFromBuffer& operator=(KRVCurveRestoreFromBuffer const&) = delete;

    // Whether the data was restored (true for valid data without edges).
    bool Restored() const;
    // Moves the restored curves to out (the receiver destroys them with
    // KRV::curve_xs::destroy); a second call gives none.
    void Curves(KRV::krv_array<curve*>& out);

private:
    std::unique_ptr<KRVCurveRestoreFromBufferImpl> m_impl;
};

}  // namespace GVX
