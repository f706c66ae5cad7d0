// KRVCurveCurveIntUtil: the kernel curves of two kernel-side curve objects intersected
// pair by pair, kept until more derivatives are asked; KRVCurveCurveIntInfo holds one hit.
#include <gvxkrv/KRVCurveCurveIntUtil.h>

#include <gvxkrv/KRVCurve.h>

#include "curves/CurveCurveHits.h"

namespace GVX {

// Intersects the kernel curves behind two KRVCurve objects and keeps one KRVCurveCurveIntInfo for
// each reported hit. The constructor only stores the inputs; the work happens in Intersect, which
// reuses earlier hits when they carry enough derivatives. The impl owns the hits and deletes them
// before a new run and at destruction, so callers merely borrow them.
class KRVCurveCurveIntInfoData {
public:
    Position point;
    // Borrowed: the info object never destroys the kernel curve, so the pointer is useful only
    // while that curve exists.
    curve const* curve1;
    double param1;
    std::vector<Vector> on1;
    curve const* curve2;
    double param2;
    std::vector<Vector> on2;
};

// The braces fill the fields in their declared order, which differs from the parameter order here.
// Reordering the fields means reordering this list too.
KRVCurveCurveIntInfo::KRVCurveCurveIntInfo(curve const* curve1, curve const* curve2, Position const& point,
                                           double param1, double param2, std::vector<Vector> const& derivatives1,
                                           std::vector<Vector> const& derivatives2)
    : m_impl(new KRVCurveCurveIntInfoData{point, curve1, param1, derivatives1, curve2, param2, derivatives2}) {}
KRVCurveCurveIntInfo::~KRVCurveCurveIntInfo() = default;
Position const& KRVCurveCurveIntInfo::Intersection() const { return m_impl->point; }
curve const* KRVCurveCurveIntInfo::KRVCurve1() const { return m_impl->curve1; }
curve const* KRVCurveCurveIntInfo::KRVCurve2() const { return m_impl->curve2; }
double KRVCurveCurveIntInfo::IntParamOnCurve1() const { return m_impl->param1; }
double KRVCurveCurveIntInfo::IntParamOnCurve2() const { return m_impl->param2; }
std::vector<Vector> const& KRVCurveCurveIntInfo::DerivativesOnCurve1() const { return m_impl->on1; }
std::vector<Vector> const& KRVCurveCurveIntInfo::DerivativesOnCurve2() const { return m_impl->on2; }

namespace {
// IntersectCurvePair is shared with KRVCurveCurveIntersectionUtil, so each caller supplies
// messages under its own name.
constexpr CurveCurveHitTexts kTexts{"KRVCurveCurveIntImpl::Intersection ZKI_ICC::compute failed.",
                                    "KRVCurveCurveIntImpl::AddIntersections failed to compute derivatives on curve 1.",
                                    "KRVCurveCurveIntImpl::AddIntersections failed to compute derivatives on curve 2."};
}  // namespace

class KRVCurveCurveIntImpl {
public:
    ~KRVCurveCurveIntImpl() { Clear(); }
    // The vector holds plain owning pointers, so each must be deleted before the list is emptied.
    // Emptying it makes a second call harmless.
    void Clear() {
        for (KRVCurveCurveIntInfo const* r : results) delete r;
        results.clear();
    }

    EventManager const* eventManager = nullptr;
    double tolerance = 0.0;
    KRVCurve const* first = nullptr;
    KRVCurve const* second = nullptr;
    // The derivative count of the last run, which Intersect compares with the new request.
    std::size_t derivatives = 0;
    std::vector<KRVCurveCurveIntInfo const*> results;
};

KRVCurveCurveIntUtil::KRVCurveCurveIntUtil(KRVCurve const* first, KRVCurve const* second,
                                           EventManager const* eventManager, double tolerance)
    : m_impl(std::make_unique<KRVCurveCurveIntImpl>()) {
    m_impl->eventManager = eventManager;
    m_impl->tolerance = tolerance;
    m_impl->first = first;
    m_impl->second = second;
}

KRVCurveCurveIntUtil::~KRVCurveCurveIntUtil() = default;

std::vector<KRVCurveCurveIntInfo const*> const& KRVCurveCurveIntUtil::Intersect(std::size_t derivatives) {
    KRVCurveCurveIntImpl& d = *m_impl;
    // After a run with 2 derivatives that found hits, a request for 1 returns the same list, whose
    // hits came from the larger request, while a request for 3 computes again. An empty list is
    // not treated as a stored answer, so a pair without hits is computed on each call.
    if (!d.results.empty() && d.derivatives >= derivatives) return d.results;
    // From here on, hit pointers from earlier calls are dangling, although the returned reference
    // still names the same vector.
    d.Clear();
    d.derivatives = derivatives;
    // With either curve missing, the answer is an empty list and not an error.
    if (!d.first || !d.second) return d.results;
    KRV::krv_array<curve*> curves1;
    KRV::krv_array<curve*> curves2;
    d.first->Curves(curves1);
    d.second->Curves(curves2);
    // Each curve of the first object meets each of the second, so 2 curves against 3 make 6 calls.
    for (curve* a : curves1)
        for (curve* b : curves2)
            IntersectCurvePair(a, b, d.tolerance, derivatives, d.eventManager, kTexts,
                               [&](KRV::curve_curve_int const& hit, std::vector<Vector>&& on1,
                                   std::vector<Vector>&& on2) {
                                   Position const at(hit.point.x(), hit.point.y(), hit.point.z());
                                   // The hit records which pair of curves it came from, because
                                   // the parameters mean nothing without their curve.
                                   d.results.push_back(
                                       new KRVCurveCurveIntInfo(a, b, at, hit.param1, hit.param2, on1, on2));
                               });
    return d.results;
}

}  // namespace GVX
