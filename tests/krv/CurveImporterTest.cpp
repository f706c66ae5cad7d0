// The curve importer over hand-written data interfaces: every kind sampled against its
// formula, children, scale, the kernel's own answers, and clean failures.
#include <functional>
#include <memory>
#include <string>

#include "geometry_fixture.h"
#include "krv/import.h"
#include "krv/import_data.h"
#include "krv/testing_import.h"

namespace {

using KRV::position;
using errCode = EntityDataInterface::errCode;
constexpr errCode kOk = EntityDataInterface::success;

// Kept an aggregate so that points can be written as plain brace lists in the cases below.
struct P3 {
    double x, y, z;
};
// Answers success every time, so a fake's accessor can fill its three outputs and return in one
// expression.
errCode put(P3 p, double& x, double& y, double& z) {
    x = p.x;
    y = p.y;
    z = p.z;
    return kOk;
}

// A range answer shared by the fakes: status and ends.
struct range_answer {
    // By default a fake has no range. A test gives it one by assigning status and both ends, as in
    // {kOk, -1.0, 4.0}.
    errCode status = EntityDataInterface::unbounded_or_degenerate;
    double a = 0.0, b = 0.0;
    // The ends are written on success alone. With any other status the caller's variables keep
    // what they held, so an importer that used them anyway would work with its own leftovers.
    errCode answer(double& s, double& e) const {
        if (status == kOk) {
            s = a;
            e = b;
        }
        return status;
    }
};

// Puts a public member named range and the override that reads it into a fake. A macro does this
// because the fakes derive from different interfaces, each of which has to have the function
// overridden in its own class.
#define FAKE_RANGE \
    range_answer range; \
    errCode ParameterRange(double& s, double& e) const override { return range.answer(s, e); }

struct line_di : StraightDataInterface {
    line_di(P3 p, P3 t) : StraightDataInterface(nullptr), p(p), t(t) {}
    P3 p, t;
    FAKE_RANGE
    errCode StartPoint(double& x, double& y, double& z) const override { return put(p, x, y, z); }
    // Not normalised: the length of t is the speed of the line, which decides how the importer
    // rescales the parameter.
    errCode Tangent(double& x, double& y, double& z) const override { return put(t, x, y, z); }
};

struct ellipse_di : EllipseDataInterface {
    // The point at t is c + cos(t) m + sin(t) r (n x m) with n taken as a unit vector, so the
    // length of m is the major radius and the direction of n sets the turning sense.
    ellipse_di(P3 c, P3 n, P3 m, double r) : EllipseDataInterface(nullptr), c(c), n(n), m(m), ratio(r) {}
    P3 c, n, m;
    double ratio;
    FAKE_RANGE
    errCode Center(double& x, double& y, double& z) const override { return put(c, x, y, z); }
    errCode CenterAxis(double& x, double& y, double& z) const override { return put(n, x, y, z); }
    errCode MajorAxis(double& x, double& y, double& z) const override { return put(m, x, y, z); }
    errCode EllipticRatio(double& r) const override {
        r = ratio;
        return kOk;
    }
};

struct conic_di : ConicDataInterface {
    conic_di(conicType t, P3 m, double r) : ConicDataInterface(nullptr), type(t), m(m), ratio(r) {}
    conicType type;
    P3 m;
    double ratio;
    FAKE_RANGE
    errCode ConicType(conicType& t) const override {
        t = type;
        return kOk;
    }
    errCode Center(double& x, double& y, double& z) const override { return put({0, 0, 0}, x, y, z); }
    errCode CenterAxis(double& x, double& y, double& z) const override { return put({0, 0, 1}, x, y, z); }
    errCode MajorAxis(double& x, double& y, double& z) const override { return put(m, x, y, z); }
    errCode EllipticRatio(double& r) const override {
        r = ratio;
        return kOk;
    }
    // The end points, end tangents and the point on the conic are optional answers. Refusing them
    // makes the importer build the curve from centre, axes, ratio and range.
    errCode StartPt(double&, double&, double&) const override { return EntityDataInterface::not_provided; }
    errCode EndPt(double&, double&, double&) const override { return EntityDataInterface::not_provided; }
    errCode StartTgt(double&, double&, double&) const override { return EntityDataInterface::not_provided; }
    errCode EndTgt(double&, double&, double&) const override { return EntityDataInterface::not_provided; }
    errCode PtOnConic(double&, double&, double&) const override { return EntityDataInterface::not_provided; }
};

// Remembers the highest index asked, to show the importer stays below the count.
struct polyline_di : PolyLineDataInterface {
    explicit polyline_di(std::vector<P3> pts) : PolyLineDataInterface(nullptr), pts(std::move(pts)) {}
    std::vector<P3> pts;
    // A negative value means the true size. A test can set a larger count to claim points that do
    // not exist.
    int count_override = -1;
    // Mutable because Point is const in the interface yet has to record the request.
    mutable int highest_asked = -1;
    errCode NumberOfPoints(int& n) const override {
        n = count_override >= 0 ? count_override : static_cast<int>(pts.size());
        return kOk;
    }
    errCode Point(int i, double& x, double& y, double& z) const override {
        // Recorded before the bounds check, so that a request beyond the data shows up as well.
        highest_asked = std::max(highest_asked, i);
        // A missing point gets an error status instead of a read past the vector, which lets a
        // test with an inflated count run on defined behaviour.
        if (i < 0 || i >= static_cast<int>(pts.size())) return EntityDataInterface::code_4;
        return put(pts[i], x, y, z);
    }
};

struct power_di : PowerBasisCurveDataInterface {
    power_di() : PowerBasisCurveDataInterface(nullptr) {}
    std::vector<double> knots;
    std::vector<std::vector<P3>> coefficients;  // per segment, lowest power first
    errCode Degree(int s, int& d) const override {
        // Each segment has a degree of its own, one less than its number of coefficients, so
        // neighbouring segments may differ.
        d = static_cast<int>(coefficients.at(s).size()) - 1;
        return kOk;
    }
    errCode NumberOfKnots(int& n) const override {
        n = static_cast<int>(knots.size());
        return kOk;
    }
    errCode NumberOfSegments(int& n) const override {
        n = static_cast<int>(coefficients.size());
        return kOk;
    }
    errCode Knot(int i, double& v) const override {
        // at() throws on a bad index, so an importer that asks beyond the knots ends the test with
        // an exception instead of reading stray memory.
        v = knots.at(i);
        return kOk;
    }
    errCode Coefficient(int s, int i, double& x, double& y, double& z) const override {
        return put(coefficients.at(s).at(i), x, y, z);
    }
};

struct nurbs_di : NurbsCurveDataInterface {
    nurbs_di() : NurbsCurveDataInterface(nullptr) {}
    int degree = 2;
    // Independent of the weights below: a rational case has to set both, since IsRational answers
    // this flag and ControlPoint answers the weights.
    bool rational = false;
    std::vector<double> knots;
    std::vector<P3> poles;
    std::vector<double> weights;
    FAKE_RANGE
    errCode Degree(int& d) const override {
        d = degree;
        return kOk;
    }
    errCode NumberOfKnots(int& n) const override {
        n = static_cast<int>(knots.size());
        return kOk;
    }
    errCode NumberOfControlPts(int& n) const override {
        n = static_cast<int>(poles.size());
        return kOk;
    }
    errCode IsRational(bool& r) const override {
        r = rational;
        return kOk;
    }
    errCode Knot(int i, double& v) const override {
        v = knots.at(i);
        return kOk;
    }
    errCode ControlPoint(int i, double& x, double& y, double& z, double& w) const override {
        // Without weights every point answers 1, which is what a non-rational curve means.
        w = weights.empty() ? 1.0 : weights.at(i);
        return put(poles.at(i), x, y, z);
    }
    errCode KnotTolerance(double&) const override { return EntityDataInterface::not_provided; }
};

struct helix_di : HelixDataInterface {
    helix_di() : HelixDataInterface(nullptr) {}
    FAKE_RANGE
    errCode Center(double& x, double& y, double& z) const override { return put({1, 2, 3}, x, y, z); }
    // The rise per full turn, here 2 along z.
    errCode Pitch(double& x, double& y, double& z) const override { return put({0, 0, 2}, x, y, z); }
    errCode Radial(double& x, double& y, double& z) const override { return put({3, 0, 0}, x, y, z); }
    // Its length of 5 appears nowhere in the expected formula, so the importer has to use the
    // direction alone.
    errCode Direction(double& x, double& y, double& z) const override { return put({0, 0, 5}, x, y, z); }
    errCode Taper(double& t) const override {
        // The radius grows by 0.5 per turn: 3 at the start, 4 after two turns.
        t = 0.5;
        return kOk;
    }
};

// An evaluator of a curve with a kink at t = 1: (t, |t - 1|, 0).
struct kinked_di : EvaluatedCurveDataInterface {
    // Unlike the other fakes this one has a range from the start, [0, 2], with the kink in its
    // middle.
    kinked_di() : EvaluatedCurveDataInterface(nullptr) { range = {kOk, 0.0, 2.0}; }
    FAKE_RANGE
    bool report_break = true;
    // Fills the values after the overload below has told how many there are. Any order but 1, or
    // any count but 1, is a failure, so the importer has to pass back exactly the count it was
    // given.
    errCode GetDiscontinuityInfo(int order, int count, double* values) override {
        if (order != 1 || count != 1) return EntityDataInterface::failure;
        values[0] = 1.0;
        return kOk;
    }
    errCode GetDiscontinuityInfo(int order, int& count) override {
        count = (order == 1 && report_break) ? 1 : 0;
        return kOk;
    }
    // Writes the point and then n derivatives, three doubles each. The table holds four such
    // triples, so n may be at most 3.
    errCode Evaluate(double t, int n, int, int& count, double* v) const override {
        // At the kink itself the slope of the branch above is given, so Evaluate(1) has the
        // derivative (1, 1, 0).
        double s = t < 1.0 ? -1.0 : 1.0;
        double all[12] = {t, std::fabs(t - 1.0), 0, 1, s, 0, 0, 0, 0, 0, 0, 0};
        // Copies just the triples asked for; v needs room for 3 * (n + 1) doubles.
        for (int i = 0; i < 3 * (n + 1); ++i) v[i] = all[i];
        count = n;
        return kOk;
    }
};

struct composite_di : CompositeCurveDataInterface {
    composite_di() : CompositeCurveDataInterface(nullptr) {}
    struct component {
        // Not owned: the child belongs to the test and has to outlive the import.
        CurveDataInterface* curve;
        bool negated;
        // The range the composite states for this child, separate from the child's own. Left at
        // its default it says nothing, and the child's own range holds.
        range_answer range;
    };
    std::vector<component> parts;
    errCode NumComponents(int& n) const override {
        n = static_cast<int>(parts.size());
        return kOk;
    }
    errCode ComponentCurve(int i, CurveDataInterface*& c) const override {
        c = parts.at(i).curve;
        return kOk;
    }
    errCode ComponentNegated(int i, bool& n) const override {
        n = parts.at(i).negated;
        return kOk;
    }
    errCode ComponentRange(int i, double& a, double& b) const override { return parts.at(i).range.answer(a, b); }
};

struct offset_di : OffsetCurveDataInterface {
    explicit offset_di(CurveDataInterface* base) : OffsetCurveDataInterface(nullptr), base(base) {}
    CurveDataInterface* base;
    errCode Curve(CurveDataInterface*& c) const override {
        c = base;
        return kOk;
    }
    errCode OffsetDist(double& d) const override {
        // The side follows from tangent x plane normal, so with the normal along z a
        // counter-clockwise circle grows by 0.5.
        d = 0.5;
        return kOk;
    }
    errCode PlaneNormal(double& x, double& y, double& z) const override { return put({0, 0, 1}, x, y, z); }
};

struct transformed_di : TransformedCurveDataInterface {
    transformed_di(CurveDataInterface* base, KRV::transf t) : TransformedCurveDataInterface(nullptr), base(base), t(t) {}
    CurveDataInterface* base;
    KRV::transf t;
    // Lets a test withhold the transform; out is then left as the caller set it.
    errCode status = kOk;
    errCode Curve(CurveDataInterface*& c) const override {
        c = base;
        return kOk;
    }
    errCode Transform(KRV::transf& out) const override {
        if (status == kOk) out = t;
        return status;
    }
};

struct subset_di : SubsettedCurveDataInterface {
    explicit subset_di(CurveDataInterface* base) : SubsettedCurveDataInterface(nullptr), base(base) {}
    CurveDataInterface* base;
    // When set, the subset runs against its base. The range is still given in the base's own
    // parameter.
    bool opposed = false;
    FAKE_RANGE
    errCode Curve(CurveDataInterface*& c) const override {
        c = base;
        return kOk;
    }
    errCode OpposeBaseCurveSense(bool& o) const override {
        o = opposed;
        return kOk;
    }
    errCode EvalPtOnCurve(double, double&, double&, double&) const override { return EntityDataInterface::not_provided; }
};

struct int_curve_di : IntCurveDataInterface {
    explicit int_curve_di(CurveDataInterface* model) : IntCurveDataInterface(nullptr), model(model) {}
    CurveDataInterface* model;
    errCode ModelSpaceCurve(CurveDataInterface*& c) const override {
        c = model;
        return kOk;
    }
    errCode ParameterSpaceCurves(CurveDataInterface*& a, CurveDataInterface*& b) const override {
        // Both outputs are cleared although the status is a refusal, so no stale child pointer can
        // be followed. The model space curve is all the importer has to build on.
        a = b = nullptr;
        return EntityDataInterface::not_provided;
    }
    unsigned long getFirstOwningSurfaceId() const override { return 0; }
    unsigned long getSecondOwningSurfaceId() const override { return 0; }
    errCode ParameterSpaceCurvesReversed(bool&, bool&) const override { return EntityDataInterface::not_provided; }
};

// A kind the importer does not know.
struct unknown_di : CurveDataInterface {
    // Overrides nothing, so the importer meets a curve whose kind is none of those it converts.
    unknown_di() : CurveDataInterface(nullptr) {}
};

class KrvImport : public KrvGeometry {
protected:
    // Destroys the imported curves while the base fixture is still up, and before its TearDown
    // runs. Clearing the list drops the pointers, which are dangling by then.
    void TearDown() override {
        for (curve* c : made_) KRV::curve_xs::destroy(c);
        made_.clear();
        KrvGeometry::TearDown();
    }
    // Imports and keeps the curves for destruction; expects success.
    std::vector<curve*> import(CurveDataInterface const* di, Import::ImportSettings* s = nullptr) {
        KRV::krv_array<curve*> out;
        // A null s is passed on as it is, so most tests also cover an import without settings.
        outcome r = Import::make_curves_from_data_interface(di, out, s);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return one.
        EXPECT_EQ(r.error_number(), 0) << find_err_ident(r.error_number());
        // Recorded whatever the outcome was, so that curves handed out by a failed import would be
        // destroyed as well.
        made_.insert(made_.end(), out.begin(), out.end());
        return std::vector<curve*>(out.begin(), out.end());
    }
    static position at(curve const* c, double t) {
        position p;
        // A negative answer counts as a failed evaluation. Zero is the normal one here, as no
        // derivatives are asked for.
        EXPECT_GE(KRV::curve_const_xs(c).evaluate(t, p), 0);
        return p;
    }
    static void expect_at(curve const* c, double t, position const& want, double tol = 1e-6) {
        position p = at(c, t);
        EXPECT_NEAR(p.x(), want.x(), tol) << "t=" << t;
        EXPECT_NEAR(p.y(), want.y(), tol) << "t=" << t;
        EXPECT_NEAR(p.z(), want.z(), tol) << "t=" << t;
    }
    std::vector<curve*> made_;
};

// A formula-checked sample of each basic kind: the kernel curve's point at t against the
// data's own definition at the same parameter.
TEST_F(KrvImport, EveryBasicKindMatchesItsDefinitionAtSampleParameters) {
    // Each case owns its data, so the interfaces live until the loop has finished with them. The
    // formula is written independently of the importer and takes the same parameter as the data.
    struct sample_case {
        std::string name;
        std::unique_ptr<CurveDataInterface> di;
        std::function<position(double)> formula;
        std::vector<double> params;
        double tol = 1e-9;
    };
    std::vector<sample_case> cases;

    auto line = std::make_unique<line_di>(P3{1, 2, 3}, P3{0, 1, 0});
    // Set while the pointer still has the concrete type; once moved into the case it is a plain
    // curve interface with no range member. The tangent has unit length, so the kernel keeps the
    // parameter as it is.
    line->range = {kOk, -1.0, 4.0};
    cases.push_back({"line", std::move(line), [](double t) { return position(1, 2 + t, 3); }, {-1, 0, 2.5, 4}});

    // The normal has length 2 on purpose, as the formula shows a radius of 2 that comes from the
    // major axis alone.
    auto arc = std::make_unique<ellipse_di>(P3{0, 0, 1}, P3{0, 0, 2}, P3{2, 0, 0}, 1.0);
    arc->range = {kOk, 0.0, kPi / 2};
    cases.push_back({"circle_arc", std::move(arc),
                     [](double t) { return position(2 * std::cos(t), 2 * std::sin(t), 1); }, {0, 0.3, kPi / 2}});

    // n x m is (-3, 0, 0); halved by the ratio it gives the -1.5 sin(t) in x. With no range the
    // full ellipse is imported, so t = 4 is a valid sample.
    cases.push_back({"ellipse", std::make_unique<ellipse_di>(P3{0, 0, 0}, P3{0, 0, 1}, P3{0, 3, 0}, 0.5),
                     [](double t) { return position(-1.5 * std::sin(t), 3 * std::cos(t), 0); }, {0, 1, 2, 4}});

    // The ratio has no part in the parabola's formula. At t = 2 the expected point is (2, 2, 0).
    auto parabola = std::make_unique<conic_di>(ConicDataInterface::conic_parabola, P3{0.5, 0, 0}, 0.0);
    parabola->range = {kOk, -2.0, 2.0};
    cases.push_back({"parabola", std::move(parabola), [](double t) { return position(t * t / 2.0, t, 0); },
                     {-2, -0.5, 1, 2}});

    // The minor radius is 2 * 0.5 = 1, hence a plain sinh(t) in y.
    auto hyperbola = std::make_unique<conic_di>(ConicDataInterface::conic_hyperbola, P3{2, 0, 0}, 0.5);
    hyperbola->range = {kOk, -1.0, 1.0};
    cases.push_back({"hyperbola", std::move(hyperbola),
                     [](double t) { return position(2 * std::cosh(t), std::sinh(t), 0); }, {-1, 0, 0.7}});

    // Each segment takes one unit of parameter whatever its length. The second is 4 long, so t =
    // 1.25 lies a quarter of the way along it, at (2, 1, 0).
    cases.push_back({"polyline", std::make_unique<polyline_di>(std::vector<P3>{{0, 0, 0}, {2, 0, 0}, {2, 4, 0}}),
                     [](double t) { return t <= 1 ? position(2 * t, 0, 0) : position(2, 4 * (t - 1), 0); },
                     {0, 0.5, 1, 1.25, 2}});

    // Two segments over [0, 1] and [1, 3]: (t, t^2) then (1 + (t-1), 1 + 2 (t-1)) = a tangent line.
    auto power = std::make_unique<power_di>();
    // The coefficients count from the start of their segment and are not scaled to [0, 1]: at t =
    // 3 the second one sees 3 - 1 = 2 and gives (3, 5, 0). The knots are plain breaks, one more
    // than there are segments.
    power->knots = {0, 1, 3};
    power->coefficients = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 1, 0}, {1, 2, 0}}};
    cases.push_back({"power_basis", std::move(power),
                     [](double t) { return t <= 1 ? position(t, t * t, 0) : position(t, 1 + 2 * (t - 1), 0); },
                     {0, 0.4, 1, 2, 3}});

    // A rational quarter circle of radius 1.
    auto quarter = std::make_unique<nurbs_di>();
    quarter->rational = true;
    quarter->knots = {0, 0, 0, 1, 1, 1};
    quarter->poles = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    quarter->weights = {1, std::sqrt(0.5), 1};
    cases.push_back({"rational_nurbs", std::move(quarter),
                     [](double t) {
                         // The quadratic Bernstein sums written out. The middle pole (1, 1) counts
                         // in both x and y, the end poles in one of them each, and both sums are
                         // divided by the weight sum w.
                         double w = (1 - t) * (1 - t) + 2 * t * (1 - t) * std::sqrt(0.5) + t * t;
                         double x = ((1 - t) * (1 - t) + 2 * t * (1 - t) * std::sqrt(0.5)) / w;
                         double y = (2 * t * (1 - t) * std::sqrt(0.5) + t * t) / w;
                         return position(x, y, 0);
                     },
                     {0, 0.25, 0.5, 1}});

    auto helix = std::make_unique<helix_di>();
    // Two full turns. At the end the radius is 3 + 0.5 * 2 = 4 and the height 3 + 2 * 2 = 7, so
    // the last sample is (5, 2, 7). The tolerance is looser than for the other formulas.
    helix->range = {kOk, 0.0, 4 * kPi};
    cases.push_back({"helix", std::move(helix),
                     [](double t) {
                         double r = 3 + 0.5 * t / (2 * kPi);
                         return position(1 + r * std::cos(t), 2 + r * std::sin(t), 3 + 2 * t / (2 * kPi));
                     },
                     {0, 1, 5, 4 * kPi},
                     1e-5});

    // Samples both branches and the kink itself, where a curve smoothed across the break would
    // miss the corner (1, 0, 0).
    cases.push_back({"evaluated_with_kink", std::make_unique<kinked_di>(),
                     [](double t) { return position(t, std::fabs(t - 1), 0); }, {0, 0.5, 1, 1.7, 2}, 1e-5});

    for (sample_case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<curve*> out = import(c.di.get());
        // ASSERT, since the next line reads the first curve.
        ASSERT_EQ(out.size(), 1u);
        for (double t : c.params) expect_at(out[0], t, c.formula(t), c.tol);
    }
}

