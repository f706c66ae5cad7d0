#pragma once
// KRVCurve: a framework curve object whose geometry is a list of kernel curves, which
// it also hands out directly. The library's full implementation is ConcreteKRVCurve
// (curves/ConcreteKRVCurve.h). Implemented in curves/KRVCurve.cpp.

#include <gvxkrv/Export.h>

#include <gvx/ICurve.h>
#include <krv/containers.h>

class curve;

namespace GVX {

class GVXKRV_EXPORT KRVCurve : public ICurve {
public:
    KRVCurve();
    ~KRVCurve() override;

    // Every kernel-side curve object may be read from several threads.
    bool IsThreadSafe() const override;
    // None: the framework's own answer.
    IdSet Materials() const override;

    // The kernel curves, borrowed: the receiver neither destroys them nor uses them
    // after the object is gone.
    virtual void Curves(KRV::krv_array<curve*>& out) const = 0;
};

}  // namespace GVX
