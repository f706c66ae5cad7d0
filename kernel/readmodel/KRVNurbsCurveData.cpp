// KRVNurbsCurveData and KRVNurbsPSCurveData: 3-D and 2-D kernel B-splines as framework
// NURBS curve data, with their control points, knots and weights cached.
#include <gvxkrv/KRVCurveData.h>

#include <krv/containers.h>

#include "kernel/readmodel/KRVCurveDataCommon.h"

namespace GVX {

namespace {
// Fills the three caches from a B-spline accessor (the kernel's array allocator).
template <class XS, class Point>
void Fill(XS const& xs, Point*& points, double*& weights, double*& knots) {
    // The pointers are assigned only where there is data, so they must be null on entry or an old
    // address would survive.
    int n = xs.num_control_points();
    if (n >= 1) {
        points = KRV::krv_alloc_array<Point>(static_cast<std::size_t>(n));
        // If allocation fails the pointer stays null, which CachedPoint turns into kDataFailure.
        if (points) xs.control_points(points);
        // A non-rational curve gets no weight array; CachedPoint then reports a weight of 1 for
        // its points.
        if (xs.rational()) {
            weights = KRV::krv_alloc_array<double>(static_cast<std::size_t>(n));
            if (weights) xs.weights(weights);
        }
    }
    // Knots are filled independently of the control points, so a curve lacking one can still serve
    // the other.
    int k = xs.num_knots();
    if (k > 0) {
        knots = KRV::krv_alloc_array<double>(static_cast<std::size_t>(k));
        if (knots) xs.knots(knots);
    }
}

// The pointers come in by reference so they can be nulled after release. That makes a following
// Fill start clean: when it skips the weights, for example, no freed array is left behind.
template <class Point>
void Free(Point*& points, double*& weights, double*& knots) {
    // Pairs with krv_alloc_array in Fill; memory from the kernel's array allocator must not go to
    // delete.
    KRV::krv_free_array(points);
    KRV::krv_free_array(weights);
    KRV::krv_free_array(knots);
    points = nullptr;
    weights = nullptr;
    knots = nullptr;
}

template <class XS>
DataReturnCodeEnum CachedKnot(XS const& xs, double const* knots, int i, double& value) {
    // The bound is read from the live curve while the value comes from the cache, so the two must
    // describe the same state. With 8 knots, indices 0 to 7 are valid and 8 fails, leaving value
    // untouched.
    if (i < 0 || i >= xs.num_knots() || !knots) return kDataFailure;
    value = knots[i];
    return kDataSuccess;
}

// x, y, z of the point; w 1, replaced by the cached weight when there is one.
template <class XS, class Point, class Coordinates>
DataReturnCodeEnum CachedPoint(XS const& xs, Point const* points, double const* weights, int i, double& x, double& y,
                               double& z, double& w, Coordinates coordinates) {
    if (i < 0 || i >= xs.num_control_points() || !points) return kDataFailure;
    // The caller supplies the conversion, which lets 3-D positions and 2-D parameter points share
    // this one bounds check and weight rule.
    coordinates(points[i], x, y, z);
    w = weights ? weights[i] : 1.0;
    return kDataSuccess;
}

template <class XS>
DataReturnCodeEnum Counts(XS const& xs, int which, int& out) {
    // Selector: 0 gives the degree, 1 the knot count, any other value the control point count.
    out = which == 0 ? xs.degree() : which == 1 ? xs.num_knots() : xs.num_control_points();
    return kDataSuccess;
}
}  // namespace

// ---- 3-D ------------------------------------------------------------------------------

KRVNurbsCurveData::KRVNurbsCurveData(bs3_curve_def* bspline, IBaseData const* owner) : KRVCurveData(bspline, owner) {
    FillCaches();
}

// Destroys the B-spline behind m_xs as well as the caches, so whoever passed the curve in must not
// go on using it once this adapter is gone.
KRVNurbsCurveData::~KRVNurbsCurveData() {
    FreeCaches();
    m_xs.destroy();
}

void KRVNurbsCurveData::FillCaches() { Fill(m_xs, m_points, m_weights, m_knots); }
void KRVNurbsCurveData::FreeCaches() { Free(m_points, m_weights, m_knots); }

DataReturnCodeEnum KRVNurbsCurveData::Degree(int& degree) const { return Counts(m_xs, 0, degree); }
DataReturnCodeEnum KRVNurbsCurveData::NumberOfKnots(int& count) const { return Counts(m_xs, 1, count); }
DataReturnCodeEnum KRVNurbsCurveData::NumberOfControlPts(int& count) const { return Counts(m_xs, 2, count); }
DataReturnCodeEnum KRVNurbsCurveData::IsRational(bool& rational) const {
    rational = m_xs.rational();
    return kDataSuccess;
}
DataReturnCodeEnum KRVNurbsCurveData::Knot(int i, double& value) const { return CachedKnot(m_xs, m_knots, i, value); }
DataReturnCodeEnum KRVNurbsCurveData::ControlPoint(int i, double& x, double& y, double& z, double& w) const {
    return CachedPoint(m_xs, m_points, m_weights, i, x, y, z, w,
                       [](KRV::position const& p, double& px, double& py, double& pz) { readmodel::Write(p, px, py, pz); });
}
DataReturnCodeEnum KRVNurbsCurveData::KnotTolerance(double& tolerance) const {
    tolerance = 0.0;
    return kDataSuccess;
}

// Reverses the curve at most once: a second call succeeds without turning it back, so this is not
// a toggle.
DataReturnCodeEnum KRVNurbsCurveData::Negate_ex() {
    if (IsNegated_ex()) return kDataSuccess;
    m_xs.negate();
    m_negated = true;
    // Reversal changes the order of points and weights and the knot values, so the old arrays no
    // longer match m_xs. They are released before refilling, since Fill overwrites the pointers
    // and would leak them.
    FreeCaches();
    FillCaches();
    return kDataSuccess;
}

bool KRVNurbsCurveData::IsNegated_ex() const { return m_negated; }

// Evaluated on the live curve and not taken from the caches, so after Negate_ex the start is the
// former end.
DataReturnCodeEnum KRVNurbsCurveData::CurveEndPoint(bool atStart, double& x, double& y, double& z) const {
    return readmodel::RangeEndPoint(m_xs, atStart, x, y, z);
}
DataReturnCodeEnum KRVNurbsCurveData::StartPoint_ex(double& x, double& y, double& z) const {
    return CurveEndPoint(true, x, y, z);
}
DataReturnCodeEnum KRVNurbsCurveData::EndPoint_ex(double& x, double& y, double& z) const {
    return CurveEndPoint(false, x, y, z);
}

// ---- 2-D ------------------------------------------------------------------------------

KRVNurbsPSCurveData::KRVNurbsPSCurveData(bs2_curve_def* bspline, IBaseData const* owner)
    : KRVEntityData(owner), m_bspline(bspline) {
    // The caches need m_bspline, which the initializer list has already set by this point.
    FillCaches();
}

KRVNurbsPSCurveData::~KRVNurbsPSCurveData() {
    FreeCaches();
    // The adapter takes over the curve passed to its constructor; a caller that also destroyed it
    // would free it twice.
    KRV::bs2_curve_xs::destroy(m_bspline);
}

// The accessor is a temporary made around m_bspline. It is needed only during the call, because
// Fill copies everything into the arrays.
void KRVNurbsPSCurveData::FillCaches() { Fill(KRV::bs2_curve_const_xs(m_bspline), m_points, m_weights, m_knots); }
void KRVNurbsPSCurveData::FreeCaches() { Free(m_points, m_weights, m_knots); }

DataReturnCodeEnum KRVNurbsPSCurveData::Degree(int& degree) const {
    return Counts(KRV::bs2_curve_const_xs(m_bspline), 0, degree);
}
DataReturnCodeEnum KRVNurbsPSCurveData::NumberOfKnots(int& count) const {
    return Counts(KRV::bs2_curve_const_xs(m_bspline), 1, count);
}
DataReturnCodeEnum KRVNurbsPSCurveData::NumberOfControlPts(int& count) const {
    return Counts(KRV::bs2_curve_const_xs(m_bspline), 2, count);
}
DataReturnCodeEnum KRVNurbsPSCurveData::IsRational(bool& rational) const {
    rational = KRV::bs2_curve_const_xs(m_bspline).rational();
    return kDataSuccess;
}
DataReturnCodeEnum KRVNurbsPSCurveData::Knot(int i, double& value) const {
    return CachedKnot(KRV::bs2_curve_const_xs(m_bspline), m_knots, i, value);
}
DataReturnCodeEnum KRVNurbsPSCurveData::ControlPoint(int i, double& x, double& y, double& z, double& w) const {
    return CachedPoint(KRV::bs2_curve_const_xs(m_bspline), m_points, m_weights, i, x, y, z, w,
                       [](KRV::par_pos const& p, double& px, double& py, double& pz) {
                           // Parameter points have just two coordinates: u goes to x, v to y, and
                           // z is always 0.
                           px = p.u();
                           py = p.v();
                           pz = 0.0;
                       });
}
DataReturnCodeEnum KRVNurbsPSCurveData::KnotTolerance(double& tolerance) const {
    tolerance = 0.0;
    return kDataSuccess;
}

// Same contract as the 3-D version: one reversal at most, followed by a rebuild of the caches from
// the reversed curve.
DataReturnCodeEnum KRVNurbsPSCurveData::Negate_ex() {
    if (m_negated) return kDataSuccess;
    KRV::bs2_curve_xs(m_bspline).negate();
    m_negated = true;
    FreeCaches();
    FillCaches();
    return kDataSuccess;
}

// Reads the curve's current range, so it reflects a reversal without any cache of its own.
DataReturnCodeEnum KRVNurbsPSCurveData::ParameterRange(Interval& range) const {
    range = KRVUtil::ConvertKRVInvertalToGVXInvertal(KRV::bs2_curve_const_xs(m_bspline).param_range());
    return kDataSuccess;
}

// A parameter-space curve is never reported closed or periodic.
DataReturnCodeEnum KRVNurbsPSCurveData::IsClosed(bool& closed) const {
    closed = false;
    return kDataSuccess;
}
DataReturnCodeEnum KRVNurbsPSCurveData::IsPeriodic(bool& periodic) const {
    periodic = false;
    return kDataSuccess;
}

// Evaluates the curve at one end of its parameter range and returns u and v as x and y. For a
// range of 2 to 5, atStart evaluates at 2, otherwise at 5.
DataReturnCodeEnum KRVNurbsPSCurveData::EndPoint(bool atStart, double& x, double& y, double& z) const {
    KRV::bs2_curve_const_xs xs(m_bspline);
    KRV::interval r = xs.param_range();
    KRV::par_pos p;
    // A result of -1 means the evaluation failed; x, y and z are then left as the caller had them.
    if (xs.evaluate(atStart ? r.start_pt() : r.end_pt(), p) == -1) return kDataFailure;
    x = p.u();
    y = p.v();
    z = 0.0;
    return kDataSuccess;
}
DataReturnCodeEnum KRVNurbsPSCurveData::StartPoint_ex(double& x, double& y, double& z) const {
    return EndPoint(true, x, y, z);
}
DataReturnCodeEnum KRVNurbsPSCurveData::EndPoint_ex(double& x, double& y, double& z) const {
    return EndPoint(false, x, y, z);
}

}  // namespace GVX