TEST_F(KrvImport, StraightParameterIsItsLengthAndUnboundedWithoutRange) {
    // The kernel measures a straight by length, so data parameters are multiplied by the speed:
    // [1, 3] at speed 2 becomes [2, 6].
    line_di line({0, 0, 0}, {0, 0, 2});  // speed 2
    line.range = {kOk, 1.0, 3.0};
    curve* c = import(&line)[0];
    EXPECT_EQ(c->type(), KRV::curve_straight);
    KRV::interval r = KRV::curve_const_xs(c).param_range();
    EXPECT_NEAR(r.start_pt(), 2.0, 1e-12);
    EXPECT_NEAR(r.end_pt(), 6.0, 1e-12);
    // The range keeps its default status, so no ends are given and the curve stays infinite.
    line_di ray({0, 0, 0}, {1, 0, 0});  // answers 2: a ray or an unbounded line
    EXPECT_TRUE(KRV::curve_const_xs(import(&ray)[0]).param_range().infinite());
}

TEST_F(KrvImport, PolylineInterpolationPassesThroughThePointsSmoothly) {
    polyline_di data({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
    Import::ImportSettings s;
    s.set_interpolate_polylines(true);
    curve* c = import(&data, &s)[0];
    // Point i sits at parameter i, as in the unsmoothed polyline, so switching interpolation on
    // does not move the given points.
    for (int i = 0; i < 4; ++i) expect_at(c, i, position(data.pts[i].x, data.pts[i].y, 0), 1e-7);
    // Between the points the cubic leaves the straight segments.
    EXPECT_GT(std::fabs(at(c, 0.5).y() - 0.5), 1e-3);
    // The last valid index of four points; the importer read up to it and no further.
    EXPECT_EQ(data.highest_asked, 3);
}

// A composite of three (one negated, one limited), an offset, a transform, a subset and
// an intersection curve: the children reach the kernel as their definition says.
TEST_F(KrvImport, DerivedKindsBuildOnTheirChildren) {
    line_di a({0, 0, 0}, {1, 0, 0});
    a.range = {kOk, 0.0, 1.0};
    // Starts at (1, 0, 0), where a ends, and reaches (2, 1, 0), the start of b, after a quarter
    // turn.
    ellipse_di arc({1, 1, 0}, {0, 0, 1}, {0, -1, 0}, 1.0);
    line_di b({2, 1, 0}, {0, 1, 0});
    composite_di comp;
    // The first child relies on its own range, the other two get theirs from the composite, as
    // neither arc nor b has one. b is listed against its direction.
    comp.parts = {{&a, false, {}}, {&arc, false, {kOk, 0.0, kPi / 2}}, {&b, true, {kOk, 0.0, 2.0}}};
    std::vector<curve*> parts = import(&comp);
    // The children come out as separate curves in their order, not joined into one.
    ASSERT_EQ(parts.size(), 3u);
    expect_at(parts[1], kPi / 2, position(2, 1, 0));
    KRV::interval r = KRV::curve_const_xs(parts[2]).param_range();  // negated: [-2, 0]
    EXPECT_NEAR(r.start_pt(), -2.0, 1e-12);
    // A negated child is read at -t: -2 on the result is 2 on b, the point (2, 3, 0).
    expect_at(parts[2], -2.0, position(2, 3, 0));
    expect_at(parts[2], 0.0, position(2, 1, 0));

    ellipse_di circle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.0);
    offset_di off(&circle);  // tangent x normal points outwards on a counter-clockwise circle
    // At a quarter turn the tangent is (-1, 0, 0); crossed with (0, 0, 1) it gives (0, 1, 0), so
    // the radius grows from 1 to 1.5. The parameter stays the circle's angle.
    expect_at(import(&off)[0], kPi / 2, position(0, 1.5, 0));

    KRV::transf move = KRV::rotate_transf(kPi / 2, KRV::vector(0, 0, 1)) * KRV::translate_transf(KRV::vector(0, 0, 5));
    transformed_di moved(&circle, move);
    // The start (1, 0, 0) is turned to (0, 1, 0) and lifted by 5.
    expect_at(import(&moved)[0], 0.0, position(0, 1, 5));
    moved.status = EntityDataInterface::not_provided;  // the identity
    expect_at(import(&moved)[0], 0.0, position(1, 0, 0));
    // A shear keeps a line a line, with the parameter scaled to its new length.
    KRV::transf shear(KRV::matrix(KRV::vector(1, 1, 0), KRV::vector(0, 1, 0), KRV::vector(0, 0, 1)), KRV::vector(),
                      1.0, false, false, true);
    // The direction (1, 0, 0) becomes (1, 1, 0) with length sqrt(2), so the range [0, 1] of a
    // turns into [0, sqrt(2)] and its end is (1, 1, 0).
    transformed_di sheared(&a, shear);
    curve* s = import(&sheared)[0];
    expect_at(s, std::sqrt(2.0), position(1, 1, 0));

    subset_di sub(&circle);
    sub.range = {kOk, 0.0, kPi};
    // Reversing negates the parameter: [0, pi] becomes [-pi, 0], and -pi / 2 is the base's point
    // at pi / 2.
    sub.opposed = true;
    curve* half = import(&sub)[0];
    KRV::interval hr = KRV::curve_const_xs(half).param_range();
    EXPECT_NEAR(hr.start_pt(), -kPi, 1e-12);
    EXPECT_NEAR(hr.end_pt(), 0.0, 1e-12);
    expect_at(half, -kPi / 2, position(0, 1, 0));

    int_curve_di ic(&arc);
    // The parameter curves were refused, so the result is the model curve itself, here the arc at
    // its start.
    expect_at(import(&ic)[0], 0.0, position(1, 0, 0));
}

TEST_F(KrvImport, ScaleMultipliesLengthsAndSettingsAreRecorded) {
    ellipse_di circle({1, 0, 0}, {0, 0, 1}, {2, 0, 0}, 1.0);
    Import::ImportSettings s;
    s.set_scale_factor(10.0);
    s.set_point_tol(1e-4);
    s.set_angle_tol(1e-7);
    s.set_param_tol(1e-8);
    // Logging has to be on before the import for the call count to see it, and old settings are
    // cleared so that the values read below can come from this import alone.
    KRV::testing::set_call_log_enabled(true);
    KRV::testing::clear_last_import_settings();
    // Centre and radius are both scaled, 1 to 10 and 2 to 20, which puts the quarter turn at (10,
    // 20, 0). The parameter is an angle and is not scaled.
    expect_at(import(&circle, &s)[0], kPi / 2, position(10, 20, 0));
    auto seen = KRV::testing::last_import_settings();
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->get_scale_factor(), 10.0);
    EXPECT_EQ(seen->get_point_tol(), 1e-4);
    EXPECT_EQ(seen->get_angle_tol(), 1e-7);
    EXPECT_EQ(seen->get_param_tol(), 1e-8);
    EXPECT_EQ(KRV::testing::call_count("Import::make_curves_from_data_interface"), 1);
}

