// Every curve kind from framework data through its adapter and the kernel's importer
// into kernel curves whose points match the data at sample parameters.
#include "ImportFixture.h"

#include <gvxkrv/KRVConversionIntCurveData.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace ImportTesting;
using GVX::Interval;
using GVX::Position;
using GVX::Vector;

class CurveImport : public ImportTest {};

// One row of the table below. The data is built by a function rather than stored, so it comes into
// being when its row runs, and the same description can serve two rows, as the polyline's does.
struct KindCase {
    std::string name;
    std::function<std::unique_ptr<GVX::ICurveData>()> make;
    std::vector<double> params;
    double tol = 1e-7;
    double scale = 1.0;  // kernel parameter per framework parameter
    bool interpolate = false;
};

// The expected points are not written down: they come from evaluating the framework data itself,
// so a row needs just parameters that reach its interesting spots, such as ends and joints.
TEST_F(CurveImport, EverySingleCurveKindMatchesItsDataAtSampleParameters) {
    std::vector<KindCase> cases;
    cases.push_back({"line", [] {
                         // The direction has length 2, and the kernel measures a line by length,
                         // hence the scale of 2. Framework parameter 0.5 is (1, 2, 4), one unit
                         // from the origin point, which the kernel reaches at parameter 1.
                         auto d = std::make_unique<GVX::EditableStraightData>(Position(1, 2, 3), Vector(0, 0, 2));
                         d->SetRange(Interval(Interval::kIntervalFinite, -1.0, 2.0));
                         return d;
                     },
                     {-1, 0, 0.5, 2}, 1e-9, 2.0});
    cases.push_back({"ray", [] { return std::make_unique<GVX::EditableRayData>(Position(0, 1, 0), Vector(1, 0, 0)); },
                     {0, 1, 10}, 1e-9});
    cases.push_back({"circle_arc", [] {
                         auto d = std::make_unique<GVX::EditableEllipseData>(Position(1, 1, 0), Vector(0, 0, 1),
                                                                             Vector(2, 0, 0), 1.0);
                         d->SetRange(Interval(Interval::kIntervalFinite, 0.5, 2.0));
                         return d;
                     },
                     {0.5, 1, 2}});
    cases.push_back({"ellipse", [] {
                         return std::make_unique<GVX::EditableEllipseData>(Position(0, 0, 5), Vector(1, 0, 0),
                                                                           Vector(0, 4, 0), 0.25);
                     },
                     {0, 1, 3, 6}});
    for (int type : {0, 1, 2, 3}) {
        // The type is captured by value because the function runs after this loop has ended, when
        // a reference to the loop variable would dangle.
        cases.push_back({"conic_type_" + std::to_string(type), [type] {
                             auto d = std::make_unique<GVX::EditableConicData>(type, Position(1, 0, 0), Vector(0, 0, 1),
                                                                               Vector(0, 2, 0), 0.5);
                             d->SetRange(Interval(Interval::kIntervalFinite, -1.0, 1.5));
                             return d;
                         },
                         {-1, 0, 0.7, 1.5}});
    }
    // The parameter grows by one per leg, so the four points sit at 0, 1, 2 and 3. The sample 2.75
    // lies on the last leg, at (1, 2, 0) + 0.75 * (2, 0, 1) = (2.5, 2, 0.75).
    auto polyline = [] {
        return std::make_unique<GVX::EditablePolyLineData>(
            std::vector<Position>{{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {3, 2, 1}});
    };
    cases.push_back({"polyline", polyline, {0, 0.5, 1, 1.5, 2.75, 3}});
    // Whole parameters are sampled and nothing between them, because an interpolating curve shares
    // the points with the polyline but leaves its legs.
    cases.push_back({"polyline_interpolated_through_its_points", polyline, {0, 1, 2, 3}, 1e-7, 1.0, true});
    // The coefficients of a span count from the span's own start: at t = 1.6 the second span uses
    // 0.6 and gives (1 + 0.6, 1 + 2 * 0.6) = (1.6, 2.2).
    cases.push_back({"power_basis", [] {
                         // (t, t^2, 0) over [0, 1], then the tangent line (t, 2t - 1, 0) over [1, 2].
                         return std::make_unique<GVX::EditablePowerBasisCurveData>(
                             std::vector<double>{0, 1, 2},
                             std::vector<std::vector<Vector>>{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 1, 0}, {1, 2, 0}}});
                     },
                     {0, 0.3, 1, 1.6, 2}});
    // Two quarter arcs of the unit circle, joined at the double knot 1. The weight is the cosine
    // of 45 degrees. Were the weights lost, t = 0.25 would give (0.9375, 0.4375), at radius 1.035
    // instead of 1.
    cases.push_back({"rational_nurbs", [] {
                         double const w = std::sqrt(0.5);
                         return std::make_unique<GVX::EditableNurbsCurveData>(
                             2, std::vector<double>{0, 0, 0, 1, 1, 2, 2, 2},
                             std::vector<Position>{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}},
                             std::vector<double>{1, w, 1, w, 1});
                     },
                     {0, 0.25, 1, 1.5, 2}});
    cases.push_back({"helix", [] {
                         auto d = std::make_unique<GVX::EditableHelixData>(Position(0, 0, 0), Vector(0, 0, 3),
                                                                           Vector(2, 0, 0), Vector(0, 0, 1), 0.2);
                         d->SetRange(Interval(Interval::kIntervalFinite, 0.0, 3 * kPi));
                         return d;
                     },
                     {0, 1, 4, 3 * kPi}, 2e-6});
    cases.push_back({"evaluated", [] {
                         // The evaluator writes the point and its first n derivatives as
                         // consecutive triples and returns the order it supplied. For n = 1 that
                         // is six numbers. The table stops at the third derivative, so n must stay
                         // within 0 to 3.
                         auto eval = [](double t, int n, double* v) {
                             double const all[12] = {std::cos(t), std::sin(t), t * t, -std::sin(t), std::cos(t), 2 * t,
                                                     -std::cos(t), -std::sin(t), 2, std::sin(t), -std::cos(t), 0};
                             for (int i = 0; i < 3 * (n + 1); ++i) v[i] = all[i];
                             return n;
                         };
                         return std::make_unique<GVX::EditableEvaluatedCurveData>(
                             eval, Interval(Interval::kIntervalFinite, 0.0, 2.0));
                     },
                     {0, 0.4, 1.3, 2}, 2e-6});

    for (KindCase const& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<GVX::ICurveData> data = c.make();
        Import::ImportSettings settings;
        settings.set_interpolate_polylines(c.interpolate);
        std::vector<curve*> out = Import(data.get(), &settings);
        // The size is asserted, not just expected, because the next line indexes the result. A
        // wrong count therefore ends the test and leaves the later kinds unchecked.
        ASSERT_EQ(out.size(), 1u);
        ExpectMatches(out[0], *data, c.params, c.tol, c.scale);
    }
}

