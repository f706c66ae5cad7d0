// GVXNurbsCurve: kernel B-spline construction with checked counts, stored range, reversal
// with the range mapped, evaluation and transforms.
#include <gvxkrv/GVXNurbsCurve.h>

#include <algorithm>

#include <gvx/ICurveData.h>
#include <gvx/Interval.h>
#include <gvxkrv/KRVUtil.h>
#include <krv/bspline.h>

#include "curves/CheckedIndex.h"

namespace GVX {

// Owns a kernel B-spline together with an optional parameter range that is kept beside it and
// never written into the spline. Constructors fill the object from a conic, a kernel curve, plain
// arrays or a data interface, and the arrays pass through the count checks in Build. Range merges
// the stored interval with the kernel's, and the end points are evaluated at its result. A null
// spline marks the curve as invalid, so public methods test for it before they read.
class GVXNurbsCurveImpl {
public:
    GVXNurbsCurveImpl() = default;
    // The spline is duplicated because each object destroys its own in the destructor; a shared
    // pointer would be destroyed twice.
    GVXNurbsCurveImpl(GVXNurbsCurveImpl const& other)
        : bs(other.bs ? KRV::bs3_curve_const_xs(other.bs).make_copy() : nullptr),
          hasRange(other.hasRange),
          start(other.start),
          end(other.end) {}
    GVXNurbsCurveImpl& operator=(GVXNurbsCurveImpl const& other) {
        if (this != &other) {
            Reset(other.bs ? KRV::bs3_curve_const_xs(other.bs).make_copy() : nullptr);
            hasRange = other.hasRange;
            start = other.start;
            end = other.end;
        }
        return *this;
    }
    ~GVXNurbsCurveImpl() { Reset(); }

    // Takes ownership of made and destroys the spline held before. Passing the pointer already
    // held would leave bs pointing at a destroyed spline.
    void Reset(bs3_curve_def* made = nullptr) {
        if (bs) KRV::bs3_curve_xs::destroy(bs);
        bs = made;
    }
    KRV::bs3_curve_const_xs Read() const { return KRV::bs3_curve_const_xs(bs); }

    // The B-spline from control points, weights (empty or one per point) and knots
    // (control points + degree + 1); nothing for counts that disagree.
    void Build(int degree, std::vector<GVXPoint> const& points, std::vector<double> const& weights,
               std::vector<double> const& knots) {
        std::size_t n = points.size();
        if (n == 0 || degree < 1) return;
        // The count has to match exactly: degree 3 with 4 points needs 8 knots. A mismatch returns
        // before Reset, so whatever spline was there stays.
        if (knots.size() != n + static_cast<std::size_t>(degree) + 1) return;
        if (!weights.empty() && weights.size() != n) return;
        std::vector<KRV::position> positions;
        positions.reserve(n);
        for (GVXPoint const& p : points) positions.push_back(p.ToKRV());
        // Only a weight other than exactly 1.0 makes the spline rational: 1, 1, 1 is built without
        // weights, while 1, 0.5, 1 passes them on. An empty list is non-rational too.
        bool rational = std::any_of(weights.begin(), weights.end(), [](double w) { return w != 1.0; });
        Reset(KRV::bs3_curve_xs::make(degree, rational, static_cast<int>(n), positions.data(),
                                      rational ? weights.data() : nullptr, static_cast<int>(knots.size()),
                                      knots.data()));
    }

    // The range rule: the kernel range, each end narrowed by the stored range where that
    // lies strictly inside; the stored range alone for an unbounded kernel range.
    void Range(double& t0, double& t1) const {
        // Both outputs are set before the first return, so callers may pass uninitialised
        // variables. They stay 0 without a spline, or when neither range is available.
        t0 = t1 = 0.0;
        if (!bs) return;
        KRV::interval k = Read().param_range();
        bool finite = k.finite();
        if (finite) {
            t0 = k.start_pt();
            t1 = k.end_pt();
        }
        if (!hasRange) return;
        if (!finite) {
            t0 = start;
            t1 = end;
            return;
        }
        // Each end is judged separately. With a kernel range of 0 to 10, a stored 2 to 12 gives 2
        // to 10, and a stored 12 to 15 lies outside and leaves 0 to 10.
        if (k.start_pt() < start && start < k.end_pt()) t0 = start;
        if (k.start_pt() < end && end < k.end_pt()) t1 = end;
    }