// Bad or missing data fails with its error number, leaves `out` as it was and makes
// nothing that lives on.
TEST_F(KrvImport, BadDataFailsCleanly) {
    struct bad_case {
        std::string name;
        std::function<std::unique_ptr<CurveDataInterface>()> make;
        int error;
    };
    // Turns an edit into a factory: each call builds valid data, degree 2 with three poles and six
    // knots, and then applies the edit, so one rule is broken at a time.
    auto nurbs = [](auto edit) {
        return [edit]() -> std::unique_ptr<CurveDataInterface> {
            auto n = std::make_unique<nurbs_di>();
            n->knots = {0, 0, 0, 1, 1, 1};
            n->poles = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
            edit(*n);
            return n;
        };
    };
    // Static because the composite case below keeps its address after its lambda has returned; a
    // static also needs no capture.
    static line_di zero_tangent({0, 0, 0}, {0, 0, 0});
    std::vector<bad_case> cases = {
        {"null", [] { return nullptr; }, KRV::err::null_argument},
        {"unknown_kind", [] { return std::make_unique<unknown_di>(); }, KRV::err::wrong_entity_type},
        {"zero_tangent", [] { return std::make_unique<line_di>(P3{0, 0, 0}, P3{0, 0, 0}); }, KRV::err::bad_geometry},
        {"ratio_above_one",
         [] { return std::make_unique<ellipse_di>(P3{0, 0, 0}, P3{0, 0, 1}, P3{1, 0, 0}, 2.0); },
         KRV::err::bad_geometry},
        {"axis_not_perpendicular",
         [] { return std::make_unique<ellipse_di>(P3{0, 0, 0}, P3{0, 0, 1}, P3{1, 0, 1}, 0.5); },
         KRV::err::bad_geometry},
        {"one_point_polyline", [] { return std::make_unique<polyline_di>(std::vector<P3>{{0, 0, 0}}); },
         KRV::err::bad_geometry},
        {"knot_count_off", nurbs([](nurbs_di& n) { n.knots.pop_back(); }), KRV::err::bad_geometry},
        {"knots_decreasing", nurbs([](nurbs_di& n) { n.knots = {0, 0, 0, 1, 0.5, 1}; }), KRV::err::bad_geometry},
        {"zero_weight",
         nurbs([](nurbs_di& n) {
             // The flag is needed along with the weights, as the data would otherwise call itself
             // non-rational.
             n.rational = true;
             n.weights = {1, 0, 1};
         }),
         KRV::err::bad_geometry},
        {"range_beyond_knots", nurbs([](nurbs_di& n) { n.range = {kOk, 0.0, 2.0}; }), KRV::err::bad_geometry},
        {"range_failed", nurbs([](nurbs_di& n) { n.range = {EntityDataInterface::failure, 0, 0}; }),
         KRV::err::bad_geometry},
        {"power_segments_apart",
         [] {
             auto p = std::make_unique<power_di>();
             // At the knot 1 the first segment ends at (1, 0, 0) while the second starts at (5, 5,
             // 5), so there is no continuous curve to build.
             p->knots = {0, 1, 2};
             p->coefficients = {{{0, 0, 0}, {1, 0, 0}}, {{5, 5, 5}, {1, 0, 0}}};
             return p;
         },
         KRV::err::bad_geometry},
        {"helix_without_range", [] { return std::make_unique<helix_di>(); }, KRV::err::bad_geometry},
        {"empty_composite", [] { return std::make_unique<composite_di>(); }, KRV::err::bad_geometry},
        {"offset_of_nothing", [] { return std::make_unique<offset_di>(nullptr); }, KRV::err::bad_geometry},
        {"composite_with_bad_child",
         [] {
             auto c = std::make_unique<composite_di>();
             // Static for the same reason as zero_tangent: the returned composite holds its
             // address.
             static line_di good({0, 0, 0}, {1, 0, 0});
             good.range = {kOk, 0, 1};
             // The good child comes first, so the failure strikes after an earlier child was
             // acceptable. The count of live entities then shows whether anything made for it
             // stayed behind.
             c->parts = {{&good, false, {}}, {&zero_tangent, false, {}}};
             return c;
         },
         KRV::err::bad_geometry},
    };
    // Taken once before the loop, so an entity left over by one case also makes the cases after it
    // fail.
    std::size_t before = KRV::testing::live_entity_count();
    for (bad_case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CurveDataInterface> di = c.make();
        // Starts with one entry so that both clearing the array and appending to it would be
        // noticed.
        KRV::krv_array<curve*> out{nullptr};  // a caller's earlier entry stays alone
        EXPECT_EQ(Import::make_curves_from_data_interface(di.get(), out, nullptr).error_number(), c.error);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], nullptr);
        EXPECT_EQ(KRV::testing::live_entity_count(), before);
    }
}

