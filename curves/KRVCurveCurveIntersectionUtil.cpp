// KRVCurveCurveIntersectionUtil: framework curve objects converted once into kernel
// curves, intersected pair by pair; KRVCurveCurveIntersection holds one hit.
#include <gvxkrv/KRVCurveCurveIntersectionUtil.h>

#include <gvxkrv/KRVProfileDataUtil.h>

#include <gvx/ICurve.h>
#include <gvx/ICurveData.h>
#include <krv/geometry.h>
#include <krv/import.h>

#include <map>
#include <string>

#include "curves/CurveCurveHits.h"
#include "kernel/KRVWarnings.h"

namespace GVX {

// Converts framework curves into kernel curves, intersects them pair by pair and collects the
// hits. KernelCurves converts an object on first use and caches the outcome for the life of the
// utility, so later changes to that object are not picked up. Intersection drops the previous
// hits, fetches both curve sets and fills the list again. The impl owns both the cached kernel
// curves and the hits.
class KRVCurveCurveIntersectionData {
public:
    Position point;
    std::vector<Vector> on1;
    std::vector<Vector> on2;
};

KRVCurveCurveIntersection::KRVCurveCurveIntersection(Position const& point, std::vector<Vector> const& derivatives1,
                                                     std::vector<Vector> const& derivatives2)
    : m_impl(new KRVCurveCurveIntersectionData{point, derivatives1, derivatives2}) {}
KRVCurveCurveIntersection::~KRVCurveCurveIntersection() = default;
Position const& KRVCurveCurveIntersection::Intersection() const { return m_impl->point; }
std::vector<Vector> const& KRVCurveCurveIntersection::DerivativesOnCurve1() const { return m_impl->on1; }
std::vector<Vector> const& KRVCurveCurveIntersection::DerivativesOnCurve2() const { return m_impl->on2; }

namespace {
constexpr CurveCurveHitTexts kTexts{
    "KRVCurveCurveIntersectionImpl::Intersection ZKI_ICC::compute failed.",
    "KRVCurveCurveIntersectionImpl::AddIntersections failed to compute derivatives on curve 1.",
    "KRVCurveCurveIntersectionImpl::AddIntersections failed to compute derivatives on curve 2."};
}  // namespace

class KRVCurveCurveIntersectionImpl {
public:
    KRVCurveCurveIntersectionImpl(EventManager const* manager, double tolerance) : eventManager(manager) {
        // Kept in the import settings so that conversion and intersection work with one tolerance;
        // Intersection reads it back from there.
        settings.set_point_tol(tolerance);
    }
    // Deletes the hits and then destroys the cached kernel curves, which were made for this cache
    // and have no other owner here.
    ~KRVCurveCurveIntersectionImpl() {
        ClearResults();
        for (auto& entry : cache)
            for (curve* c : entry.second) KRV::curve_xs::destroy(c).set_checked();
    }

    void ClearResults() {
        for (KRVCurveCurveIntersection const* r : results) delete r;
        results.clear();
    }
    KRV::krv_array<curve*> const* KernelCurves(ICurve const* object);

    // Keyed on the object as well as its id: two objects sharing an id (or both without
    // one) must not share geometry.
    using Key = std::pair<ICurve const*, std::string>;

    EventManager const* eventManager;
    // Intersection holds a pointer to the first object's array while the second is being
    // converted. A std::map does not move its entries on insertion, so that pointer stays good; a
    // container that relocates its elements would break it.
    std::map<Key, KRV::krv_array<curve*>> cache;
    Import::ImportSettings settings;
    std::vector<KRVCurveCurveIntersection const*> results;
};

// A null object gives null, while an object that yields no curves gives a pointer to an empty
// array. Intersection stops early only on null.
KRV::krv_array<curve*> const* KRVCurveCurveIntersectionImpl::KernelCurves(ICurve const* object) {
    if (!object) return nullptr;
    Key key(object, object->Id().Str());
    auto found = cache.find(key);
    // Arrays left empty or incomplete by failed conversions are found here as well, so the
    // conversion is not tried again and its warning is not repeated.
    if (found != cache.end()) return &found->second;
    KRV::krv_array<curve*> curves;
    for (std::size_t i = 0; i < object->CurveDICount(); ++i) {
        ICurveData const* data = object->CurveDI(i);
        if (!data) continue;
        // Collected apart from curves, so only the output of a successful conversion is added.
        KRV::krv_array<curve*> made;
        if (KRVProfileDataUtil::ConvertCurveDataToKRVCurve(data, eventManager, settings, made)) {
            for (curve* c : made) curves.push_back(c);
        } else {
            // One failure does not end the loop: if the second of three data fails, the curves of
            // the first and third are still used.
            ReportWarning("Failed to convert curve data interface to KRV curves", eventManager, kComponentRoleWriter);
        }
    }
    // The lookup above missed, so emplace inserts a new entry, and the address returned is that of
    // the array inside the map.
    return &cache.emplace(key, std::move(curves)).first->second;
}

KRVCurveCurveIntersectionUtil::KRVCurveCurveIntersectionUtil(EventManager const* eventManager, double tolerance)
    : m_impl(std::make_unique<KRVCurveCurveIntersectionImpl>(eventManager, tolerance)) {}

KRVCurveCurveIntersectionUtil::~KRVCurveCurveIntersectionUtil() = default;

std::pair<std::vector<KRVCurveCurveIntersection const*>, bool> KRVCurveCurveIntersectionUtil::Intersection(
    ICurve const* first, ICurve const* second, std::size_t derivatives) {
    // Done before the null test below, so hits from the previous call are gone even when this call
    // returns early.
    m_impl->ClearResults();
    std::pair<std::vector<KRVCurveCurveIntersection const*>, bool> answer({}, false);
    KRV::krv_array<curve*> const* curves1 = m_impl->KernelCurves(first);
    KRV::krv_array<curve*> const* curves2 = m_impl->KernelCurves(second);
    if (!curves1 || !curves2) return answer;
    auto& results = m_impl->results;
    auto sink = [&results](KRV::curve_curve_int const& hit, std::vector<Vector>&& on1, std::vector<Vector>&& on2) {
        Position const at(hit.point.x(), hit.point.y(), hit.point.z());
        results.push_back(new KRVCurveCurveIntersection(at, on1, on2));
    };
    double const tolerance = m_impl->settings.get_point_tol();
    // Passing the same object twice uses one cached array for both sides: with 2 curves that makes
    // 4 pairs, including each curve against itself.
    for (curve* a : *curves1)
        for (curve* b : *curves2) IntersectCurvePair(a, b, tolerance, derivatives, m_impl->eventManager, kTexts, sink);
    // Copies the pointers, not the hits. The caller must not delete them and may use them only
    // until the next call or the end of the utility.
    answer.first = results;
    return answer;
}

}  // namespace GVX
