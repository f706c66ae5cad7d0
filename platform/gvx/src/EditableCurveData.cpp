// Editable curve data: getters over stored values, and each kind's own evaluation.
#include <gvx/EditableCurveData.h>
#include <gvx/MathUtil.h>

#include <algorithm>
#include <cmath>

namespace GVX {

namespace {

// One full turn in radians. It ends the default range of ellipses, closed conics and helices, and
// converts a helix parameter into turns.
constexpr double kTwoPi = 2.0 * MathUtil::kPI;

// The getters ignore the returned status and answer with their own. They call this first, so the
// outputs are set even when a failure was configured.
DataReturnCodeEnum Put(Position const& p, double& x, double& y, double& z) {
    x = p.X();
    y = p.Y();
    z = p.Z();
    return kDataSuccess;
}
void Put(Vector const& v, double& x, double& y, double& z) {
    x = v.X();
    y = v.Y();
    z = v.Z();
}
// A zero vector is returned unchanged instead of being divided by its length. Callers then work
// with a zero direction and get no offset from it, rather than NaN coordinates.
Vector Unit(Vector const& v) {
    double l = v.Length();
    return l > 0.0 ? v * (1.0 / l) : v;
}
// The sign is tested before the cast because -1 converted to std::size_t would become a huge
// value.
template <class C>
bool InRange(C const& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size();
}
// Curves built on another curve evaluate it here through the public interface, so the base may be
// any ICurveData. A null curve or a failed evaluation gives false and leaves p as it was.
bool PointOf(ICurveData const* curve, double t, Position& p) {
    double xyz[3];
    if (!curve || curve->Evaluate_ex(t, xyz) != kDataSuccess) return false;
    p = Position(xyz[0], xyz[1], xyz[2]);
    return true;
}

}  // namespace

// ---- straight and ray ------------------------------------------------------------------

EditableStraightData::EditableStraightData(Position const& point, Vector const& tangent, IBaseData const* owner)
    : EditableCurveBase(owner), m_point(point), m_tangent(tangent) {}
EditableStraightData::~EditableStraightData() = default;
DataReturnCodeEnum EditableStraightData::StartPoint(double& x, double& y, double& z) const {
    Put(m_point, x, y, z);
    return Answer("StartPoint");
}
DataReturnCodeEnum EditableStraightData::Tangent(double& x, double& y, double& z) const {
    Put(m_tangent, x, y, z);
    return Answer("Tangent");
}
// The tangent is not normalised, so t counts tangent lengths. With tangent (2,0,0), t = 3 lies 6
// units from the start point. The constructor sets no range, and each t gives a point.
bool EditableStraightData::PointAt(double t, Position& p) const {
    p = m_point + m_tangent * t;
    return true;
}

EditableRayData::EditableRayData(Position const& point, Vector const& tangent, IBaseData const* owner)
    : EditableCurveBase(owner), m_point(point), m_tangent(tangent) {
    // The range has a start at 0 and no end. An edge on a ray therefore has no finite range to
    // report.
    m_range = Interval(Interval::kIntervalStartOnly, 0.0);
}
EditableRayData::~EditableRayData() = default;
DataReturnCodeEnum EditableRayData::StartPoint(double& x, double& y, double& z) const {
    Put(m_point, x, y, z);
    return Answer("StartPoint");
}
DataReturnCodeEnum EditableRayData::Tangent(double& x, double& y, double& z) const {
    Put(m_tangent, x, y, z);
    return Answer("Tangent");
}
// Same formula as the straight line. A negative t is not rejected here; only m_range records that
// the ray begins at 0.
bool EditableRayData::PointAt(double t, Position& p) const {
    p = m_point + m_tangent * t;
    return true;
}

// ---- ellipse and conic -------------------------------------------------------------------

EditableEllipseData::EditableEllipseData(Position const& centre, Vector const& normal, Vector const& major,
                                         double ratio, IBaseData const* owner)
    : EditableCurveBase(owner), m_centre(centre), m_normal(normal), m_major(major), m_ratio(ratio) {
    // The range covers one full turn, starting at the tip of the major axis.
    m_range = Interval(Interval::kIntervalFinite, 0.0, kTwoPi);
}
EditableEllipseData::~EditableEllipseData() = default;
DataReturnCodeEnum EditableEllipseData::Center(double& x, double& y, double& z) const {
    Put(m_centre, x, y, z);
    return Answer("Center");
}
DataReturnCodeEnum EditableEllipseData::CenterAxis(double& x, double& y, double& z) const {
    Put(m_normal, x, y, z);
    return Answer("CenterAxis");
}
// The length of this vector is the major radius, so it must not be normalised on the way in or
// out.
DataReturnCodeEnum EditableEllipseData::MajorAxis(double& x, double& y, double& z) const {
    Put(m_major, x, y, z);
    return Answer("MajorAxis");
}
DataReturnCodeEnum EditableEllipseData::EllipticRatio(double& ratio) const {
    ratio = m_ratio;
    return Answer("EllipticRatio");
}
bool EditableEllipseData::PointAt(double t, Position& p) const {
    // Only the normal is made unit length, so the cross product keeps the length of the major axis
    // and the ratio scales it to the minor radius. For normal (0,0,1), major (2,0,0) and ratio 0.5
    // the minor axis is (0,1,0), which is also the offset from the centre at t = pi/2.
    Vector minor = Unit(m_normal).Cross(m_major) * m_ratio;
    p = m_centre + m_major * std::cos(t) + minor * std::sin(t);
    return true;
}

EditableConicData::EditableConicData(int type, Position const& centre, Vector const& normal, Vector const& major,
                                     double ratio, IBaseData const* owner)
    : EditableCurveBase(owner), m_type(type), m_centre(centre), m_normal(normal), m_major(major), m_ratio(ratio) {
    // Types 0 and 3 are the closed forms in PointAt and get a full turn. The open forms, 1 and 2,
    // keep the range that the base class starts with.
    if (type == 0 || type == 3) m_range = Interval(Interval::kIntervalFinite, 0.0, kTwoPi);
}
EditableConicData::~EditableConicData() = default;
DataReturnCodeEnum EditableConicData::ConicType(int& type) const {
    type = m_type;
    return Answer("ConicType");
}
DataReturnCodeEnum EditableConicData::Center(double& x, double& y, double& z) const {
    Put(m_centre, x, y, z);
    return Answer("Center");
}
DataReturnCodeEnum EditableConicData::CenterAxis(double& x, double& y, double& z) const {
    Put(m_normal, x, y, z);
    return Answer("CenterAxis");
}
DataReturnCodeEnum EditableConicData::MajorAxis(double& x, double& y, double& z) const {
    Put(m_major, x, y, z);
    return Answer("MajorAxis");
}
DataReturnCodeEnum EditableConicData::EllipticRatio(double& ratio) const {
    ratio = m_ratio;
    return Answer("EllipticRatio");
}
// This and the four getters after it return what SetEndData stored. They are not computed from the
// conic's centre and axes.
DataReturnCodeEnum EditableConicData::StartPt(double& x, double& y, double& z) const {
    Put(m_start, x, y, z);
    return Answer("StartPt");
}
DataReturnCodeEnum EditableConicData::EndPt(double& x, double& y, double& z) const {
    Put(m_end, x, y, z);
    return Answer("EndPt");
}
DataReturnCodeEnum EditableConicData::StartTgt(double& x, double& y, double& z) const {
    Put(m_startTangent, x, y, z);
    return Answer("StartTgt");
}
DataReturnCodeEnum EditableConicData::EndTgt(double& x, double& y, double& z) const {
    Put(m_endTangent, x, y, z);
    return Answer("EndTgt");
}
DataReturnCodeEnum EditableConicData::PtOnConic(double& x, double& y, double& z) const {
    Put(m_onConic, x, y, z);
    return Answer("PtOnConic");
}
// Stores the five values without testing that they lie on the conic. Neither m_range nor PointAt
// takes them into account, so the range has to be set separately if the arc should be bounded.
void EditableConicData::SetEndData(Position const& start, Position const& end, Vector const& startTangent,
                                   Vector const& endTangent, Position const& onConic) {
    m_start = start;
    m_end = end;
    m_startTangent = startTangent;
    m_endTangent = endTangent;
    m_onConic = onConic;
}
bool EditableConicData::PointAt(double t, Position& p) const {
    // x and y form a unit frame in the plane of the conic. The size comes in separately through a,
    // unlike in the ellipse class, where the major vector carries it.
    Vector const x = Unit(m_major), y = Unit(m_normal).Cross(x);
    double const a = m_major.Length();
    switch (m_type) {
    // An ellipse with radii a along x and a times the ratio along y.
    case 0:
        p = m_centre + x * (a * std::cos(t)) + y * (a * m_ratio * std::sin(t));
        return true;
    // A parabola with its vertex at the centre and a as focal distance, where t is the height
    // along y. With a = 1 and t = 2 the point is 1 along x and 2 along y. The ratio is not used.
    case 1:
        p = m_centre + x * (t * t / (4.0 * a)) + y * t;
        return true;
    // One branch of a hyperbola. At t = 0 the point lies a along x from the centre, and the sign
    // of t selects the side of the axis.
    case 2:
        p = m_centre + x * (a * std::cosh(t)) + y * (a * m_ratio * std::sinh(t));
        return true;
    // A circle of radius a. The stored ratio is ignored, even if EllipticRatio reports something
    // other than 1.
    case 3:
        p = m_centre + x * (a * std::cos(t)) + y * (a * std::sin(t));
        return true;
    // An unknown type is still accepted by the constructor and reported by ConicType, but it has
    // no points.
    default: return false;
    }
}

// ---- polyline and power basis ------------------------------------------------------------

EditablePolyLineData::EditablePolyLineData(std::vector<Position> points, IBaseData const* owner)
    : EditableCurveBase(owner), m_points(std::move(points)) {
    // The parameter counts points, so 4 points give the range 0 to 3 and a single point gives 0 to
    // 0. The empty test also keeps size() - 1 from wrapping around to a huge number.
    if (!m_points.empty())
        m_range = Interval(Interval::kIntervalFinite, 0.0, static_cast<double>(m_points.size() - 1));
}
EditablePolyLineData::~EditablePolyLineData() = default;
DataReturnCodeEnum EditablePolyLineData::NumberOfPoints(int& count) const {
    count = static_cast<int>(m_points.size());
    return Answer("NumberOfPoints");
}
DataReturnCodeEnum EditablePolyLineData::Point(int i, double& x, double& y, double& z) const {
    // The answer is taken before the index test, so a call with a bad index still passes through
    // Answer. The other indexed getters here use the same order.
    DataReturnCodeEnum status = Answer("Point");
    if (!InRange(m_points, i)) return kDataIndexOutOfRange;
    Put(m_points[i], x, y, z);
    return status;
}
bool EditablePolyLineData::PointAt(double t, Position& p) const {
    if (m_points.empty()) return false;
    double const last = static_cast<double>(m_points.size() - 1);
    // Values outside the range fail instead of being clamped. This also keeps a negative t away
    // from the cast to an unsigned index below.
    if (t < 0.0 || t > last) return false;
    // The segment index is capped so that the last parameter falls at the end of the last segment.
    // With 4 points, t = 3 gives i = 2 and f = 1, which is point 3, and t = 1.25 gives i = 1 and f
    // = 0.25. The size test avoids wrapping for a single point.
    std::size_t i = std::min(static_cast<std::size_t>(t), m_points.size() > 1 ? m_points.size() - 2 : 0);
    // A single point has no segment, and the interpolation below would read the element after it.
    if (m_points.size() == 1) {
        p = m_points[0];
        return true;
    }
    double const f = t - static_cast<double>(i);
    p = m_points[i] + (m_points[i + 1] - m_points[i]) * f;
    return true;
}

// The outer vector has one entry for each segment, and the inner one holds that segment's
// coefficients from the constant term upwards.
EditablePowerBasisCurveData::EditablePowerBasisCurveData(std::vector<double> knots,
                                                         std::vector<std::vector<Vector>> coefficients,
                                                         IBaseData const* owner)
    : EditableCurveBase(owner), m_knots(std::move(knots)), m_coefficients(std::move(coefficients)) {
    if (m_knots.size() >= 2) m_range = Interval(Interval::kIntervalFinite, m_knots.front(), m_knots.back());
}
EditablePowerBasisCurveData::~EditablePowerBasisCurveData() = default;
DataReturnCodeEnum EditablePowerBasisCurveData::Degree(int segment, int& degree) const {
    DataReturnCodeEnum status = Answer("Degree");
    if (!InRange(m_coefficients, segment)) return kDataIndexOutOfRange;
    // The degree may differ between segments, as it follows from each coefficient count: 4
    // coefficients mean degree 3. An empty segment reports -1.
    degree = static_cast<int>(m_coefficients[segment].size()) - 1;
    return status;
}
DataReturnCodeEnum EditablePowerBasisCurveData::NumberOfKnots(int& count) const {
    count = static_cast<int>(m_knots.size());
    return Answer("NumberOfKnots");
}
DataReturnCodeEnum EditablePowerBasisCurveData::NumberOfSegments(int& count) const {
    count = static_cast<int>(m_coefficients.size());
    return Answer("NumberOfSegments");
}
DataReturnCodeEnum EditablePowerBasisCurveData::Knot(int i, double& value) const {
    DataReturnCodeEnum status = Answer("Knot");
    if (!InRange(m_knots, i)) return kDataIndexOutOfRange;
    value = m_knots[i];
    return status;
}
DataReturnCodeEnum EditablePowerBasisCurveData::Coefficient(int segment, int i, double& x, double& y,
                                                            double& z) const {
    DataReturnCodeEnum status = Answer("Coefficient");
    if (!InRange(m_coefficients, segment) || !InRange(m_coefficients[segment], i)) return kDataIndexOutOfRange;
    Put(m_coefficients[segment][i], x, y, z);
    return status;
}
DataReturnCodeEnum EditablePowerBasisCurveData::CurveContinuity(int& continuity) const {
    // Without a stored value the interface's own implementation answers, and Answer is not called
    // here. A status configured for this getter takes effect only once a value has been stored.
    if (!m_continuity) return IPowerBasisCurveData::CurveContinuity(continuity);
    continuity = *m_continuity;
    return Answer("CurveContinuity");
}
bool EditablePowerBasisCurveData::PointAt(double t, Position& p) const {
    // Each segment lies between two neighbouring knots, so there must be exactly one more knot
    // than segments. The search below relies on this to index the knots.
    if (m_knots.size() < 2 || m_coefficients.size() + 1 != m_knots.size()) return false;
    if (t < m_knots.front() || t > m_knots.back()) return false;
    // The search moves on only when t is greater than the next knot, so an inner knot belongs to
    // the segment that ends there. With knots 0, 1, 3, t = 1 selects segment 0 and t = 2 selects
    // segment 1.
    std::size_t s = 0;
    while (s + 1 < m_coefficients.size() && t > m_knots[s + 1]) ++s;
    // The polynomials are written in the distance from the start of their segment, not in t
    // itself. With knots 0, 1, 3, t = 2 gives w = 1.
    double const w = t - m_knots[s];
    Vector sum;
    double power = 1.0;
    // Adds c0 + c1 w + c2 w^2 and so on, with power holding the current power of w. For
    // coefficients (1,0,0), (0,2,0), (0,0,3) and w = 2 the sum is (1,4,12).
    for (Vector const& c : m_coefficients[s]) {
        sum += c * power;
        power *= w;
    }
    p = Position(sum.X(), sum.Y(), sum.Z());
    return true;
}

// ---- NURBS ----------------------------------------------------------------------------------

EditableNurbsCurveData::EditableNurbsCurveData(int degree, std::vector<double> knots, std::vector<Position> poles,
                                               std::vector<double> weights, IBaseData const* owner)
    : EditableCurveBase(owner), m_degree(degree), m_knots(std::move(knots)), m_poles(std::move(poles)),
      m_weights(std::move(weights)) {
    // The knot count must equal poles plus degree plus 1 before the two knots are read, as
    // otherwise the indices could lie outside the vector. Degree 2 with 4 poles needs 7 knots, and
    // the range runs from knot 2 to knot 4. Data that does not fit is still stored, but the range
    // is not set.
    if (degree >= 0 && m_knots.size() == m_poles.size() + static_cast<std::size_t>(degree) + 1)
        m_range = Interval(Interval::kIntervalFinite, m_knots[degree], m_knots[m_poles.size()]);
}
EditableNurbsCurveData::~EditableNurbsCurveData() = default;
DataReturnCodeEnum EditableNurbsCurveData::Degree(int& degree) const {
    degree = m_degree;
    return Answer("Degree");
}
DataReturnCodeEnum EditableNurbsCurveData::NumberOfKnots(int& count) const {
    count = static_cast<int>(m_knots.size());
    return Answer("NumberOfKnots");
}
DataReturnCodeEnum EditableNurbsCurveData::NumberOfControlPts(int& count) const {
    count = static_cast<int>(m_poles.size());
    return Answer("NumberOfControlPts");
}
DataReturnCodeEnum EditableNurbsCurveData::IsRational(bool& rational) const {
    // Decided by the presence of weights and not by their values, so a curve whose weights are all
    // 1 is still reported as rational.
    rational = !m_weights.empty();
    return Answer("IsRational");
}
DataReturnCodeEnum EditableNurbsCurveData::Knot(int i, double& value) const {
    DataReturnCodeEnum status = Answer("Knot");
    if (!InRange(m_knots, i)) return kDataIndexOutOfRange;
    value = m_knots[i];
    return status;
}
DataReturnCodeEnum EditableNurbsCurveData::ControlPoint(int i, double& x, double& y, double& z, double& w) const {
    DataReturnCodeEnum status = Answer("ControlPoint");
    if (!InRange(m_poles, i)) return kDataIndexOutOfRange;
    Put(m_poles[i], x, y, z);
    // Poles are stored without their weight multiplied in, and a pole without a stored weight is
    // reported with 1.
    w = InRange(m_weights, i) ? m_weights[i] : 1.0;
    return status;
}
DataReturnCodeEnum EditableNurbsCurveData::KnotTolerance(double& tolerance) const {
    // An unset tolerance is reported as not provided before Answer is reached, so a configured
    // status matters only once a tolerance exists.
    if (!m_knotTolerance) return kDataNotProvided;
    tolerance = *m_knotTolerance;
    return Answer("KnotTolerance");
}
DataReturnCodeEnum EditableNurbsCurveData::CurveContinuity(int& continuity) const {
    if (!m_continuity) return INurbsCurveData::CurveContinuity(continuity);
    continuity = *m_continuity;
    return Answer("CurveContinuity");
}
// Evaluates with De Boor's algorithm: find the knot span, load the poles that influence it, then
// blend them pairwise until one is left.
bool EditableNurbsCurveData::PointAt(double t, Position& p) const {
    int const d = m_degree;
    int const n = static_cast<int>(m_poles.size());
    // Checks the counts on which the indexing below depends. Degree 0 is turned down here,
    // although the constructor sets a range for it.
    if (d < 1 || n < d + 1 || static_cast<int>(m_knots.size()) != n + d + 1) return false;
    if (t < m_knots[d] || t > m_knots[n]) return false;
    // The span starts at the first valid one and advances while t has reached the next knot.
    // Stopping at n - 1 lets the end parameter use the last span. For degree 2, 4 poles and knots
    // 0,0,0,1,2,2,2, t = 0.5 gives span 2, and both t = 1 and t = 2 give span 3.
    int span = d;
    while (span < n - 1 && t >= m_knots[span + 1]) ++span;
    // De Boor in homogeneous coordinates.
    std::vector<double> hx(d + 1), hy(d + 1), hz(d + 1), hw(d + 1);
    // Loads the d + 1 poles that act on this span. Span 3 with degree 2 takes poles 1 to 3. The
    // coordinates are multiplied by the weight so that the blending below stays linear for
    // rational curves too.
    for (int j = 0; j <= d; ++j) {
        int const i = span - d + j;
        double const w = m_weights.empty() ? 1.0 : m_weights[i];
        hx[j] = m_poles[i].X() * w;
        hy[j] = m_poles[i].Y() * w;
        hz[j] = m_poles[i].Z() * w;
        hw[j] = w;
    }
    // Each round blends neighbours and leaves one useful entry fewer, until the result stands in
    // slot d. The inner loop runs downwards because slot j needs the value of slot j - 1 from the
    // previous round. For degree 1, knots 0,0,1,1 and poles at x = 0 and x = 4, t = 0.25 gives a =
    // 0.25 and x = 1.
    for (int r = 1; r <= d; ++r)
        for (int j = d; j >= r; --j) {
            int const i = span - d + j;
            double const den = m_knots[i + d - r + 1] - m_knots[i];
            // Repeated knots can make the interval empty. Taking a = 0 then keeps the left
            // neighbour and avoids a division by zero.
            double const a = den > 0.0 ? (t - m_knots[i]) / den : 0.0;
            hx[j] = (1 - a) * hx[j - 1] + a * hx[j];
            hy[j] = (1 - a) * hy[j - 1] + a * hy[j];
            hz[j] = (1 - a) * hz[j - 1] + a * hz[j];
            hw[j] = (1 - a) * hw[j - 1] + a * hw[j];
        }
    // A blended weight of zero has no finite point, so this is reported as a failure before the
    // division that leads back from homogeneous coordinates.
    if (hw[d] == 0.0) return false;
    p = Position(hx[d] / hw[d], hy[d] / hw[d], hz[d] / hw[d]);
    return true;
}

// ---- helix ----------------------------------------------------------------------------------

EditableHelixData::EditableHelixData(Position const& centre, Vector const& pitch, Vector const& radial,
                                     Vector const& direction, double taper, IBaseData const* owner)
    : EditableCurveBase(owner), m_centre(centre), m_pitch(pitch), m_radial(radial), m_direction(direction),
      m_taper(taper) {
    // The default range is a single turn. Further turns need a longer range, as PointAt itself
    // accepts other values of t.
    m_range = Interval(Interval::kIntervalFinite, 0.0, kTwoPi);
}
EditableHelixData::~EditableHelixData() = default;
DataReturnCodeEnum EditableHelixData::Center(double& x, double& y, double& z) const {
    Put(m_centre, x, y, z);
    return Answer("Center");
}
// The pitch is a vector: its direction is the way the helix climbs and its length is the rise for
// one turn.
DataReturnCodeEnum EditableHelixData::Pitch(double& x, double& y, double& z) const {
    Put(m_pitch, x, y, z);
    return Answer("Pitch");
}
DataReturnCodeEnum EditableHelixData::Radial(double& x, double& y, double& z) const {
    Put(m_radial, x, y, z);
    return Answer("Radial");
}
DataReturnCodeEnum EditableHelixData::Direction(double& x, double& y, double& z) const {
    Put(m_direction, x, y, z);
    return Answer("Direction");
}
DataReturnCodeEnum EditableHelixData::Taper(double& taper) const {
    taper = m_taper;
    return Answer("Taper");
}
bool EditableHelixData::PointAt(double t, Position& p) const {
    // The start direction x and the axis direction span the circle. Reversing m_direction reverses
    // y and with it the sense of winding, while the climb follows m_pitch on its own.
    Vector const x = Unit(m_radial), y = Unit(Unit(m_direction).Cross(x));
    // The taper is the change of radius over one full turn. A radial length of 5 and a taper of 1
    // give a radius of 5.5 at t = pi, and a negative taper narrows the helix.
    double const r = m_radial.Length() + m_taper * t / kTwoPi;
    // The position is the climb for the turns made so far plus the point on the circle of the
    // current radius. At t = 0 it is the centre plus the radial vector.
    p = m_centre + m_pitch * (t / kTwoPi) + (x * std::cos(t) + y * std::sin(t)) * r;
    return true;
}

// ---- composite, offset, transformed, trimmed -------------------------------------------------

EditableCompositeCurveData::EditableCompositeCurveData(std::vector<Component> components, IBaseData const* owner)
    : EditableCurveBase(owner), m_components(std::move(components)) {}
EditableCompositeCurveData::~EditableCompositeCurveData() = default;
DataReturnCodeEnum EditableCompositeCurveData::NumComponents(int& count) const {
    // A stored count answer replaces the real number of components. The indexed getters below
    // still check against the real list, so a count set higher than that leads callers to indices
    // that are turned down.
    count = m_countAnswer ? *m_countAnswer : static_cast<int>(m_components.size());
    return Answer("NumComponents");
}
DataReturnCodeEnum EditableCompositeCurveData::ComponentCurve(int i, ICurveData*& curve) const {
    DataReturnCodeEnum status = Answer("ComponentCurve");
    if (!InRange(m_components, i)) return kDataIndexOutOfRange;
    curve = m_components[i].curve;
    return status;
}
DataReturnCodeEnum EditableCompositeCurveData::ComponentNegated(int i, bool& negated) const {
    DataReturnCodeEnum status = Answer("ComponentNegated");
    if (!InRange(m_components, i)) return kDataIndexOutOfRange;
    negated = m_components[i].negated;
    return status;
}
DataReturnCodeEnum EditableCompositeCurveData::ComponentRange(int i, double& start, double& end) const {
    DataReturnCodeEnum status = Answer("ComponentRange");
    if (!InRange(m_components, i)) return kDataIndexOutOfRange;
    // Equal start and end mark a component without a range of its own, so the caller has to fall
    // back on something else, such as the component curve's range. The index test must come first
    // because this line reads the element.
    if (m_components[i].start == m_components[i].end) return kDataNotProvided;
    start = m_components[i].start;
    end = m_components[i].end;
    return status;
}
DataReturnCodeEnum EditableCompositeCurveData::TransitionContinuity(int i, int& continuity) const {
    DataReturnCodeEnum status = Answer("TransitionContinuity");
    if (!InRange(m_components, i)) return kDataIndexOutOfRange;
    continuity = m_components[i].continuity;
    return status;
}

EditableOffsetCurveData::EditableOffsetCurveData(ICurveData* base, double distance, Vector const& normal,
                                                 IBaseData const* owner)
    : EditableCurveBase(owner), m_base(base), m_distance(distance), m_normal(normal) {
    // The range is read from the base once, at construction. A later change to the base's range
    // does not reach this curve. Without a base the initial range stays.
    if (base) base->ParameterRange(m_range);
}
EditableOffsetCurveData::~EditableOffsetCurveData() = default;
DataReturnCodeEnum EditableOffsetCurveData::Curve(ICurveData*& curve) const {
    curve = m_base;
    return Answer("Curve");
}
DataReturnCodeEnum EditableOffsetCurveData::OffsetDist(double& distance) const {
    distance = m_distance;
    return Answer("OffsetDist");
}
DataReturnCodeEnum EditableOffsetCurveData::PlaneNormal(double& x, double& y, double& z) const {
    Put(m_normal, x, y, z);
    return Answer("PlaneNormal");
}
// The tangent is estimated from two neighbouring points, so the base needs to offer nothing but
// point evaluation. All three evaluations have to succeed.
bool EditableOffsetCurveData::PointAt(double t, Position& p) const {
    Position here, before, after;
    double const h = 1e-6;
    if (!PointOf(m_base, t, here) || !PointOf(m_base, t - h, before) || !PointOf(m_base, t + h, after)) return false;
    // The offset direction is the tangent crossed with the plane normal. Travelling along +x with
    // normal +z, a positive distance moves the point towards -y, to the right of travel seen from
    // the tip of the normal. The difference need not be divided by 2h because the result is made
    // unit length.
    Vector const side = Unit((after - before).Cross(m_normal));
    p = here + side * m_distance;
    return true;
}

EditableTransformedCurveData::EditableTransformedCurveData(ICurveData* curve, Transf const& transform,
                                                           IBaseData const* owner)
    : EditableCurveBase(owner), m_curve(curve), m_transform(transform) {
    // The transform acts on points and not on the parameter, so the range of the inner curve is
    // taken over as it stands.
    if (curve) curve->ParameterRange(m_range);
}
EditableTransformedCurveData::~EditableTransformedCurveData() = default;
DataReturnCodeEnum EditableTransformedCurveData::Curve(ICurveData*& curve) const {
    curve = m_curve;
    return Answer("Curve");
}
DataReturnCodeEnum EditableTransformedCurveData::Transform(Transf& transform) const {
    transform = m_transform;
    return Answer("Transform");
}
// The inner curve is evaluated at the same t and the resulting point is then transformed. The
// inner curve itself is not changed and can still be read through Curve.
bool EditableTransformedCurveData::PointAt(double t, Position& p) const {
    if (!PointOf(m_curve, t, p)) return false;
    p = m_transform.Apply(p);
    return true;
}

EditableTrimmedCurveData::EditableTrimmedCurveData(ICurveData* basis, double start, double end, bool opposed,
                                                   IBaseData const* owner)
    : EditableCurveBase(owner), m_basis(basis), m_start(start), m_end(end), m_opposed(opposed) {
    // The range is the trim interval in the parameters of the basis curve, also when the sense is
    // opposed.
    m_range = Interval(Interval::kIntervalFinite, start, end);
}
EditableTrimmedCurveData::~EditableTrimmedCurveData() = default;
DataReturnCodeEnum EditableTrimmedCurveData::BasisCurve(ICurveData*& curve) const {
    curve = m_basis;
    return Answer("BasisCurve");
}
// Computes the point from the basis curve at m_start, so it follows later edits of the basis. The
// sense flag plays no part: for an opposed curve this is the point that PointAt gives at m_end.
DataReturnCodeEnum EditableTrimmedCurveData::TrimStartPoint(double& x, double& y, double& z) const {
    Position p;
    if (PointOf(m_basis, m_start, p)) Put(p, x, y, z);
    return Answer("TrimStartPoint");
}
DataReturnCodeEnum EditableTrimmedCurveData::TrimEndPoint(double& x, double& y, double& z) const {
    Position p;
    if (PointOf(m_basis, m_end, p)) Put(p, x, y, z);
    return Answer("TrimEndPoint");
}
DataReturnCodeEnum EditableTrimmedCurveData::SenseOpposed(bool& opposed) const {
    opposed = m_opposed;
    return Answer("SenseOpposed");
}
bool EditableTrimmedCurveData::PointAt(double t, Position& p) const {
    // An opposed curve runs through the same interval backwards by mirroring the parameter. With
    // start 2 and end 5, t = 2 evaluates the basis at 5, t = 3 at 4 and t = 5 at 2.
    return PointOf(m_basis, m_opposed ? m_start + m_end - t : t, p);
}

// ---- evaluated and intersection curves -------------------------------------------------------

EditableEvaluatedCurveData::EditableEvaluatedCurveData(Evaluator evaluator, Interval const& range, int degree,
                                                       IBaseData const* owner)
    : EditableCurveBase(owner), m_evaluator(std::move(evaluator)), m_degree(degree) {
    m_range = range;
}
EditableEvaluatedCurveData::~EditableEvaluatedCurveData() = default;
DataReturnCodeEnum EditableEvaluatedCurveData::Degree(int& degree) const {
    degree = m_degree;
    return Answer("Degree");
}
// Copies the first count break parameters stored for this order. Asking for more than there are is
// an error and copies nothing, so callers should get the number from the other overload first.
// Asking for zero works even with a null array.
DataReturnCodeEnum EditableEvaluatedCurveData::GetDiscontinuityInfo(int order, int count, double* values) const {
    DataReturnCodeEnum status = Answer("GetDiscontinuityInfo");
    auto it = m_breaks.find(order);
    std::size_t const have = it == m_breaks.end() ? 0 : it->second.size();
    if (count < 0 || static_cast<std::size_t>(count) > have || (count > 0 && !values)) return kDataInvalidArgument;
    // Dereferencing the iterator is valid here: a missing order has zero entries, so the test
    // above lets only a count of 0 through and the loop does not run.
    for (int i = 0; i < count; ++i) values[i] = it->second[i];
    return status;
}
DataReturnCodeEnum EditableEvaluatedCurveData::GetDiscontinuityInfo(int order, int& count) const {
    auto it = m_breaks.find(order);
    count = it == m_breaks.end() ? 0 : static_cast<int>(it->second.size());
    // Answers under a name of its own, so a status can be configured for the count separately from
    // the overload that copies the values.
    return Answer("GetDiscontinuityCount");
}
DataReturnCodeEnum EditableEvaluatedCurveData::Evaluate(double t, int derivatives, int, int& count,
                                                        double* values) const {
    DataReturnCodeEnum status = Answer("Evaluate");
    if (!values || !m_evaluator) return kDataInvalidArgument;
    // Requests are limited to three derivatives, and negative ones are treated as zero. A caller
    // asking for 5 therefore gets at most 3 and has to read count to find out.
    int const n = std::clamp(derivatives, 0, 3);
    int const written = m_evaluator(t, n, values);
    if (written < 0) return kDataFailure;
    // The evaluator may claim more than it was asked for, so the reported count is capped at n. On
    // failure count is left untouched.
    count = std::min(written, n);
    return status;
}
// Calls the evaluator directly rather than through Evaluate, so a status configured for that
// getter does not disturb point evaluation. Only the first three values are used, as no
// derivatives are requested.
bool EditableEvaluatedCurveData::PointAt(double t, Position& p) const {
    double v[12] = {};
    if (!m_evaluator || m_evaluator(t, 0, v) < 0) return false;
    p = Position(v[0], v[1], v[2]);
    return true;
}

EditableIntCurveData::EditableIntCurveData(ICurveData* model, IBaseData const* owner)
    : EditableCurveBase(owner), m_model(model) {
    // The parameter range comes from the model space curve and is read once, at construction.
    if (model) model->ParameterRange(m_range);
}
EditableIntCurveData::~EditableIntCurveData() = default;
DataReturnCodeEnum EditableIntCurveData::ModelSpaceCurve(ICurveData*& curve) const {
    curve = m_model;
    return Answer("ModelSpaceCurve");
}
// Hands out both pointers as last set. Either may be null if that side was given no curve, so each
// has to be tested separately.
DataReturnCodeEnum EditableIntCurveData::ParameterSpaceCurves(ICurveData*& first, ICurveData*& second) const {
    first = m_first;
    second = m_second;
    return Answer("ParameterSpaceCurves");
}
DataReturnCodeEnum EditableIntCurveData::FirstOwningSurface(ISurfaceData*& surface) const {
    surface = m_firstSurface;
    return Answer("FirstOwningSurface");
}
DataReturnCodeEnum EditableIntCurveData::SecondOwningSurface(ISurfaceData*& surface) const {
    surface = m_secondSurface;
    return Answer("SecondOwningSurface");
}
DataReturnCodeEnum EditableIntCurveData::ParameterSpaceCurvesReversed(bool& first, bool& second) const {
    first = m_firstReversed;
    second = m_secondReversed;
    return Answer("ParameterSpaceCurvesReversed");
}
// Points come from the model space curve alone. The parameter space curves, the surfaces and the
// reversed flags are only stored for the getters and do not influence the shape.
bool EditableIntCurveData::PointAt(double t, Position& p) const { return PointOf(m_model, t, p); }
void EditableIntCurveData::SetParameterSpaceCurves(ICurveData* first, ICurveData* second) {
    m_first = first;
    m_second = second;
}
// Each surface is stored together with its id, so a call replaces both sides at once. To change
// one side, the caller must pass the other one again.
void EditableIntCurveData::SetOwningSurfaces(ISurfaceData* first, std::uint32_t firstId, ISurfaceData* second,
                                             std::uint32_t secondId) {
    m_firstSurface = first;
    m_firstId = firstId;
    m_secondSurface = second;
    m_secondId = secondId;
}
void EditableIntCurveData::SetReversed(bool first, bool second) {
    m_firstReversed = first;
    m_secondReversed = second;
}

namespace {

// A part handed out with the getter's status; a missing part is not provided.
template <class Part>
DataReturnCodeEnum HandOutPart(Part* part, Part*& out, DataReturnCodeEnum status) {
    // The caller has already evaluated the status, so a missing part still counts as a call to the
    // getter. The not-provided result overrides the configured status, and out keeps its old
    // value.
    if (!part) return kDataNotProvided;
    out = part;
    return status;
}

// Does the same for a placement, which is copied out by value, so the caller may change its matrix
// without affecting the curve.
DataReturnCodeEnum HandOutPlacement(std::optional<Matrix3d> const& placement, Matrix3d& out,
                                    DataReturnCodeEnum status) {
    if (!placement) return kDataNotProvided;
    out = *placement;
    return status;
}

}  // namespace

// The parts are taken over as one bundle, and the same bundle type serves the segmented reference
// class below. Parts that were left out are reported one by one by their getters, not here.
EditableGradientData::EditableGradientData(EditableAlignmentParts parts, IBaseData const* owner)
    : EditableCurveBase(owner), m_parts(std::move(parts)) {}
EditableGradientData::~EditableGradientData() = default;
// The curve comes from the alignment field of the bundle. The field must have exactly the
// interface pointer type of the output, because HandOutPart deduces one type from both arguments.
DataReturnCodeEnum EditableGradientData::GradientCurve(ICurveData*& curve) const {
    return HandOutPart(m_parts.alignment, curve, Answer("GradientCurve"));
}
DataReturnCodeEnum EditableGradientData::TessellatedGradientCurve(IPolyLineData*& curve) const {
    return HandOutPart(m_parts.tessellated, curve, Answer("TessellatedGradientCurve"));
}
DataReturnCodeEnum EditableGradientData::SegmentCurve(ICompositeCurveData*& curve) const {
    return HandOutPart(m_parts.segment, curve, Answer("SegmentCurve"));
}
DataReturnCodeEnum EditableGradientData::BaseCurve(ICurveData*& curve) const {
    return HandOutPart(m_parts.base, curve, Answer("BaseCurve"));
}
DataReturnCodeEnum EditableGradientData::StartPoint(Matrix3d& placement) const {
    return HandOutPlacement(m_parts.start, placement, Answer("StartPoint"));
}
DataReturnCodeEnum EditableGradientData::EndPoint(Matrix3d& placement) const {
    return HandOutPlacement(m_parts.end, placement, Answer("EndPoint"));
}

// Works like the gradient class with the same bundle, but its alignment and tessellated parts are
// answered under this class's own getter names, so a status has to be configured under those
// names.
EditableSegmentedReferenceData::EditableSegmentedReferenceData(EditableAlignmentParts parts, IBaseData const* owner)
    : EditableCurveBase(owner), m_parts(std::move(parts)) {}
EditableSegmentedReferenceData::~EditableSegmentedReferenceData() = default;
DataReturnCodeEnum EditableSegmentedReferenceData::SegmentedReferenceCurve(ICurveData*& curve) const {
    return HandOutPart(m_parts.alignment, curve, Answer("SegmentedReferenceCurve"));
}
DataReturnCodeEnum EditableSegmentedReferenceData::TessellatedSegmentedReferenceCurve(IPolyLineData*& curve) const {
    return HandOutPart(m_parts.tessellated, curve, Answer("TessellatedSegmentedReferenceCurve"));
}
DataReturnCodeEnum EditableSegmentedReferenceData::SegmentCurve(ICompositeCurveData*& curve) const {
    return HandOutPart(m_parts.segment, curve, Answer("SegmentCurve"));
}
DataReturnCodeEnum EditableSegmentedReferenceData::BaseCurve(ICurveData*& curve) const {
    return HandOutPart(m_parts.base, curve, Answer("BaseCurve"));
}
// A missing start placement gives kDataNotProvided independently of the end one, so a curve may
// have either of them alone.
DataReturnCodeEnum EditableSegmentedReferenceData::StartPoint(Matrix3d& placement) const {
    return HandOutPlacement(m_parts.start, placement, Answer("StartPoint"));
}
DataReturnCodeEnum EditableSegmentedReferenceData::EndPoint(Matrix3d& placement) const {
    return HandOutPlacement(m_parts.end, placement, Answer("EndPoint"));
}

}  // namespace GVX
