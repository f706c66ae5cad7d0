#pragma once
// KRVCurveCurveIntersection and KRVCurveCurveIntersectionUtil: the intersections of two
// framework curve objects with the derivatives of both curves at each hit.
// Implemented in curves/KRVCurveCurveIntersectionUtil.cpp.

#include <gvxkrv/Export.h>

#include <gvx/Vector.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace GVX {

class EventManager;
class ICurve;
class KRVCurveCurveIntersectionImpl;
class KRVCurveCurveIntersectionData;

// One hit: its position and the derivatives (up to 3) of each curve there.
class GVXKRV_EXPORT KRVCurveCurveIntersection {
public:
    KRVCurveCurveIntersection(Position const& point, std::vector<Vector> const& derivatives1,
                              std::vector<Vector> const& derivatives2);
    ~KRVCurveCurveIntersection();
    KRVCurveCurveIntersection(KRVCurveCurveIntersection const&) = delete;
    KRVCurveCurveIntersection& operator=(KRVCurveCurveIntersection const&) = delete;

    Position const& Intersection() const;
    std::vector<Vector> const& DerivativesOnCurve1() const;
    std::vector<Vector> const& DerivativesOnCurve2() const;

private:
    std::unique_ptr<KRVCurveCurveIntersectionData> m_impl;
};

class GVXKRV_EXPORT KRVCurveCurveIntersectionUtil {
public:
    // Kernel failures are posted to `eventManager` (may be null); hits are points of the
    // two curves closer than `tolerance`.
    KRVCurveCurveIntersectionUtil(EventManager const* eventManager, double tolerance);
    ~KRVCurveCurveIntersectionUtil();
    KRVCurveCurveIntersectionUtil(KRVCurveCurveIntersectionUtil const&) = delete;
    KRVCurveCurveIntersectionUtil& operator=(KRVCurveCurveIntersectionUtil const&) = delete;

    // Every hit of every kernel curve of `first` with every kernel curve of `second`,
    // with `derivatives` derivatives asked of each curve (at most 3 are made). The
    // results belong to the utility and die at the next call. The kernel curves of each
    // curve object are converted once and kept for the utility's life. The bool is
    // always false: test the list.
    std::pair<std::vector<KRVCurveCurveIntersection const*>, bool> Intersection(ICurve const* first,
                                                                                ICurve const* second,
                                                                                std::size_t derivatives);

private:
    std::unique_ptr<KRVCurveCurveIntersectionImpl> m_impl;
};

}  // namespace GVX
