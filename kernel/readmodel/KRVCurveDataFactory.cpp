// KRVCurveDataFactory::Make (the curve adapter for a kernel curve), CurveDataHolder and
// the owner-chain searches FindOwnerBodyData and FindOwnerEdgeData.
#include <gvxkrv/KRVBodyData.h>
#include <gvxkrv/KRVCurveData.h>
#include <gvxkrv/KRVEdgeData.h>

#include <algorithm>

namespace GVX {

namespace {
template <class Wanted>
Wanted const* FindOwner(IBaseData const* data) {
    for (IBaseData const* at = data; at; at = at->Owner())
        if (auto const* found = dynamic_cast<Wanted const*>(at)) return found;
    return nullptr;
}

// The approximation tolerance: the body's linear tolerance kept within [1e-6, 0.001].
double ApproximationTolerance(IBaseData const* owner) {
    double tolerance = 0.001;
    if (owner)
        if (KRVBodyData const* body = FindOwnerBodyData(owner)) tolerance = body->LinearTolerance();
    return std::min(0.001, std::max(1e-6, tolerance));
}
}  // namespace

KRVBodyData const* FindOwnerBodyData(IBaseData const* data) { return FindOwner<KRVBodyData>(data); }
KRVEdgeData const* FindOwnerEdgeData(IBaseData const* data) { return FindOwner<KRVEdgeData>(data); }

ICurveData* KRVCurveDataFactory::Make(curve const* c, IBaseData const* owner) {
    if (!c) return nullptr;
    switch (KRV::curve_const_xs(c).get_type()) {
        case KRV::curve_straight: return new KRVStraightData(c, owner);
        case KRV::curve_ellipse: return new KRVEllipseData(c, owner);
        default: break;
    }
    // Only the B-spline counts, not the outcome; a second try at the kernel's default.
    bs3_curve_def* bspline = nullptr;
    double achieved = 0.0;
    ZKI_APPROX_CURVE first(c);
    first.set_tolerance(ApproximationTolerance(owner));
    first.get_approx(bspline, achieved).set_checked();
    if (!bspline) ZKI_APPROX_CURVE(c).get_approx(bspline, achieved).set_checked();
    if (!bspline) return nullptr;
    return new KRVNurbsCurveData(bspline, owner);
}

CurveDataHolder::~CurveDataHolder() {
    delete m_data;
    if (m_curve) KRV::curve_xs::destroy(m_curve).set_checked();
}

}  // namespace GVX
