// OwnedKernelCurve: copies, release, range and transform of an owned kernel curve.
#include "curves/OwnedKernelCurve.h"

#include <gvxkrv/KRVUtil.h>
#include <krv/curve_transform.h>

#include "kernel/KRVAssertionHook.h"

namespace GVX {

OwnedKernelCurve::OwnedKernelCurve(OwnedKernelCurve const& other)
    : m_curve(other.m_curve ? KRV::curve_const_xs(other.m_curve).make_copy() : nullptr) {}

OwnedKernelCurve& OwnedKernelCurve::operator=(OwnedKernelCurve const& other) {
    // The copy is made before Reset destroys the held curve. The self test spares a needless copy
    // and keeps pointers from get() valid.
    if (this != &other) Reset(other.m_curve ? KRV::curve_const_xs(other.m_curve).make_copy() : nullptr);
    return *this;
}

OwnedKernelCurve::~OwnedKernelCurve() { Reset(); }

void OwnedKernelCurve::Reset(curve* owned) {
    // `owned` must not be the curve already held, which would be destroyed here and then kept.
    if (m_curve) KRV::curve_xs::destroy(m_curve).set_checked();
    m_curve = owned;
}

bool OwnedKernelCurve::FiniteRange(double& t0, double& t1) const {
    if (!m_curve) return false;
    KRV::interval range = KRV::curve_const_xs(m_curve).param_range();
    // On false, t0 and t1 keep the caller's values.
    if (!range.finite()) return false;
    t0 = range.start_pt();
    t1 = range.end_pt();
    return true;
}

KRV::position OwnedKernelCurve::PointAt(double t) const {
    KRV::position p;
    KRV::curve_const_xs(m_curve).evaluate(t, p);
    return p;
}

void OwnedKernelCurve::ApplyTransform(Matrix3d const& m) {
    if (!m_curve) return;
    KRV::transf t;
    KRVUtil::KRVTransf(m, t);
    // Without shear the curve object stays the same, so pointers from get() remain valid; the
    // branch below replaces it.
    if (!t.shear()) {
        KRV::curve_xs xs(m_curve);
        xs *= t;
        return;
    }
    curve* moved = nullptr;
    ZKI_MAKE_CURVE::transform(m_curve, t, moved).set_checked();
    // The old curve is destroyed only once its replacement exists.
    if (moved)
        Reset(moved);
    else
        RunAssertionHook("GVXCurve::ApplyTransform: the kernel made no transformed curve.");
}

}  // namespace GVX