TEST_F(KrvImport, CyclicChildrenAndCountsAboveTheDataFailWithoutReadingBeyond) {
    composite_di loop;
    // Filled after construction because the only child is the composite itself. The import has to
    // end with an error instead of descending for ever.
    loop.parts = {{&loop, false, {}}};
    KRV::krv_array<curve*> out;
    EXPECT_EQ(Import::make_curves_from_data_interface(&loop, out, nullptr).error_number(), KRV::err::bad_geometry);
    // A count larger than the data: the data answers 4 for the missing point.
    polyline_di short_list({{0, 0, 0}, {1, 0, 0}});
    // Claims three points where two exist, so index 2 is below the count but has no data.
    short_list.count_override = 3;
    EXPECT_EQ(Import::make_curves_from_data_interface(&short_list, out, nullptr).error_number(),
              KRV::err::bad_geometry);
    // Index 2 was asked for and refused, and nothing beyond it was tried.
    EXPECT_EQ(short_list.highest_asked, 2);
    // The same array went through both failed imports, and neither left an entry in it.
    EXPECT_TRUE(out.empty());
}

TEST_F(KrvImport, InjectedFaultAnswersItsNumber) {
    // The count of 1 uses the fault up in the first import; the second, on the same data, has to
    // succeed without a reset.
    KRV::testing::inject_fault("Import::make_curves_from_data_interface", KRV::err::injected_fault, 1);
    ellipse_di circle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.0);
    KRV::krv_array<curve*> out;
    EXPECT_EQ(Import::make_curves_from_data_interface(&circle, out, nullptr).error_number(), KRV::err::injected_fault);
    EXPECT_EQ(import(&circle).size(), 1u);
}

