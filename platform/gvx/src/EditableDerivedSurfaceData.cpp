// The editable data of the derived and swept surface kinds.
#include <gvx/EditableDerivedSurfaceData.h>
#include <gvx/ICurveData.h>

#include <cmath>

namespace GVX {

namespace {

// Holds the data of several surface kinds and computes points on them. Getters copy stored values
// into their out parameters and return the status from Answer, so the outputs are often written
// even when that status is a failure. PointAt is the separate geometric path: it evaluates
// coefficients, a stored function, or the underlying curves and surfaces through the helpers here.
// It reports failure as false and does not itself call Answer on its own object, though an
// underlying object sees an ordinary evaluation call.
DataReturnCodeEnum Write(DataReturnCodeEnum status, Vector const& v, double& x, double& y, double& z) {
    x = v.X();
    y = v.Y();
    z = v.Z();
    return status;
}
// A null curve and a failed evaluation both give false and leave p as it was, so callers need no
// null test of their own.
bool CurvePoint(ICurveData const* c, double t, Position& p) {
    double xyz[3];
    if (!c || c->Evaluate_ex(t, xyz) != kDataSuccess) return false;
    p = Position(xyz[0], xyz[1], xyz[2]);
    return true;
}
// Evaluate_ex also fills the two derivative arrays; they are needed for the call and then dropped.
// A null surface gives false, with p unchanged.
bool SurfacePoint(ISurfaceData const* s, double u, double v, Position& p) {
    double uv[2] = {u, v}, xyz[3], du[3], dv[3];
    if (!s || s->Evaluate_ex(uv, xyz, du, dv) != kDataSuccess) return false;
    p = Position(xyz[0], xyz[1], xyz[2]);
    return true;
}
// Only a finite interval passes, because callers use both ends in arithmetic. On false, a and b
// stay unset and must not be read.
bool Range(ICurveData const* c, double& a, double& b) {
    Interval r;
    if (!c || c->ParameterRange(r) != kDataSuccess || r.Type() != Interval::kIntervalFinite) return false;
    a = r.StartPt();
    b = r.EndPt();
    return true;
}
// Gives the position only: values needs room for three doubles, and count is set to 0. The
// function f runs even when status is a failure, so the point is written in that case too.
DataReturnCodeEnum EvaluateWith(SurfaceFunction const& f, DataReturnCodeEnum status, double u, double v, int& count,
                                double* values) {
    Position const p = f(u, v);
    values[0] = p.X();
    values[1] = p.Y();
    values[2] = p.Z();
    count = 0;
    return status;
}

}  // namespace

// ---- power basis ---------------------------------------------------------------------

EditablePowerBasisSurfaceData::EditablePowerBasisSurfaceData(std::vector<double> uKnots, std::vector<double> vKnots,
                                                             int uDegree, int vDegree,
                                                             std::vector<std::vector<std::vector<Vector>>> coefficients,
                                                             IBaseData const* owner)
    : EditableSurfaceBase(owner), m_uKnots(std::move(uKnots)), m_vKnots(std::move(vKnots)), m_uDegree(uDegree),
      m_vDegree(vDegree), m_coefficients(std::move(coefficients)) {}
EditablePowerBasisSurfaceData::~EditablePowerBasisSurfaceData() = default;
DataReturnCodeEnum EditablePowerBasisSurfaceData::NumberOfKnots_U(int& count) const {
    count = static_cast<int>(m_uKnots.size());
    return Answer("NumberOfKnots_U");
}
DataReturnCodeEnum EditablePowerBasisSurfaceData::NumberOfKnots_V(int& count) const {
    count = static_cast<int>(m_vKnots.size());
    return Answer("NumberOfKnots_V");
}
// Answer comes first so that a call with a bad index is still recorded. The range error then wins
// over any status set for the getter, and value is left alone.
DataReturnCodeEnum EditablePowerBasisSurfaceData::Knot_U(int i, double& value) const {
    DataReturnCodeEnum const status = Answer("Knot_U");
    if (i < 0 || static_cast<std::size_t>(i) >= m_uKnots.size()) return kDataIndexOutOfRange;
    value = m_uKnots[static_cast<std::size_t>(i)];
    return status;
}
DataReturnCodeEnum EditablePowerBasisSurfaceData::Knot_V(int i, double& value) const {
    DataReturnCodeEnum const status = Answer("Knot_V");
    if (i < 0 || static_cast<std::size_t>(i) >= m_vKnots.size()) return kDataIndexOutOfRange;
    value = m_vKnots[static_cast<std::size_t>(i)];
    return status;
}
// The patch indices are ignored because one pair of degrees holds for the whole surface.
DataReturnCodeEnum EditablePowerBasisSurfaceData::Patch_Degree(int, int, int& uDegree, int& vDegree) const {
    uDegree = m_uDegree;
    vDegree = m_vDegree;
    return Answer("Patch_Degree");
}
// Here i and j pick the patch, while k and l are the powers of u and v. Degrees are inclusive
// limits: with a u degree of 3, k runs from 0 to 3.
DataReturnCodeEnum EditablePowerBasisSurfaceData::Coefficient(int i, int j, int k, int l, double& x, double& y,
                                                              double& z) const {
    DataReturnCodeEnum const status = Answer("Coefficient");
    if (i < 0 || j < 0 || k < 0 || l < 0 || k > m_uDegree || l > m_vDegree ||
        static_cast<std::size_t>(i) >= m_coefficients.size() ||
        static_cast<std::size_t>(j) >= m_coefficients[static_cast<std::size_t>(i)].size())
        return kDataIndexOutOfRange;
    // A patch is a flat list with the v power running fastest. With a v degree of 3, k = 2 and l =
    // 1 give 2 * 4 + 1 = 9. Each patch must therefore hold (uDegree + 1) * (vDegree + 1) vectors.
    return Write(status, m_coefficients[i][j][static_cast<std::size_t>(k * (m_vDegree + 1) + l)], x, y, z);
}
// Finds the patch that holds (u, v), then sums its coefficients times powers of the distance from
// the patch's start knots. Fewer than two knots in a direction span no patch, so the result is
// false.
bool EditablePowerBasisSurfaceData::PointAt(double u, double v, Position& p) const {
    if (m_uKnots.size() < 2 || m_vKnots.size() < 2) return false;
    // The search stops at the last span, so parameters outside the knots extend the end patches.
    // With knots 0, 1, 2, u = 1 gives i = 1, u = 5 also gives i = 1, and u = -1 gives i = 0.
    std::size_t i = 0, j = 0;
    while (i + 2 < m_uKnots.size() && u >= m_uKnots[i + 1]) ++i;
    while (j + 2 < m_vKnots.size() && v >= m_vKnots[j + 1]) ++j;
    if (i >= m_coefficients.size() || j >= m_coefficients[i].size()) return false;
    // Powers are local to the patch: for knots 0, 1, 2 and u = 1.5, du is 0.5.
    double const du = u - m_uKnots[i], dv = v - m_vKnots[j];
    Vector sum(0, 0, 0);
    // At a patch's start corner du and dv are 0, and std::pow(0, 0) is 1, so the sum is just the
    // constant coefficient. The index must match the layout used by Coefficient.
    for (int k = 0; k <= m_uDegree; ++k)
        for (int l = 0; l <= m_vDegree; ++l)
            sum += m_coefficients[i][j][static_cast<std::size_t>(k * (m_vDegree + 1) + l)] * (std::pow(du, k) * std::pow(dv, l));
    p = Position(sum.X(), sum.Y(), sum.Z());
    return true;
}

// ---- ruled ---------------------------------------------------------------------------

EditableRuledSurfaceData::EditableRuledSurfaceData(ICurveData* first, ICurveData* second, IBaseData const* owner)
    : EditableSurfaceBase(owner), m_first(first), m_second(second) {}
EditableRuledSurfaceData::~EditableRuledSurfaceData() = default;
// The apex is written whatever the flag says, so the coordinates count only when toPoint is 1.
DataReturnCodeEnum EditableRuledSurfaceData::RuledSurfToPoint(int& toPoint, double& x, double& y, double& z) const {
    toPoint = m_toPoint ? 1 : 0;
    return Write(Answer("RuledSurfToPoint"), m_apex.AsVector(), x, y, z);
}
DataReturnCodeEnum EditableRuledSurfaceData::FirstCurve(ICurveData*& curve) const {
    curve = m_first;
    return Answer("FirstCurve");
}
DataReturnCodeEnum EditableRuledSurfaceData::SecondCurve(ICurveData*& curve) const {
    curve = m_second;
    return Answer("SecondCurve");
}
DataReturnCodeEnum EditableRuledSurfaceData::RuledDirectionExtension(double& before, double& after) const {
    before = after = 0.0;
    return Answer("RuledDirectionExtension");
}
// Switches the surface to its pointed form; from then on PointAt no longer evaluates the second
// curve.
void EditableRuledSurfaceData::SetApex(Position const& apex) {
    m_toPoint = true;
    m_apex = apex;
}
// Joins a point on the first curve to the apex, or to the matching point on the second curve, with
// a straight line.
bool EditableRuledSurfaceData::PointAt(double u, double v, Position& p) const {
    // b starts as the apex and is replaced below only when the surface runs between two curves.
    Position a, b = m_apex;
    if (!CurvePoint(m_first, u, a)) return false;
    if (!m_toPoint) {
        double a0, a1, b0, b1;
        // The curves may have different ranges, so u is mapped by its fraction of the first. With
        // ranges 0 to 2 and 10 to 20, u = 1 is half way and gives 15 on the second.
        if (!Range(m_first, a0, a1) || !Range(m_second, b0, b1) || !CurvePoint(m_second, b0 + (u - a0) / (a1 - a0) * (b1 - b0), b))
            return false;
    }
    // v = 0 lies on the first curve and v = 1 on the second curve or the apex; other values of v
    // run on along the same line.
    p = a + (b - a) * v;
    return true;
}

// ---- extrusion -----------------------------------------------------------------------

EditableExtrudedSurfaceData::EditableExtrudedSurfaceData(ICurveData* curve, Vector const& vector, double start,
                                                         double end, IBaseData const* owner)
    : EditableSurfaceBase(owner), m_curve(curve), m_vector(vector), m_start(start), m_end(end) {}
EditableExtrudedSurfaceData::~EditableExtrudedSurfaceData() = default;
DataReturnCodeEnum EditableExtrudedSurfaceData::Curve(ICurveData*& curve) const {
    curve = m_curve;
    return Answer("Curve");
}
DataReturnCodeEnum EditableExtrudedSurfaceData::ExtrusionVector(double& x, double& y, double& z) const {
    return Write(Answer("ExtrusionVector"), m_vector, x, y, z);
}
// These limits are in multiples of the extrusion vector, the same measure as v in PointAt.
DataReturnCodeEnum EditableExtrudedSurfaceData::ExtrusionRange(double& start, double& end) const {
    start = m_start;
    end = m_end;
    return Answer("ExtrusionRange");
}
// Takes the start point of the curve and moves it by the vector times the end value. From (1, 0,
// 0) with vector (0, 0, 2) and end 3 the result is (1, 0, 6).
DataReturnCodeEnum EditableExtrudedSurfaceData::EndOfExtrusion(double& x, double& y, double& z) const {
    double a, b;
    Position p;
    // Without a finite range or a start point the method leaves before Answer, so this call is
    // neither recorded nor given a set status.
    if (!Range(m_curve, a, b) || !CurvePoint(m_curve, a, p)) return kDataNotProvided;
    return Write(Answer("EndOfExtrusion"), (p + m_vector * m_end).AsVector(), x, y, z);
}
bool EditableExtrudedSurfaceData::PointAt(double u, double v, Position& p) const {
    if (!CurvePoint(m_curve, u, p)) return false;
    // v counts from the curve itself, not from m_start, and is scaled by the vector's length: with
    // a vector of length 2, v = 3 moves the point by 6.
    p += m_vector * v;
    return true;
}

// ---- evaluated -----------------------------------------------------------------------

EditableEvaluatedSurfaceData::EditableEvaluatedSurfaceData(SurfaceFunction f, ParameterBox const& box,
                                                           IBaseData const* owner)
    : EditableSurfaceBase(owner), m_f(std::move(f)) {
    SetRange(box);
}
EditableEvaluatedSurfaceData::~EditableEvaluatedSurfaceData() = default;
// The degrees are fixed at 3 and do not depend on the stored function.
DataReturnCodeEnum EditableEvaluatedSurfaceData::Degree(int& uDegree, int& vDegree) const {
    uDegree = vDegree = 3;
    return Answer("Degree");
}
// The two overloads answer under names ending in their number of arguments, so each has its own
// status and count. This one leaves both arrays unwritten, in line with the zero counts from the
// other.
DataReturnCodeEnum EditableEvaluatedSurfaceData::GetDiscontinuityInfo(int, int, int, double*, double*) {
    return Answer("GetDiscontinuityInfo5");
}
DataReturnCodeEnum EditableEvaluatedSurfaceData::GetDiscontinuityInfo(int, int& uCount, int& vCount) {
    uCount = vCount = 0;
    return Answer("GetDiscontinuityInfo3");
}
// The two integers after v are ignored, so asking for more than the position changes nothing.
DataReturnCodeEnum EditableEvaluatedSurfaceData::Evaluate(double u, double v, int, int, int& count,
                                                          double* values) const {
    return EvaluateWith(m_f, Answer("Evaluate"), u, v, count, values);
}
// Calls the same function as Evaluate but without Answer, so a status set for Evaluate does not
// affect it.
bool EditableEvaluatedSurfaceData::PointAt(double u, double v, Position& p) const {
    p = m_f(u, v);
    return true;
}

// ---- blend ---------------------------------------------------------------------------

EditableBlendSurfaceData::EditableBlendSurfaceData(IEvaluatedSurfaceData* evaluator, double radius,
                                                   IBaseData const* owner)
    : EditableSurfaceBase(owner), m_evaluator(evaluator), m_radius(radius) {}
EditableBlendSurfaceData::~EditableBlendSurfaceData() = default;
DataReturnCodeEnum EditableBlendSurfaceData::Evaluator(IEvaluatedSurfaceData*& surface, bool& flag) const {
    surface = m_evaluator;
    flag = true;
    return Answer("Evaluator");
}
DataReturnCodeEnum EditableBlendSurfaceData::ConstantRadius(double& radius) const {
    radius = m_radius;
    return Answer("ConstantRadius");
}
// The curve is null even when the status is success, so a caller has to test the pointer as well.
DataReturnCodeEnum EditableBlendSurfaceData::SpineCurve(ICurveData*& curve) const {
    curve = nullptr;
    return Answer("SpineCurve");
}
DataReturnCodeEnum EditableBlendSurfaceData::SpringCurves(ICurveData*& first, ICurveData*& second) const {
    first = second = nullptr;
    return Answer("SpringCurves");
}
// Either surface stays as SetSupports left it. PointAt does not use them, so changing the supports
// does not move the blend.
DataReturnCodeEnum EditableBlendSurfaceData::SupportingSurfaces(ISurfaceData*& first, ISurfaceData*& second) const {
    first = m_supports[0];
    second = m_supports[1];
    return Answer("SupportingSurfaces");
}
void EditableBlendSurfaceData::SetSupports(ISurfaceData* first, ISurfaceData* second) {
    m_supports[0] = first;
    m_supports[1] = second;
}
// The shape comes wholly from the evaluator at the same u and v; the radius is only reported. A
// null evaluator gives false.
bool EditableBlendSurfaceData::PointAt(double u, double v, Position& p) const {
    return SurfacePoint(m_evaluator, u, v, p);
}

// ---- subsetted, transformed ----------------------------------------------------------

EditableSubsettedSurfData::EditableSubsettedSurfData(ISurfaceData* base, ParameterBox const& subset, bool uReversed,
                                                     bool vReversed, IBaseData const* owner)
    : EditableSurfaceBase(owner), m_base(base), m_uReversed(uReversed), m_vReversed(vReversed) {
    SetRange(subset);
}
EditableSubsettedSurfData::~EditableSubsettedSurfData() = default;
DataReturnCodeEnum EditableSubsettedSurfData::Surface(ISurfaceData*& base) const {
    base = m_base;
    return Answer("Surface");
}
DataReturnCodeEnum EditableSubsettedSurfData::IsUReversed(bool& reversed) const {
    reversed = m_uReversed;
    return Answer("IsUReversed");
}
DataReturnCodeEnum EditableSubsettedSurfData::IsVReversed(bool& reversed) const {
    reversed = m_vReversed;
    return Answer("IsVReversed");
}
// Turns a parameter of the subset into one of the base before evaluating. It reads m_range
// untested, so the range has to be set by then, as the constructor does.
bool EditableSubsettedSurfData::PointAt(double u, double v, Position& p) const {
    Interval const& U = m_range->URange();
    Interval const& V = m_range->VRange();
    // A reversed direction is mirrored within the subset's own range, not the base's. For a range
    // of 2 to 6, u = 3 becomes 5 and u = 2 becomes 6.
    double const uu = m_uReversed ? U.StartPt() + U.EndPt() - u : u;
    double const vv = m_vReversed ? V.StartPt() + V.EndPt() - v : v;
    return SurfacePoint(m_base, uu, vv, p);
}

EditableTransformedSurfaceData::EditableTransformedSurfaceData(ISurfaceData* base, Transf const& transform,
                                                               IBaseData const* owner)
    : EditableSurfaceBase(owner), m_base(base), m_transform(transform) {}
EditableTransformedSurfaceData::~EditableTransformedSurfaceData() = default;
DataReturnCodeEnum EditableTransformedSurfaceData::Surface(ISurfaceData*& surface) const {
    surface = m_base;
    return Answer("Surface");
}
DataReturnCodeEnum EditableTransformedSurfaceData::Transform(Transf& transform) const {
    transform = m_transform;
    return Answer("Transform");
}
// The base is evaluated in its own space and the transform applied afterwards, so u and v mean the
// same on both surfaces.
bool EditableTransformedSurfaceData::PointAt(double u, double v, Position& p) const {
    if (!SurfacePoint(m_base, u, v, p)) return false;
    p = m_transform.Apply(p);
    return true;
}

// ---- plane-to-cylinder deformed --------------------------------------------------------

EditablePlaneToCylinderDeformedSurfaceData::EditablePlaneToCylinderDeformedSurfaceData(ISurfaceData* base,
                                                                                       double inverseRadius,
                                                                                       SurfaceFunction f,
                                                                                       ParameterBox const& box,
                                                                                       IBaseData const* owner)
    : EditableSurfaceBase(owner), m_base(base), m_inverseRadius(inverseRadius), m_f(std::move(f)) {
    SetRange(box);
}
EditablePlaneToCylinderDeformedSurfaceData::~EditablePlaneToCylinderDeformedSurfaceData() = default;
DataReturnCodeEnum EditablePlaneToCylinderDeformedSurfaceData::Surface(ISurfaceData*& base) const {
    base = m_base;
    return Answer("Surface");
}
// The identity's elements, 3 x 4 row major.
DataReturnCodeEnum EditablePlaneToCylinderDeformedSurfaceData::PreMatrixElement(int i, double& value) const {
    // In a row of four the diagonal steps by five, so 0, 5 and 10 give 1. The upper limit keeps 15
    // from counting as a fourth diagonal element.
    value = (i % 5 == 0 && i < 12) ? 1.0 : 0.0;
    return Answer("PreMatrixElement");
}
DataReturnCodeEnum EditablePlaneToCylinderDeformedSurfaceData::PostMatrixElement(int i, double& value) const {
    value = (i % 5 == 0 && i < 12) ? 1.0 : 0.0;
    return Answer("PostMatrixElement");
}
DataReturnCodeEnum EditablePlaneToCylinderDeformedSurfaceData::InverseCylinderRadius(double& value) const {
    value = m_inverseRadius;
    return Answer("InverseCylinderRadius");
}
// Answer is called for its record alone. Its status is dropped, so setting one does not change the
// result, and the three outputs are left alone.
DataReturnCodeEnum EditablePlaneToCylinderDeformedSurfaceData::StartPointOnProgenitor(double&, double&, double&) const {
    Answer("StartPointOnProgenitor");
    return kDataNotProvided;
}
DataReturnCodeEnum EditablePlaneToCylinderDeformedSurfaceData::EndPointOnProgenitor(double&, double&, double&) const {
    Answer("EndPointOnProgenitor");
    return kDataNotProvided;
}
// True because Evaluate can always call on the function given at construction.
DataReturnCodeEnum EditablePlaneToCylinderDeformedSurfaceData::EvaluatorProvided(bool& provided) const {
    provided = true;
    return Answer("EvaluatorProvided");
}
DataReturnCodeEnum EditablePlaneToCylinderDeformedSurfaceData::GetDiscontinuityInfo(int, int, int, double*, double*) {
    return Answer("GetDiscontinuityInfo5");
}
DataReturnCodeEnum EditablePlaneToCylinderDeformedSurfaceData::GetDiscontinuityInfo(int, int& uCount, int& vCount) {
    uCount = vCount = 0;
    return Answer("GetDiscontinuityInfo3");
}
DataReturnCodeEnum EditablePlaneToCylinderDeformedSurfaceData::Evaluate(double u, double v, int, int, int& count,
                                                                        double* values) const {
    return EvaluateWith(m_f, Answer("Evaluate"), u, v, count, values);
}
// Points come from the function alone. The base and the inverse radius are only reported, so
// whoever builds the object must pass a function that agrees with them.
bool EditablePlaneToCylinderDeformedSurfaceData::PointAt(double u, double v, Position& p) const {
    p = m_f(u, v);
    return true;
}

}  // namespace GVX