TEST_F(CurveImport, InterpolatedPolylineIsSmoothBetweenItsPoints) {
    GVX::EditablePolyLineData data({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    Import::ImportSettings settings;
    settings.set_interpolate_polylines(true);
    curve* smooth = Import(&data, &settings).at(0);
    // The same data without settings gives the curve that keeps to the straight legs, for
    // comparison.
    curve* corner = Import(&data).at(0);
    // At the corner both pass through (1, 0, 0); halfway along the legs only the
    // polyline stays on them.
    EXPECT_NEAR(PointOf(corner, 0.5).y(), 0.0, 1e-12);
    EXPECT_GT(std::fabs(PointOf(smooth, 0.5).y()), 1e-3);
    KRV::vector d_before, d_after;
    KRV::position p;
    // The tangent is taken just before and just after the middle point. On the plain polyline it
    // would turn from (1, 0, 0) to (0, 1, 0), a difference of about 1.41; the smooth curve must
    // stay under 1e-5.
    KRV::curve_const_xs(smooth).evaluate(1.0 - 1e-9, p, &d_before, 1);
    KRV::curve_const_xs(smooth).evaluate(1.0 + 1e-9, p, &d_after, 1);
    EXPECT_NEAR((d_before - d_after).len(), 0.0, 1e-5);
}

// A composite of three (a line, an arc limited by the composite, a negated line), an
// offset of the composite's arc, a transformed and a trimmed curve.
TEST_F(CurveImport, DerivedKindsFollowTheirChildren) {
    GVX::EditableStraightData first(Position(0, 0, 0), Vector(1, 0, 0));
    first.SetRange(Interval(Interval::kIntervalFinite, 0.0, 1.0));
    // The major axis points down from the centre, so the arc starts at (1, 0, 0), where the first
    // line ends, and a quarter turn about z brings it to (2, 1, 0). It has no range of its own.
    GVX::EditableEllipseData arc(Position(1, 1, 0), Vector(0, 0, 1), Vector(0, -1, 0), 1.0);
    // This line runs down from (2, 3, 0) and reaches the arc's end (2, 1, 0) at its parameter 2.
    // It has to be negated to continue the path, which turns its range [0, 2] into [-2, 0].
    GVX::EditableStraightData last(Position(2, 3, 0), Vector(0, -1, 0));
    last.SetRange(Interval(Interval::kIntervalFinite, 0.0, 2.0));
    GVX::EditableCompositeCurveData composite(
        {{&first, false, 0.0, 1.0}, {&arc, false, 0.0, kPi / 2}, {&last, true, 0.0, 2.0}});
    std::vector<curve*> parts = Import(&composite);
    ASSERT_EQ(parts.size(), 3u);
    ExpectMatches(parts[0], first, {0, 0.5, 1});
    ExpectMatches(parts[1], arc, {0, 0.7, kPi / 2});
    KRV::interval const negated = KRV::curve_const_xs(parts[2]).param_range();
    EXPECT_NEAR(negated.start_pt(), -2.0, 1e-12);
    EXPECT_NEAR(negated.end_pt(), 0.0, 1e-12);
    ExpectAt(parts[2], -2.0, Position(2, 1, 0));  // the line runs back up, ending where the arc starts it
    ExpectAt(parts[2], 0.0, Position(2, 3, 0));
    // The pieces join: line end, arc start; arc end, reversed line start.
    ExpectAt(parts[1], 0.0, Position(1, 0, 0));
    ExpectAt(parts[1], kPi / 2, Position(2, 1, 0));

    // The offset, transformed and trimmed curves below all refer to this one circle by pointer, so
    // it has to outlive them.
    GVX::EditableEllipseData circle(Position(0, 0, 0), Vector(0, 0, 1), Vector(2, 0, 0), 1.0);
    GVX::EditableOffsetCurveData offset(&circle, 0.5, Vector(0, 0, 1));
    ExpectMatches(Import(&offset).at(0), offset, {0, 1, 2.5, 5}, 1e-6);

    GVX::Transf const move =
        GVX::Transf::MakeRotation(Vector(1, 0, 0), kPi / 2) * GVX::Transf::MakeTranslation(Vector(0, 0, 7));
    GVX::EditableTransformedCurveData moved(&circle, move);
    ExpectMatches(Import(&moved).at(0), moved, {0, 1, 4});

    GVX::EditableTrimmedCurveData forward(&circle, 0.5, 2.0, false);
    curve* trimmed = Import(&forward).at(0);
    ExpectMatches(trimmed, forward, {0.5, 1, 2});
    KRV::interval const trim = KRV::curve_const_xs(trimmed).param_range();
    EXPECT_NEAR(trim.start_pt(), 0.5, 1e-12);
    EXPECT_NEAR(trim.end_pt(), 2.0, 1e-12);
    // Against the sense: the kernel runs over [-2, -0.5], its start at the basis point 2.
    GVX::EditableTrimmedCurveData backward(&circle, 0.5, 2.0, true);
    curve* reversed = Import(&backward).at(0);
    // The circle is evaluated directly, which ties the result to the basis curve: its point at 2
    // must appear at kernel parameter -2, and its point at 0.5 at -0.5.
    for (double t : {0.5, 1.0, 2.0}) {
        double xyz[3] = {};
        ASSERT_EQ(circle.Evaluate_ex(t, xyz), GVX::kDataSuccess);
        ExpectAt(reversed, -t, Position(xyz[0], xyz[1], xyz[2]));
    }
}

TEST_F(CurveImport, ScaleAndTolerancesReachTheImporter) {
    GVX::EditableEllipseData circle(Position(1, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1.0);
    Import::ImportSettings settings;
    // The scale applies to position and size alike. The unscaled point at pi / 2 is (1, 1, 0), so
    // both x, which comes from the centre, and y, from the radius, become 2.54. The parameter
    // itself is not scaled.
    settings.set_scale_factor(2.54);
    curve* c = Import(&circle, &settings).at(0);
    ExpectAt(c, kPi / 2, Position(2.54, 2.54, 0), 1e-9);
}

// An intersection curve on a face of a sphere or torus: its model-space curve is the
// kernel curve, and the p-curves the importer asks for come wrapped so that u and v are
// exchanged (and v mirrored on a left-handed torus).
TEST_F(CurveImport, IntersectionCurveWithPCurvesOnSphereAndTorus) {
    struct SurfaceCase {
        std::string name;
        bool torus;
        bool rightHanded;
        // At t = 1 the line below is at (u, v) = (1.25, 1). The sphere and the right-handed torus
        // expect (1, 1.25, 0), the left-handed torus (1, -1.25, 0).
        std::function<Position(double u, double v)> expected;  // the p-curve point (u, v) as imported
    };
    std::vector<SurfaceCase> const cases = {
        {"sphere", false, true, [](double u, double v) { return Position(v, u, 0); }},
        {"torus_right_handed", true, true, [](double u, double v) { return Position(v, u, 0); }},
        {"torus_left_handed", true, false, [](double u, double v) { return Position(v, -u, 0); }},
    };
    for (SurfaceCase const& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSphere sphere(41);
        ScriptedTorus torus(41);
        torus.m_rightHanded = c.rightHanded;
        // The two pointer types share a base but do not convert to each other, so one branch is
        // cast to give the conditional a common type.
        GVX::ISurfaceData* surface = c.torus ? static_cast<GVX::ISurfaceData*>(&torus) : &sphere;
        SurfaceFace face(surface);
        EmptyBody body;
        GVX::KRVConversionBodyData root(&body, nullptr);

        GVX::EditableEllipseData model(Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1.0, &face);
        GVX::EditableStraightData onSurface(Position(0.25, 0.5, 0), Vector(1, 0.5, 0), &face);  // (u, v) line
        onSurface.SetRange(Interval(Interval::kIntervalFinite, 0.0, 1.0));
        GVX::EditableStraightData onOther(Position(0, 0, 0), Vector(0, 1, 0), &face);
        onOther.SetRange(Interval(Interval::kIntervalFinite, 0.0, 1.0));
        GVX::EditableIntCurveData data(&model, &face);
        data.SetParameterSpaceCurves(&onSurface, &onOther);
        // The id 41 is the one the surface itself reports, which makes the first p-curve belong to
        // this face's surface. The 7 matches nothing here, so the second p-curve must come through
        // as a plain straight.
        data.SetOwningSurfaces(surface, 41, nullptr, 7);  // the second lies on another surface

        CurveDataInterface* di = Adapt(&data, &root);
        ASSERT_NE(di, nullptr);
        ExpectMatches(ImportAdapter(di).at(0), model, {0, 1, 2.5});

        auto* ic = dynamic_cast<IntCurveDataInterface*>(di);
        ASSERT_NE(ic, nullptr);
        CurveDataInterface* first = nullptr;
        CurveDataInterface* second = nullptr;
        ASSERT_EQ(ic->ParameterSpaceCurves(first, second), EntityDataInterface::success);
        EXPECT_NE(dynamic_cast<TransformedCurveDataInterface*>(first), nullptr);
        EXPECT_NE(dynamic_cast<StraightDataInterface*>(second), nullptr);  // unchanged
        // The (u, v) line has direction (1, 0.5) of length sqrt(1.25), about 1.118. The kernel
        // measures lines by length, so data parameter t is found at t * 1.118.
        double const speed = std::sqrt(1.25);
        curve* wrapped = ImportAdapter(first).at(0);
        for (double t : {0.0, 0.5, 1.0}) ExpectAt(wrapped, t * speed, c.expected(0.25 + t, 0.5 + 0.5 * t));
        curve* plain = ImportAdapter(second).at(0);
        // The direction has length 1, so no speed factor is needed. Exchanged coordinates would
        // give (1, 0, 0) here.
        ExpectAt(plain, 1.0, Position(0, 1, 0));
    }
}

}  // namespace