// The kernel's own answers that implementations fall back on.
TEST_F(KrvImport, KernelDefaultsAnswerWhatTheyDocument) {
    line_di line({0, 0, 0}, {1, 0, 0});
    // The id starts with a character in it, so that an empty result proves it was cleared.
    KRV::krv_array<char> id{'x'}, name;
    // Naming the base class calls its own version and bypasses any override further down; the
    // calls on CurveDataInterface below do the same.
    EXPECT_EQ(line.EntityDataInterface::GetEntityId(id, name), kOk);
    EXPECT_TRUE(id.empty());
    EXPECT_EQ(std::string(name.begin(), name.end()), "unnamed entity");
    char idb[EntityDataInterface::entity_id_buffer_size], nameb[EntityDataInterface::entity_id_buffer_size];
    EXPECT_EQ(line.GetEntityId(idb, nameb), kOk);
    EXPECT_STREQ(nameb, "unnamed entity");
    EXPECT_STREQ(idb, "");
    double r = 7, g = 7, b = 7;
    EXPECT_EQ(line.GetEntityColor(r, g, b), EntityDataInterface::not_provided);
    // A colour that is not provided leaves the caller's values alone.
    EXPECT_EQ(r, 7);

    // Starts true so that the false below must have been written: the base answer clears the flag
    // even though its status is a refusal.
    bool flag = true;
    EXPECT_EQ(line.CurveDataInterface::IsClosed(flag), EntityDataInterface::not_provided);
    EXPECT_FALSE(flag);
    flag = true;
    EXPECT_EQ(line.IsClosed(flag), kOk);  // a straight knows it is open
    EXPECT_FALSE(flag);
    double s = 9, e = 9;
    EXPECT_EQ(line.CurveDataInterface::ParameterRange(s, e), EntityDataInterface::unbounded_or_degenerate);
    EXPECT_EQ(s, 9);
    // Two kinds of curve have to differ in their id.
    EXPECT_NE(line.curveId(), ellipse_di({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1).curveId());

    // NURBS continuity from the knots: a double interior knot in a cubic gives C1.
    nurbs_di n;
    n.degree = 3;
    n.knots = {0, 0, 0, 0, 1, 1, 2, 2, 2, 2};
    n.poles.resize(6);
    // A start value no continuity answer here equals, so an unwritten output is noticed.
    int cont = -5;
    EXPECT_EQ(n.NurbsCurveDataInterface::CurveContinuity(cont), kOk);
    // Degree minus multiplicity: 3 - 2 = 1 at the double knot.
    EXPECT_EQ(cont, 1);
    // With no inner knot left there is nothing to lower the continuity, and the answer is the
    // degree itself.
    n.knots = {0, 0, 0, 0, 2, 2, 2, 2};
    EXPECT_EQ(n.NurbsCurveDataInterface::CurveContinuity(cont), kOk);
    EXPECT_EQ(cont, 3);

    power_di p;
    EXPECT_EQ(p.CurveContinuity(cont), kOk);
    EXPECT_EQ(cont, 0);
    composite_di c;
    EXPECT_EQ(c.TransitionContinuity(0, cont), kOk);
    EXPECT_EQ(cont, 0);
    kinked_di k;
    EXPECT_EQ(k.Degree(cont), kOk);
    EXPECT_EQ(cont, 3);
    int_curve_di ic(nullptr);
    // A non-null start value, so that the null checked afterwards must have been written by the
    // call. The test itself does not read through this pointer.
    SurfaceDataInterface* surf = reinterpret_cast<SurfaceDataInterface*>(&ic);
    EXPECT_EQ(ic.getFirstOwningSurface(surf), kOk);
    EXPECT_EQ(surf, nullptr);
}

}  // namespace
