// The editable surface data classes: stored values, scripted statuses and the kinds' points.
#include <gvx/EditableSurfaceData.h>
#include <gvx/ICurveData.h>

#include <cmath>

namespace GVX {

namespace {

// Writes all three components whatever the status is and returns that status unchanged. The
// getters built on it therefore deliver their stored values even along with a failure code.
DataReturnCodeEnum Write(DataReturnCodeEnum status, Vector const& v, double& x, double& y, double& z) {
    x = v.X();
    y = v.Y();
    z = v.Z();
    return status;
}
DataReturnCodeEnum Write(DataReturnCodeEnum status, Position const& p, double& x, double& y, double& z) {
    return Write(status, p.AsVector(), x, y, z);
}
// A zero vector comes back as it is, which avoids a division by zero; a caller cannot rely on the
// result having length one in that case. For example, (0, 0, 5) becomes (0, 0, 1).
Vector Unit(Vector const& v) {
    double const l = v.Length();
    return l > 0.0 ? v * (1.0 / l) : v;
}
// The part of `v` normal to the unit `n`, made unit.
Vector NormalPart(Vector const& v, Vector const& n) { return Unit(v - n * v.Dot(n)); }

}  // namespace

// ---- plane ---------------------------------------------------------------------------

EditablePlaneData::EditablePlaneData(Position const& centre, Vector const& normal, Vector const& uAxis,
                                     IBaseData const* owner)
    : EditableSurfaceBase(owner), m_centre(centre), m_normal(normal), m_uAxis(uAxis) {}
EditablePlaneData::~EditablePlaneData() = default;
DataReturnCodeEnum EditablePlaneData::Center(double& x, double& y, double& z) const {
    return Write(Answer("Center"), m_centre, x, y, z);
}
// Gives the normal as it was stored, not normalised; the code that needs unit length calls Unit
// itself.
DataReturnCodeEnum EditablePlaneData::Normal(double& x, double& y, double& z) const {
    return Write(Answer("Normal"), m_normal, x, y, z);
}
DataReturnCodeEnum EditablePlaneData::UAxis(double& x, double& y, double& z) const {
    return Write(Answer("UAxis"), m_uAxis, x, y, z);
}
// The V axis is not stored but derived as unit normal cross U axis, so it follows both. With
// normal (0, 0, 2) and U axis (1, 0, 0) it is (0, 1, 0). Only the normal is made unit, so the
// length of the U axis carries over to V.
DataReturnCodeEnum EditablePlaneData::VAxis_ex(double& x, double& y, double& z) const {
    return Write(Answer("VAxis_ex"), Unit(m_normal).Cross(m_uAxis), x, y, z);
}
bool EditablePlaneData::PointAt(double u, double v, Position& p) const {
    // Must use the same V axis as VAxis_ex, or points and reported axes would disagree. With the
    // centre at the origin, normal along z and U axis (1, 0, 0), u = 3 and v = 4 give (3, 4, 0). A
    // U axis of length 2 would double both steps.
    p = m_centre + m_uAxis * u + Unit(m_normal).Cross(m_uAxis) * v;
    return true;
}

// ---- cone ----------------------------------------------------------------------------

EditableConeData::EditableConeData(Position const& centre, Vector const& axis, Vector const& major, double ratio,
                                   double angle, IBaseData const* owner)
    : EditableSurfaceBase(owner), m_centre(centre), m_axis(axis), m_major(major), m_ratio(ratio), m_angle(angle) {}
EditableConeData::~EditableConeData() = default;
DataReturnCodeEnum EditableConeData::Center(double& x, double& y, double& z) const {
    return Write(Answer("Center"), m_centre, x, y, z);
}
DataReturnCodeEnum EditableConeData::CenterAxis(double& x, double& y, double& z) const {
    return Write(Answer("CenterAxis"), m_axis, x, y, z);
}
DataReturnCodeEnum EditableConeData::MajorAxis(double& x, double& y, double& z) const {
    return Write(Answer("MajorAxis"), m_major, x, y, z);
}
// The value is written before Answer is asked, so the output is set whatever status comes back.
// The other scalar getters of this form in the surface classes work the same way.
DataReturnCodeEnum EditableConeData::EllipticRatio(double& ratio) const {
    ratio = m_ratio;
    return Answer("EllipticRatio");
}
DataReturnCodeEnum EditableConeData::ConeAngle(double& angle) const {
    angle = m_angle;
    return Answer("ConeAngle");
}
DataReturnCodeEnum EditableConeData::Expanding_ex(bool& expanding) const {
    // A positive angle makes the cross-section grow with u in PointAt. An angle of zero, a
    // cylinder, counts as not expanding.
    expanding = m_angle > 0.0;
    return Answer("Expanding_ex");
}
DataReturnCodeEnum EditableConeData::Hollow_ex(bool& hollow) const {
    hollow = false;
    return Answer("Hollow_ex");
}
// No approximation is offered: the pointer is cleared and the return code is fixed. Answer is
// still called, but its status has no effect, so it cannot turn this into a success.
DataReturnCodeEnum EditableConeData::Approximated_ex(INurbsSurfaceData*& nurbs, double, double, double, double) const {
    nurbs = nullptr;
    Answer("Approximated_ex");
    return kDataNotProvided;
}
DataReturnCodeEnum EditableConeData::OriginUDerivativeDirection_ex(double& x, double& y, double& z) const {
    return Write(Answer("OriginUDerivativeDirection_ex"), Unit(m_axis), x, y, z);
}
// At v = 0 the cosine term in PointAt is flat and the sine term is rising, so the surface moves
// along axis cross major axis. The result has unit length when those two are perpendicular.
DataReturnCodeEnum EditableConeData::OriginVDerivativeDirection_ex(double& x, double& y, double& z) const {
    return Write(Answer("OriginVDerivativeDirection_ex"), Unit(m_axis).Cross(Unit(m_major)), x, y, z);
}
// Here u is the distance along the axis and v the angle around it, in radians. The result is true
// for any parameters, as no range is enforced.
bool EditableConeData::PointAt(double u, double v, Position& p) const {
    Vector const a = Unit(m_axis);
    // Removes any part of the major axis that lies along the cone axis, so x, a.Cross(x) and a
    // form a right-handed orthonormal frame even if the stored axes are not quite perpendicular.
    Vector const x = NormalPart(m_major, a);
    double const r = m_major.Length();
    // Scales the base ellipse so that its major radius at height u is r + u * tan(angle). With r =
    // 2, an angle of 45 degrees and u = 2, the factor is 1 + 2 * 1 / 2 = 2 and the radius is 4.
    // The division needs a major axis of nonzero length.
    double const grow = 1.0 + u * std::tan(m_angle) / r;
    // The second semi-axis is m_ratio * r, so a ratio of 1 gives a circle. The growth factor
    // applies to both semi-axes, which keeps the ratio constant along the cone.
    p = m_centre + a * u + (x * (r * std::cos(v)) + a.Cross(x) * (m_ratio * r * std::sin(v))) * grow;
    return true;
}

// ---- sphere --------------------------------------------------------------------------

EditableSphereData::EditableSphereData(Position const& centre, double radius, Vector const& origin, Vector const& pole,
                                       IBaseData const* owner)
    : EditableSurfaceBase(owner), m_centre(centre), m_radius(radius), m_origin(origin), m_pole(pole) {}
EditableSphereData::~EditableSphereData() = default;
DataReturnCodeEnum EditableSphereData::Radius(double& radius) const {
    radius = m_radius;
    return Answer("Radius");
}
DataReturnCodeEnum EditableSphereData::Center(double& x, double& y, double& z) const {
    return Write(Answer("Center"), m_centre, x, y, z);
}
DataReturnCodeEnum EditableSphereData::OriginDirection(double& x, double& y, double& z) const {
    return Write(Answer("OriginDirection"), m_origin, x, y, z);
}
DataReturnCodeEnum EditableSphereData::PoleDirection(double& x, double& y, double& z) const {
    return Write(Answer("PoleDirection"), m_pole, x, y, z);
}
// The answer is a constant; the sign of the radius is not consulted.
DataReturnCodeEnum EditableSphereData::Hollow_ex(bool& hollow) const {
    hollow = false;
    return Answer("Hollow_ex");
}
// Returns the pole made unit, while PoleDirection returns it as stored. PointAt uses this same
// unit vector as its z direction.
DataReturnCodeEnum EditableSphereData::VAxis_ex(double& x, double& y, double& z) const {
    return Write(Answer("VAxis_ex"), Unit(m_pole), x, y, z);
}
// Here u is the latitude and v the longitude, both in radians. At u = 0, v = 0 the point lies one
// radius from the centre along the origin direction. At u = pi / 2 with radius 5 it lies 5 along
// the pole, and v no longer matters.
bool EditableSphereData::PointAt(double u, double v, Position& p) const {
    Vector const z = Unit(m_pole);
    // Only the part of the origin direction normal to the pole is used. If the two were parallel,
    // that part would be zero and the equator would collapse onto the axis, so they must differ in
    // direction.
    Vector const x = NormalPart(m_origin, z);
    Vector const y = z.Cross(x);
    p = m_centre + (x * (std::cos(u) * std::cos(v)) + y * (std::cos(u) * std::sin(v)) + z * std::sin(u)) * m_radius;
    return true;
}

// ---- torus ---------------------------------------------------------------------------

EditableTorusData::EditableTorusData(Position const& centre, Vector const& axis, double major, double minor,
                                     Vector const& origin, IBaseData const* owner)
    : EditableSurfaceBase(owner), m_centre(centre), m_axis(axis), m_major(major), m_minor(minor), m_origin(origin) {}
EditableTorusData::~EditableTorusData() = default;
DataReturnCodeEnum EditableTorusData::Center(double& x, double& y, double& z) const {
    return Write(Answer("Center"), m_centre, x, y, z);
}
DataReturnCodeEnum EditableTorusData::CenterAxis(double& x, double& y, double& z) const {
    return Write(Answer("CenterAxis"), m_axis, x, y, z);
}
DataReturnCodeEnum EditableTorusData::MajorRadius(double& radius) const {
    radius = m_major;
    return Answer("MajorRadius");
}
DataReturnCodeEnum EditableTorusData::MinorRadius(double& radius) const {
    radius = m_minor;
    return Answer("MinorRadius");
}
DataReturnCodeEnum EditableTorusData::OriginDirection(double& x, double& y, double& z) const {
    return Write(Answer("OriginDirection"), m_origin, x, y, z);
}
DataReturnCodeEnum EditableTorusData::Hollow_ex(bool& hollow) const {
    hollow = false;
    return Answer("Hollow_ex");
}
DataReturnCodeEnum EditableTorusData::IsLemon(bool& lemon) const {
    lemon = false;
    return Answer("IsLemon");
}
DataReturnCodeEnum EditableTorusData::VAxis_ex(double& x, double& y, double& z) const {
    return Write(Answer("VAxis_ex"), Unit(m_axis), x, y, z);
}
// Here v turns around the main axis and u around the tube. With major radius 5 and minor radius 2,
// u = 0 lies 7 from the axis, u = pi lies 3 from it, and u = pi / 2 lies 5 from it and 2 up along
// the axis.
bool EditableTorusData::PointAt(double u, double v, Position& p) const {
    Vector const z = Unit(m_axis);
    Vector const x = NormalPart(m_origin, z);
    Vector const y = z.Cross(x);
    // The unit direction from the axis towards the centre of the tube at angle v; both the major
    // radius and the tube's cosine part are measured along it.
    Vector const radial = x * std::cos(v) + y * std::sin(v);
    p = m_centre + radial * (m_major + m_minor * std::cos(u)) + z * (m_minor * std::sin(u));
    return true;
}

// ---- NURBS ---------------------------------------------------------------------------

EditableNurbsSurfaceData::EditableNurbsSurfaceData(int uDegree, int vDegree, std::vector<double> uKnots,
                                                   std::vector<double> vKnots, int uCount, int vCount,
                                                   std::vector<Position> points, std::vector<double> weights,
                                                   IBaseData const* owner)
    : EditableSurfaceBase(owner), m_uDegree(uDegree), m_vDegree(vDegree), m_uKnots(std::move(uKnots)),
      m_vKnots(std::move(vKnots)), m_uCount(uCount), m_vCount(vCount), m_points(std::move(points)),
      m_weights(std::move(weights)) {}
EditableNurbsSurfaceData::~EditableNurbsSurfaceData() = default;
DataReturnCodeEnum EditableNurbsSurfaceData::UDegree(int& degree) const {
    degree = m_uDegree;
    return Answer("UDegree");
}
DataReturnCodeEnum EditableNurbsSurfaceData::VDegree(int& degree) const {
    degree = m_vDegree;
    return Answer("VDegree");
}
// The size is converted to int because the interface counts in int. Valid indices for UKnot run
// from 0 to one less than this count.
DataReturnCodeEnum EditableNurbsSurfaceData::NumberOfUKnots(int& count) const {
    count = static_cast<int>(m_uKnots.size());
    return Answer("NumberOfUKnots");
}
DataReturnCodeEnum EditableNurbsSurfaceData::NumberOfVKnots(int& count) const {
    count = static_cast<int>(m_vKnots.size());
    return Answer("NumberOfVKnots");
}
// This is the stored grid count, not a number derived from m_points. Basis needs it to equal the
// number of U knots minus the degree minus 1.
DataReturnCodeEnum EditableNurbsSurfaceData::NumberOfUControlPts(int& count) const {
    count = m_uCount;
    return Answer("NumberOfUControlPts");
}
DataReturnCodeEnum EditableNurbsSurfaceData::NumberOfVControlPts(int& count) const {
    count = m_vCount;
    return Answer("NumberOfVControlPts");
}
DataReturnCodeEnum EditableNurbsSurfaceData::IsRational(bool& rational) const {
    // Only the presence of weights decides this, so a surface with all its weights equal to 1
    // still reports as rational.
    rational = !m_weights.empty();
    return Answer("IsRational");
}
DataReturnCodeEnum EditableNurbsSurfaceData::UKnot(int i, double& value) const {
    DataReturnCodeEnum const status = Answer("UKnot");
    // Answer has already been asked, but a bad index overrides its status and leaves the value
    // untouched. With 8 knots, indices 0 to 7 are accepted.
    if (i < 0 || static_cast<std::size_t>(i) >= m_uKnots.size()) return kDataIndexOutOfRange;
    value = m_uKnots[static_cast<std::size_t>(i)];
    return status;
}
DataReturnCodeEnum EditableNurbsSurfaceData::VKnot(int i, double& value) const {
    DataReturnCodeEnum const status = Answer("VKnot");
    if (i < 0 || static_cast<std::size_t>(i) >= m_vKnots.size()) return kDataIndexOutOfRange;
    value = m_vKnots[static_cast<std::size_t>(i)];
    return status;
}
DataReturnCodeEnum EditableNurbsSurfaceData::ControlPoint(int iu, int iv, double& x, double& y, double& z,
                                                          double& w) const {
    DataReturnCodeEnum const status = Answer("ControlPoint");
    // The index in each direction needs its own test: an iv that is too large could otherwise
    // yield a k that is in range but belongs to the next row.
    if (iu < 0 || iv < 0 || iu >= m_uCount || iv >= m_vCount) return kDataIndexOutOfRange;
    // Points are stored with v running fastest. With 4 points in v, iu = 2 and iv = 1 give 2 * 4 +
    // 1 = 9. PointAt uses the same layout, so the two must change together.
    std::size_t const k = static_cast<std::size_t>(iu) * m_vCount + iv;
    // The counts and the point list are given separately to the constructor, so an index within
    // the counts may still lie past the end of the list.
    if (k >= m_points.size()) return kDataIndexOutOfRange;
    // Without weights every point counts as weight 1. When weights are present they run parallel
    // to m_points, with one for each point. The coordinates go out as stored, not multiplied by w.
    w = m_weights.empty() ? 1.0 : m_weights[k];
    return Write(status, m_points[k], x, y, z);
}
// A fixed value; it is not derived from the stored knots, and Basis does not use it.
DataReturnCodeEnum EditableNurbsSurfaceData::KnotTolerance(double& tolerance) const {
    tolerance = 1e-10;
    return Answer("KnotTolerance");
}
DataReturnCodeEnum EditableNurbsSurfaceData::OriginalSurfaceData(int& uDegree, int& vDegree, double& uStart,
                                                                 double& uEnd, double& vStart, double& vEnd) const {
    // While no original is set, the base interface decides both the outputs and the return code.
    // Answer is called all the same, with its status dropped, so a status given for this getter
    // takes effect only after SetOriginal.
    if (!m_original) {
        Answer("OriginalSurfaceData");
        return INurbsSurfaceData::OriginalSurfaceData(uDegree, vDegree, uStart, uEnd, vStart, vEnd);
    }
    uDegree = m_original->uDegree;
    vDegree = m_original->vDegree;
    uStart = m_original->uStart;
    uEnd = m_original->uEnd;
    vStart = m_original->vStart;
    vEnd = m_original->vEnd;
    return Answer("OriginalSurfaceData");
}
// Replaces all six values together, so a later call leaves nothing of an earlier one. It changes
// only what OriginalSurfaceData reports; PointAt keeps using the stored degrees and knots.
void EditableNurbsSurfaceData::SetOriginal(int uDegree, int vDegree, double uStart, double uEnd, double vStart,
                                           double vEnd) {
    m_original = Original{uDegree, vDegree, uStart, uEnd, vStart, vEnd};
}

namespace {
// The basis functions of degree p at t on the span, by the Cox-de Boor recursion.
bool Basis(std::vector<double> const& knots, int p, int count, double t, int& span, std::vector<double>& n) {
    // A valid knot vector holds count + p + 1 knots: degree 3 with 4 points needs 8. Rejecting
    // other sizes first is what keeps the knot accesses below inside the vector.
    if (p < 0 || count <= p || knots.size() != static_cast<std::size_t>(count + p + 1)) return false;
    // The curve is defined only between knots[p] and knots[count], both ends included. Outside it
    // the function fails and does not extrapolate.
    if (t < knots[p] || t > knots[count]) return false;
    // The search stops at count - 1, so the end of the domain falls in the last span and not past
    // it. With p = 2, count = 4 and knots 0 0 0 0.5 1 1 1, both t = 0.5 and t = 1 give span 3.
    span = p;
    while (span < count - 1 && t >= knots[span + 1]) ++span;
    n.assign(p + 1, 0.0);
    // The degree 0 start: exactly one function, the one of this span, is 1. The loop then raises
    // the degree by one in each pass, in place.
    n[0] = 1.0;
    std::vector<double> left(p + 1), right(p + 1);
    // Traced with p = 1, knots 0 0 1 1 and t = 0.25: the span is 1, left[1] is 0.25 and right[1]
    // is 0.75, so n becomes 0.75 and 0.25. The values add up to 1.
    for (int j = 1; j <= p; ++j) {
        left[j] = t - knots[span + 1 - j];
        right[j] = knots[span + j] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            double const d = right[r + 1] + left[j - r];
            // With repeated knots the two distances can add up to zero; the term then counts as 0,
            // as the recursion defines it, and nothing is divided by zero.
            double const temp = d != 0.0 ? n[r] / d : 0.0;
            n[r] = saved + right[r + 1] * temp;
            // Carries the other share of the old n[r] to the next function. It has to be held
            // aside, because n[r + 1] is still needed at its old value in the next step.
            saved = left[j - r] * temp;
        }
        n[j] = saved;
    }
    return true;
}
}  // namespace