    // Needs a spline to be present; the callers test for it first.
    GVXPoint At(double t) const {
        KRV::position p;
        Read().evaluate(t, p);
        return GVXPoint(p);
    }

    bs3_curve_def* bs = nullptr;
    bool hasRange = false;
    double start = 0.0;
    double end = 0.0;
};

GVXNurbsCurve::GVXNurbsCurve() : m_impl(std::make_unique<GVXNurbsCurveImpl>()) {}

GVXNurbsCurve::GVXNurbsCurve(GVXPoint const& p0, GVXPoint const& p1, GVXPoint const& p2, double weight)
    : GVXNurbsCurve() {
    bs3_curve_def* made = nullptr;
    outcome result = KRV::bs3_curve_xs::make_conic(p0.ToKRV(), p1.ToKRV(), p2.ToKRV(), weight, made);
    result.set_checked();
    // The result is taken over only on success; otherwise the curve stays empty and invalid.
    if (result.ok()) m_impl->Reset(made);
}

GVXNurbsCurve::GVXNurbsCurve(KRV::bs3_curve_xs const& source) : GVXNurbsCurve() {
    // A copy is stored, so the source keeps its own spline and either can be destroyed first.
    m_impl->Reset(source.make_copy());
}

GVXNurbsCurve::GVXNurbsCurve(int degree, std::vector<GVXPoint> const& controlPoints,
                             std::vector<double> const& weights, std::vector<double> const& knots)
    : GVXNurbsCurve() {
    m_impl->Build(degree, controlPoints, weights, knots);
}

GVXNurbsCurve::GVXNurbsCurve(INurbsCurveData* data) : GVXNurbsCurve() {
    // This test has to come before the first call through data.
    if (!data) FailWithGeneralException("GVXNurbsCurveImpl::GVXNurbsCurveImpl: pCurveDI is null.");
    // These starting values matter if the data leaves one unwritten: a count of 0 yields no
    // points, and Build then makes nothing.
    int degree = 1, count = 0, knotCount = 0;
    bool rational = false;
    data->Degree(degree);
    data->NumberOfControlPts(count);
    data->IsRational(rational);
    std::vector<GVXPoint> points;
    std::vector<double> weights, knots;
    // A value the data cannot give would become a made-up point or knot: no B-spline then.
    bool complete = true;
    for (int i = 0; i < count && complete; ++i) {
        GVXPoint p;
        double w = 1.0;
        complete = data->ControlPoint(i, p.x, p.y, p.z, w) == kDataSuccess;
        // The entry is added even when the read failed, but the loop then stops and Build is
        // skipped, so it is never used.
        points.push_back(p);
        // Weights of non-rational data are replaced by 1.0, which makes Build choose the
        // non-rational form whatever the data reported.
        weights.push_back(rational ? w : 1.0);
    }
    data->NumberOfKnots(knotCount);
    for (int i = 0; i < knotCount && complete; ++i) {
        double k = 0.0;
        complete = data->Knot(i, k) == kDataSuccess;
        knots.push_back(k);
    }
    if (complete) m_impl->Build(degree, points, weights, knots);
    Interval range;
    double t0 = 0.0, t1 = 0.0;
    if (data->ParameterRange(range) == kDataSuccess) {
        t0 = range.StartPt();
        t1 = range.EndPt();
    }
    // If the range could not be read, both values are still 0 and SetParameterRange refuses them,
    // leaving the kernel range in force.
    SetParameterRange(t0, t1);
}

GVXNurbsCurve::GVXNurbsCurve(GVXNurbsCurve const& other)
    : GVXCurve(other), m_impl(std::make_unique<GVXNurbsCurveImpl>(*other.m_impl)) {}

GVXNurbsCurve& GVXNurbsCurve::operator=(GVXNurbsCurve const& other) {
    if (this != &other) *m_impl = *other.m_impl;
    return *this;
}

GVXNurbsCurve::~GVXNurbsCurve() = default;

int GVXNurbsCurve::Degree() const { return m_impl->bs ? m_impl->Read().degree() : 0; }
int GVXNurbsCurve::NumberOfKnots() const { return m_impl->bs ? m_impl->Read().num_knots() : 0; }
int GVXNurbsCurve::NumberOfcontrolPoints() const { return m_impl->bs ? m_impl->Read().num_control_points() : 0; }
bool GVXNurbsCurve::Rational() const { return m_impl->bs && m_impl->Read().rational(); }
int GVXNurbsCurve::KnotMultiplicity(double t) { return m_impl->bs ? m_impl->Read().knot_multiplicity(t) : 0; }

void GVXNurbsCurve::Knots(std::vector<double>& knots) const {
    // The count is 0 for an invalid curve, so the list ends up empty and the spline is not read.
    knots.assign(static_cast<std::size_t>(NumberOfKnots()), 0.0);
    if (!knots.empty()) m_impl->Read().knots(knots.data());
}

void GVXNurbsCurve::ControlPoints(std::vector<GVXPoint>& points) const {
    points.clear();
    std::vector<KRV::position> positions(static_cast<std::size_t>(NumberOfcontrolPoints()));
    if (!positions.empty()) m_impl->Read().control_points(positions.data());
    for (KRV::position const& p : positions) points.emplace_back(p);
}

void GVXNurbsCurve::Weights(std::vector<double>& weights) const {
    // The list has one entry per control point even for a non-rational curve, where each stays
    // 1.0.
    weights.assign(static_cast<std::size_t>(NumberOfcontrolPoints()), 1.0);
    if (Rational() && !weights.empty()) m_impl->Read().weights(weights.data());
}

void GVXNurbsCurve::Evaluate(double t, GVXPoint& point) const {
    point = m_impl->bs ? m_impl->At(t) : GVXPoint();
}

void GVXNurbsCurve::Evaluate(double t, GVXPoint& point, int n, std::vector<GVXVector>& derivatives) const {
    derivatives.clear();
    point = GVXPoint();
    if (!m_impl->bs) return;
    // The buffer must exist at full size before the call, since the kernel writes into it; a
    // negative n gives an empty one.
    std::vector<KRV::vector> d(static_cast<std::size_t>(std::max(n, 0)));
    KRV::position p;
    int made = m_impl->Read().evaluate(t, p, d.data(), n);
    point = GVXPoint(p);
    // Only the derivatives actually made are passed on: with n at 3 and two made, the caller gets
    // two vectors, so it should check the size.
    for (int i = 0; i < made; ++i) derivatives.emplace_back(d[static_cast<std::size_t>(i)]);
}

void GVXNurbsCurve::Reverse() {
    if (!m_impl->bs) return;
    KRV::bs3_curve_xs(m_impl->bs).negate();
    // The reversal maps t to -t: the stored range follows, so it keeps the same piece.
    if (m_impl->hasRange) {
        double s = m_impl->start;
        // Both ends change sign and swap places so that start stays below end: 2 to 5 becomes -5
        // to -2. The old start is saved first because it is overwritten here.
        m_impl->start = -m_impl->end;
        m_impl->end = -s;
    }
}

void GVXNurbsCurve::SetParameterRange(double t0, double t1) {
    // Written as a negation so that NaN is refused as well as an empty or falling range. A refused
    // call keeps the range stored earlier.
    if (!(t1 > t0)) return;
    m_impl->hasRange = true;
    m_impl->start = t0;
    m_impl->end = t1;
}

GVXCurve* GVXNurbsCurve::Clone() const { return IsValid() ? new GVXNurbsCurve(*this) : nullptr; }
void GVXNurbsCurve::ParameterRange(double& t0, double& t1) const { m_impl->Range(t0, t1); }
bool GVXNurbsCurve::Closed() const { return m_impl->bs && m_impl->Read().closed(); }
bool GVXNurbsCurve::Periodic() const { return m_impl->bs && m_impl->Read().periodic(); }
bool GVXNurbsCurve::IsValid() const { return m_impl->bs != nullptr; }

GVXPoint GVXNurbsCurve::StartPoint() const {
    if (!m_impl->bs) return {};
    double t0, t1;
    m_impl->Range(t0, t1);
    // The start follows the merged range, not the first control point: with a stored start of 2
    // inside a kernel range of 0 to 10, the point at 2 is returned.
    return m_impl->At(t0);
}

GVXPoint GVXNurbsCurve::EndPoint() const {
    if (!m_impl->bs) return {};
    double t0, t1;
    m_impl->Range(t0, t1);
    return m_impl->At(t1);
}

void GVXNurbsCurve::ApplyTransform(Matrix3d const& m) {
    if (!m_impl->bs) return;
    KRV::transf t;
    KRVUtil::KRVTransf(m, t);
    KRV::bs3_curve_xs xs(m_impl->bs);
    // Only the spline's geometry changes; the stored range is in parameters and is left as it is.
    xs *= t;
}

}  // namespace GVX
