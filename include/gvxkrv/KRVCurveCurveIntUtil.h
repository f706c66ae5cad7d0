#pragma once
// KRVCurveCurveIntInfo and KRVCurveCurveIntUtil: the intersections of two kernel-side
// curve objects with the kernel curves, parameters and derivatives at each hit.
// Implemented in curves/KRVCurveCurveIntUtil.cpp.

#include <gvxkrv/Export.h>

#include <gvx/Vector.h>

#include <cstddef>
#include <memory>
#include <vector>

class curve;

namespace GVX {

class EventManager;
class KRVCurve;
class KRVCurveCurveIntImpl;
class KRVCurveCurveIntInfoData;

// One hit: its position, and on each side the kernel curve (borrowed from its curve
// object), the parameter there and the derivatives (up to 3).
class GVXKRV_EXPORT KRVCurveCurveIntInfo {
public:
    KRVCurveCurveIntInfo(curve const* curve1, curve const* curve2, Position const& point, double param1,
                         double param2, std::vector<Vector> const& derivatives1,
                         std::vector<Vector> const& derivatives2);
    ~KRVCurveCurveIntInfo();
    KRVCurveCurveIntInfo(KRVCurveCurveIntInfo const&) = delete;
    KRVCurveCurveIntInfo& operator=(KRVCurveCurveIntInfo const&) = delete;

    Position const& Intersection() const;
    curve const* KRVCurve1() const;
    curve const* KRVCurve2() const;
    double IntParamOnCurve1() const;
    double IntParamOnCurve2() const;
    std::vector<Vector> const& DerivativesOnCurve1() const;
    std::vector<Vector> const& DerivativesOnCurve2() const;

private:
    std::unique_ptr<KRVCurveCurveIntInfoData> m_impl;
};

class GVXKRV_EXPORT KRVCurveCurveIntUtil {
public:
    // Both curve objects are borrowed; failures are posted to `eventManager` (may be null).
    KRVCurveCurveIntUtil(KRVCurve const* first, KRVCurve const* second, EventManager const* eventManager,
                         double tolerance);
    ~KRVCurveCurveIntUtil();
    KRVCurveCurveIntUtil(KRVCurveCurveIntUtil const&) = delete;
    KRVCurveCurveIntUtil& operator=(KRVCurveCurveIntUtil const&) = delete;

    // The hits with `derivatives` derivatives asked (at most 3 made). A non-empty list
    // made with at least that many is answered again; otherwise it is recomputed and the
    // earlier results are deleted.
    std::vector<KRVCurveCurveIntInfo const*> const& Intersect(std::size_t derivatives);

private:
    std::unique_ptr<KRVCurveCurveIntImpl> m_impl;
};

}  // namespace GVX