bool EditableNurbsSurfaceData::PointAt(double u, double v, Position& p) const {
    int su = 0, sv = 0;
    std::vector<double> nu, nv;
    // Fails when either direction has unusable knots or a parameter outside its domain; p is then
    // left as it was.
    if (!Basis(m_uKnots, m_uDegree, m_uCount, u, su, nu) || !Basis(m_vKnots, m_vDegree, m_vCount, v, sv, nv)) return false;
    Vector sum(0, 0, 0);
    double weight = 0.0;
    for (int i = 0; i <= m_uDegree; ++i)
        for (int j = 0; j <= m_vDegree; ++j) {
            // Only the degree + 1 functions ending at the span are nonzero, so the sum covers rows
            // su - m_uDegree to su. With su = 3, degree 2 and i = 0 this is row 1. With 4 points
            // in v, sv = 2, degree 2 and j = 1 give column 1, so k = 5. This relies on m_points
            // holding m_uCount * m_vCount entries.
            std::size_t const k = static_cast<std::size_t>(su - m_uDegree + i) * m_vCount + (sv - m_vDegree + j);
            double const w = (m_weights.empty() ? 1.0 : m_weights[k]) * nu[i] * nv[j];
            sum += m_points[k].AsVector() * w;
            weight += w;
        }
    // Weights that cancel out leave no point to compute, and the test prevents a division by zero.
    if (weight == 0.0) return false;
    // Divides out the total weight, which is what makes the surface rational. Without weights the
    // total is 1 apart from rounding, so the step then changes next to nothing.
    sum *= 1.0 / weight;
    p = Position(sum.X(), sum.Y(), sum.Z());
    return true;
}

// ---- surface of revolution -----------------------------------------------------------

EditableRevolvedSurfaceData::EditableRevolvedSurfaceData(ICurveData* profile, Position const& axisPoint,
                                                         Vector const& axis, IBaseData const* owner)
    : EditableSurfaceBase(owner), m_profile(profile), m_axisPoint(axisPoint), m_axis(axis) {}
EditableRevolvedSurfaceData::~EditableRevolvedSurfaceData() = default;
DataReturnCodeEnum EditableRevolvedSurfaceData::Curve(ICurveData*& profile) const {
    profile = m_profile;
    return Answer("Curve");
}
DataReturnCodeEnum EditableRevolvedSurfaceData::Center(double& x, double& y, double& z) const {
    return Write(Answer("Center"), m_axisPoint, x, y, z);
}
DataReturnCodeEnum EditableRevolvedSurfaceData::CenterAxis(double& x, double& y, double& z) const {
    return Write(Answer("CenterAxis"), m_axis, x, y, z);
}
// Here v is the parameter of the profile curve and u the turn around the axis in radians.
bool EditableRevolvedSurfaceData::PointAt(double u, double v, Position& p) const {
    double xyz[3];
    // Fails without touching p when there is no profile or the profile cannot be evaluated at v.
    // The null test has to come first, since the second test calls through the pointer.
    if (!m_profile || m_profile->Evaluate_ex(v, xyz) != kDataSuccess) return false;
    Vector const a = Unit(m_axis);
    Vector const r = Position(xyz[0], xyz[1], xyz[2]) - m_axisPoint;
    // The part along the axis stays fixed in the turn, and only the rest rotates. With the z axis
    // through the origin, profile point (2, 0, 5) and u = 90 degrees, along is (0, 0, 5), out is
    // (2, 0, 0) and the result is (0, 2, 5).
    Vector const along = a * r.Dot(a);
    Vector const out = r - along;
    // Rodrigues' rotation of the radial part.
    p = m_axisPoint + along + out * std::cos(u) + a.Cross(out) * std::sin(u);
    return true;
}

// ---- offset --------------------------------------------------------------------------

EditableOffsetSurfaceData::EditableOffsetSurfaceData(ISurfaceData* base, double distance, IBaseData const* owner)
    : EditableSurfaceBase(owner), m_base(base), m_distance(distance) {}
EditableOffsetSurfaceData::~EditableOffsetSurfaceData() = default;
// Hands out the base surface itself, with no offset applied; a caller combines it with OffsetDist
// to get the offset surface.
DataReturnCodeEnum EditableOffsetSurfaceData::Surface(ISurfaceData*& base) const {
    base = m_base;
    return Answer("Surface");
}
DataReturnCodeEnum EditableOffsetSurfaceData::OffsetDist(double& distance) const {
    distance = m_distance;
    return Answer("OffsetDist");
}

}  // namespace GVX
