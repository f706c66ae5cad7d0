// Conversion of framework curve objects into kernel-side curve objects: every curve kind
// scaled into the target unit, the carried properties, the polyline fit, the result
// cache, and the failures (nothing converted, no import adapter, kernel refusals).
#include "CurvesFixture.h"

#include <gvxkrv/CurveConversionUtil.h>
#include <gvxkrv/KRVCurve.h>
#include <gvxkrv/KRVProfileDataUtil.h>

#include <gvx/Assert.h>
#include <gvx/EditableCurveData.h>
#include <gvx/Transf.h>
#include <gvx/TransformUtil.h>
#include <krv/bspline.h>
#include <krv/geometry.h>
#include <krv/import.h>
#include <krv/testing.h>

#include <cmath>

#include "support/RecordingEventManager.h"

namespace {

using GVX::CurveConversionUtil;
using GVX::Interval;
using GVX::KRVCurve;
using GVX::Position;
using GVX::Vector;

class CurveConversionUtilTest : public CurvesTest {};

Interval Finite(double a, double b) { return Interval(Interval::kIntervalFinite, a, b); }

// Framework curve data of a kind the importer has no adapter for.
struct UnknownKindData : GVX::ICurveData {
    // The empty body calls nothing back on the visitor, so code that finds the kind by visiting
    // learns nothing from this data.
    void AcceptVisitor(GVX::CurveDataVisitor*) override {}

protected:
    char const* CurveKindName() const override { return "UnknownKindData"; }
};

// Whether p lies on one of the curves within tol.
bool OnCurves(KRV::krv_array<curve*> const& curves, Position const& p, double tol) {
    KRV::position const at(p.X(), p.Y(), p.Z());
    // One matching curve is enough. A composite arrives as two kernel curves, and a probe does not
    // say which of them its point belongs to.
    for (curve* c : curves)
        if (KRV::curve_const_xs(c).test_point_tol(at, tol)) return true;
    return false;
}

// Evaluates the source data to get the expected point. A failed evaluation is recorded with its
// parameter but does not stop the test; the coordinates start at zero, so the point returned is
// defined even if nothing was written.
Position PointOf(GVX::ICurveData const& data, double t) {
    double xyz[3] = {};
    EXPECT_EQ(data.Evaluate_ex(t, xyz), GVX::kDataSuccess) << "t=" << t;
    return Position(xyz[0], xyz[1], xyz[2]);
}

// A null object gives an empty array, so callers can check the size without a null test first. The
// curves stay with the object and must not be used after it is gone.
KRV::krv_array<curve*> CurvesOf(KRVCurve const* object) {
    KRV::krv_array<curve*> out;
    if (object) object->Curves(out);
    return out;
}

// Points of the source are evaluated, scaled from metres to centimetres and looked for on the
// converted curves. Points are compared rather than parameters, so a conversion may change the
// parametrisation without failing here.
TEST_F(CurveConversionUtilTest, EveryCurveKindArrivesScaledIntoTheTargetUnit) {
    using GVX::EditableCompositeCurveData;
    double const pi = M_PI;
    GVX::EditableStraightData line({1, 2, 3}, {0, 0, 2});
    line.SetRange(Finite(-1, 2));
    GVX::EditableRayData ray({0, 1, 0}, {1, 0, 0});
    GVX::EditableEllipseData ellipse({0, 0, 5}, {1, 0, 0}, {0, 4, 0}, 0.25);
    GVX::EditableConicData conic(1, {1, 0, 0}, {0, 0, 1}, {0, 2, 0}, 0.5);
    conic.SetRange(Finite(-1, 1.5));
    GVX::EditablePolyLineData polyline({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {3, 2, 1}});
    GVX::EditablePolyLineData twoPoints({{0, 0, 0}, {1, 2, 2}});
    GVX::EditablePowerBasisCurveData power({0, 1, 2}, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 1, 0}, {1, 2, 0}}});
    // The cosine of 45 degrees, the middle weight that makes a quadratic quarter arc exact. With
    // the weights 1, w, 1, w, 1 and the double knot at 1, the five control points give two quarter
    // arcs: the upper half of the unit circle from (1, 0) to (-1, 0).
    double const w = std::sqrt(0.5);
    GVX::EditableNurbsCurveData nurbs(2, {0, 0, 0, 1, 1, 2, 2, 2}, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}},
                                      {1, w, 1, w, 1});
    GVX::EditableHelixData helix({0, 0, 0}, {0, 0, 3}, {2, 0, 0}, {0, 0, 1}, 0.2);
    helix.SetRange(Finite(0, 3 * pi));
    GVX::EditableStraightData first({0, 0, 0}, {1, 0, 0});
    first.SetRange(Finite(0, 1));
    // The arc starts at its centre plus the major axis, (1, 1) + (0, -1) = (1, 0), which is where
    // the straight ends. A quarter turn about +z takes it to (2, 1), so the two pieces join
    // without a gap or a corner.
    GVX::EditableEllipseData arc({1, 1, 0}, {0, 0, 1}, {0, -1, 0}, 1.0);
    arc.SetRange(Finite(0, pi / 2));
    EditableCompositeCurveData composite({{&first, false, 0, 1, 0}, {&arc, false, 0, pi / 2, 0}});
    // The offset, transformed and trimmed data below all refer to this one circle by pointer, so
    // it has to stay alive until the loop has finished.
    GVX::EditableEllipseData circle({0, 0, 0}, {0, 0, 1}, {2, 0, 0}, 1.0);
    GVX::EditableOffsetCurveData offset(&circle, 0.5, {0, 0, 1});
    GVX::EditableTransformedCurveData moved(&circle, GVX::Transf::MakeTranslation({0, 0, 7}));
    GVX::EditableTrimmedCurveData trimmed(&circle, 0.5, 2.0, true);
    GVX::EditableEvaluatedCurveData evaluated(
        [](double t, int n, double* v) {
            // Writes the point and the first n derivatives as triples, 3 * (n + 1) doubles in all:
            // (cos t, sin t, t * t), then its first, second and third derivative. The table holds
            // four triples, so n may be at most 3.
            double const all[12] = {std::cos(t), std::sin(t), t * t, -std::sin(t), std::cos(t), 2 * t,
                                    -std::cos(t), -std::sin(t), 2, std::sin(t), -std::cos(t), 0};
            for (int i = 0; i < 3 * (n + 1); ++i) v[i] = all[i];
            return n;
        },
        Finite(0, 2));
    GVX::EditableEllipseData model({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.0);
    GVX::EditableIntCurveData intersection(&model);

    // The data to evaluate can differ from the data that is converted. Composite, trimmed and
    // intersection curves are probed through the curves they are built on, with the parameters of
    // those curves.
    struct Probe {
        GVX::ICurveData const* data;
        std::vector<double> params;
    };
    // The count is the number of kernel curves expected, one except for the composite. The
    // tolerance is in the source unit and is looser for helix, offset and evaluated curves, where
    // the result need not match to 1e-9.
    struct Case {
        char const* kind;
        GVX::ICurveData* data;
        std::vector<Probe> probes;
        std::size_t curves = 1;
        double tol = 1e-9;
    };
    std::vector<Case> const cases = {
        {"line", &line, {{&line, {-1, 0, 2}}}},
        {"ray", &ray, {{&ray, {0, 1, 10}}}},
        {"ellipse", &ellipse, {{&ellipse, {0, 1, 3, 6}}}},
        {"conic", &conic, {{&conic, {-1, 0, 1.5}}}},
        {"polyline", &polyline, {{&polyline, {0, 0.5, 1, 2.5, 3}}}},
        {"polyline of two points", &twoPoints, {{&twoPoints, {0, 0.5, 1}}}},
        {"power basis", &power, {{&power, {0, 0.3, 1, 1.6, 2}}}},
        {"NURBS", &nurbs, {{&nurbs, {0, 0.25, 1, 1.5, 2}}}},
        {"helix", &helix, {{&helix, {0, 1, 4, 3 * pi}}}, 1, 2e-4},
        {"composite", &composite, {{&first, {0, 0.5, 1}}, {&arc, {0, 1, pi / 2}}}, 2},
        {"offset", &offset, {{&offset, {0, 1, 2.5, 5}}}, 1, 1e-4},
        {"transformed", &moved, {{&moved, {0, 1, 4}}}},
        {"trimmed", &trimmed, {{&circle, {0.5, 1, 2}}}},
        {"evaluated", &evaluated, {{&evaluated, {0, 0.4, 1.3, 2}}}, 1, 2e-4},
        {"intersection curve", &intersection, {{&model, {0, 1, 2.5}}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.kind);
        TestCurveObject source({c.data}, GVX::kUnitMetre);
        // Given in metres, so the result must report 1e-8 * 100 = 1e-6 centimetres.
        source.linear = 1e-8;
        CurveConversionUtil util(&source);
        KRVCurve* made = util.ToKRVCurve(GVX::kUnitCentimetre, false);
        ASSERT_NE(made, nullptr);
        KRV::krv_array<curve*> const curves = CurvesOf(made);
        // This must stop the case on a mismatch, because a lost composite piece would otherwise
        // show up as a run of probe points that lie on nothing.
        ASSERT_EQ(curves.size(), c.curves);
        for (Probe const& probe : c.probes)
            for (double t : probe.params) {
                Position const p = PointOf(*probe.data, t);
                // Metres to centimetres is a factor of 100, and the tolerance is scaled by the
                // same factor: 1e-9 becomes 1e-7, and the helix's 2e-4 becomes 0.02.
                Position const scaled(100 * p.X(), 100 * p.Y(), 100 * p.Z());
                EXPECT_TRUE(OnCurves(curves, scaled, c.tol * 100)) << "t=" << t;
            }
        GVX::UnitTypeEnum unit = GVX::kUnitNone;
        made->LengthUnit(unit);
        EXPECT_EQ(unit, GVX::kUnitCentimetre);
        EXPECT_DOUBLE_EQ(made->LinearTolerance(), 1e-6) << "the point tolerance scaled too";
    }
}

TEST_F(CurveConversionUtilTest, ResultCarriesTheSourcePropertiesAndTheUnitScaledPlacement) {
    GVX::EditableStraightData line({0, 0, 0}, {1, 0, 0});
    line.SetRange(Finite(0, 1));
    TestCurveObject source({&line}, GVX::kUnitMetre);
    source.id = "A";
    source.label = u"L";
    source.persistentId = "P";
    // Zero stands for a tolerance that was not set: the result then has the library defaults. The
    // parameter tolerance below is set, and it arrives unscaled, since a parameter is not a
    // length.
    source.angular = 0.0;
    source.linear = 0.0;
    source.param = 1e-7;
    source.visible = false;
    source.netVisible = false;
    source.styles = GVX::IdSet{"s"};
    source.netStyles = GVX::IdSet{"n1", "n2"};
    source.transform = std::make_unique<GVX::Matrix3d>(Translation(1, 2, 3));
    CurveConversionUtil util(&source);
    KRVCurve* made = util.ToKRVCurve(GVX::kUnitMillimetre, true);
    ASSERT_NE(made, nullptr);
    // The id is put together from a fixed prefix, the source id and the label. With an empty label
    // the last hyphen goes too, as the second conversion below shows.
    EXPECT_EQ(made->Id(), "KRV-curve-from-A-L");
    EXPECT_EQ(made->Label().Str(), u"L");
    GVX::UTF8String persistent;
    EXPECT_EQ(made->VersionPersistentId(persistent), GVX::kValueSpecified);
    EXPECT_EQ(persistent, "P");
    GVX::UnitTypeEnum unit = GVX::kUnitNone;
    made->DisplayAngleUnit(unit);
    EXPECT_EQ(unit, GVX::kUnitDegree);
    made->DisplayLengthUnit(unit);
    EXPECT_EQ(unit, GVX::kUnitMillimetre);
    EXPECT_EQ(made->LinearTolerance(), GVX::MathUtil::kLINEARTOLERANCE) << "a zero tolerance is not scaled";
    EXPECT_EQ(made->AngularTolerance(), GVX::MathUtil::kANGULARTOLERANCE);
    EXPECT_EQ(made->ParamTolerance(), 1e-7);
    EXPECT_FALSE(made->IsVisible());
    EXPECT_FALSE(made->IsNetVisible());
    EXPECT_EQ(made->Styles().At(0), "s");
    EXPECT_EQ(made->NetStyles().Size(), 2u);
    ASSERT_NE(made->Transform(), nullptr);
    EXPECT_EQ(*made->Transform(),
              GVX::TransformUtil::UnitScaleTranslate(source.transform.get(), GVX::kUnitMetre, GVX::kUnitMillimetre));
    // Row 3 of the matrix holds the translation, so this element is the x shift: 1 metre, or 1000
    // millimetres.
    EXPECT_NEAR(made->Transform()->Element(3, 0), 1000.0, 1e-9) << "the translation in millimetres";
    // The kernel curve is in millimetres too: the unit segment is 1000 long.
    KRV::krv_array<curve*> const curves = CurvesOf(made);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_NEAR(KRV::curve_const_xs(curves[0]).length(), 1000.0, 1e-6);
    ASSERT_EQ(made->CurveDICount(), 1u) << "framework readers see the kernel curve";

    source.label = u"";
    // A new converter is used because the first one already holds a result made with the old
    // label.
    CurveConversionUtil plain(&source);
    KRVCurve* same = plain.ToKRVCurve(GVX::kUnitNone, false);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->Id(), "KRV-curve-from-A");
    EXPECT_EQ(*same->Transform(), Translation(1, 2, 3)) << "unit 0 is the source unit: the placement copied";
    EXPECT_NEAR(KRV::curve_const_xs(CurvesOf(same)[0]).length(), 1.0, 1e-12);
}

// Checks which way a polyline takes into the kernel and which control points it gets. Three or
// more points are fitted directly as a spline of degree 1, whose control points are the polyline's
// points; two points go through the importer.
TEST_F(CurveConversionUtilTest, PolylinesOfThreeOrMorePointsAreFittedThroughTheirPoints) {
    struct Case {
        char const* what;
        std::vector<Position> points;
        bool closed;
        // A closed polyline whose last point lies apart gets its first point again at the end: 3
        // points become 4 control points. If the last point is already within tolerance of the
        // first, as with the gap of 1e-7, nothing is added and 3 remain.
        int controlPoints;  // -1: through the importer
    };
    std::vector<Case> const cases = {
        {"open", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, false, 3},
        {"closed, last point apart", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, true, 4},
        {"closed, last point on the first", {{0, 0, 0}, {2, 0, 0}, {0, 0, 1e-7}}, true, 3},
        {"two points", {{0, 0, 0}, {2, 0, 0}}, false, -1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        GVX::EditablePolyLineData polyline(c.points);
        polyline.SetClosed(c.closed);
        TestCurveObject source({&polyline}, GVX::kUnitCentimetre);
        KRV::testing::set_call_log_enabled(true);
        CurveConversionUtil util(&source);
        KRVCurve* made = util.ToKRVCurve(GVX::kUnitMillimetre, false);
        ASSERT_NE(made, nullptr);
        KRV::krv_array<curve*> const curves = CurvesOf(made);
        ASSERT_EQ(curves.size(), 1u);
        // Read before the log is switched off, so the count covers just this conversion.
        int const imported = KRV::testing::call_count("Import::make_curves_from_data_interface");
        KRV::testing::set_call_log_enabled(false);
        if (c.controlPoints < 0) {
            EXPECT_EQ(imported, 1);
            continue;
        }
        EXPECT_EQ(imported, 0) << "fitted directly";
        // This makes a separate spline from the kernel curve. It is not part of the converted
        // object, so the test destroys it at the end of the round.
        bs3_curve_def* bs = KRV::bs3_curve_xs::make_from_curve(curves[0]);
        ASSERT_NE(bs, nullptr);
        KRV::bs3_curve_const_xs read(bs);
        EXPECT_EQ(read.degree(), 1);
        ASSERT_EQ(read.num_control_points(), c.controlPoints);
        std::vector<KRV::position> poles(static_cast<std::size_t>(c.controlPoints));
        read.control_points(poles.data());
        for (std::size_t i = 0; i < poles.size(); ++i) {
            // The index wraps round, so control point 3 of the closed case is compared with point
            // 0. In the case with the tiny gap, the last control point must keep its own z of
            // 1e-7, or 1e-6 in millimetres. The tolerance of 1e-9 would notice if it had been
            // snapped to the first point.
            Position const& want = c.points[i % c.points.size()];
            EXPECT_TRUE(SamePoint({poles[i].x(), poles[i].y(), poles[i].z()},
                                  {10 * want.X(), 10 * want.Y(), 10 * want.Z()}, 1e-9))
                << "control point " << i << " in millimetres";
        }
        KRV::bs3_curve_xs::destroy(bs);
    }
}

TEST_F(CurveConversionUtilTest, ResultIsKeptPerUnitAndFlagAndAFailedCallKeepsTheOldOne) {
    GVX::EditableStraightData line({0, 0, 0}, {1, 0, 0});
    line.SetRange(Finite(0, 1));
    TestCurveObject source({&line}, GVX::kUnitCentimetre);
    // The baseline is taken before anything is converted, so the later counts show how many kernel
    // entities the converter keeps alive.
    std::size_t const before = KRV::testing::live_entity_count();
    CurveConversionUtil util(&source);
    KRVCurve* first = util.ToKRVCurve(GVX::kUnitCentimetre, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(util.ToKRVCurve(GVX::kUnitCentimetre, false), first);
    // The unit is resolved before the held result is looked up; otherwise kUnitNone would count as
    // another unit and replace the result.
    EXPECT_EQ(util.ToKRVCurve(GVX::kUnitNone, false), first) << "unit 0 is the source's unit";

    // Makes the import fail while a good result is held. The old result may be dropped when its
    // replacement exists, but not before, or a failed call would leave the caller's earlier
    // pointer dangling.
    KRV::testing::inject_fault("Import::make_curves_from_data_interface");
    EXPECT_EQ(util.ToKRVCurve(GVX::kUnitMetre, false), nullptr);
    KRV::testing::clear_faults();
    EXPECT_EQ(util.ToKRVCurve(GVX::kUnitCentimetre, false), first) << "the failure kept the earlier result";

    // From here on `first` must not be used: the successful conversion replaced it. One centimetre
    // is 0.01 metres, which is the length checked next.
    KRVCurve* metres = util.ToKRVCurve(GVX::kUnitMetre, false);
    ASSERT_NE(metres, nullptr) << "the failed unit is tried again";
    EXPECT_NEAR(KRV::curve_const_xs(CurvesOf(metres)[0]).length(), 0.01, 1e-12);
    EXPECT_EQ(KRV::testing::live_entity_count(), before + 1) << "the earlier result and its curve were deleted";
    // The unit is unchanged and the flag differs. The count must stay at one entity above the
    // baseline, so results for different flags do not pile up.
    KRVCurve* preserved = util.ToKRVCurve(GVX::kUnitMetre, true);
    EXPECT_NE(preserved, nullptr);
    EXPECT_EQ(KRV::testing::live_entity_count(), before + 1);
}

TEST_F(CurveConversionUtilTest, NothingConvertedAnswersNull) {
    // Failures are the subject here, so assertions are turned off to let the calls return null
    // rather than stop the test.
    GVX::AssertOption::SetAssertEnabled(false);
    UnknownKindData unknown;
    // The direction has zero length. The kind is known, so unlike the unknown data this one
    // reaches the kernel and is refused there.
    GVX::EditableStraightData broken({0, 0, 0}, {0, 0, 0});
    broken.SetRange(Finite(0, 1));
    GVX::EditableStraightData line({0, 0, 0}, {1, 0, 0});
    line.SetRange(Finite(0, 1));
    EXPECT_EQ(CurveConversionUtil(nullptr).ToKRVCurve(GVX::kUnitNone, false), nullptr);
    TestCurveObject empty({});
    EXPECT_EQ(CurveConversionUtil(&empty).ToKRVCurve(GVX::kUnitNone, false), nullptr);
    TestCurveObject refused({&broken});
    EXPECT_EQ(CurveConversionUtil(&refused).ToKRVCurve(GVX::kUnitNone, false), nullptr);
    // The null entry beside the unknown kind checks that a gap in the source's list is passed over
    // rather than followed.
    TestCurveObject unsupported({&unknown, nullptr});
    EXPECT_EQ(CurveConversionUtil(&unsupported).ToKRVCurve(GVX::kUnitNone, false), nullptr)
        << "no kernel curve is no result, even without a kernel failure";

    // An unsupported kind beside a good one is skipped.
    TestCurveObject mixed({&unknown, &line});
    CurveConversionUtil util(&mixed);
    KRVCurve* made = util.ToKRVCurve(GVX::kUnitNone, false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(CurvesOf(made).size(), 1u);
    // A later conversion that yields nothing keeps what is held.
    mixed.data = {&unknown};
    EXPECT_EQ(util.ToKRVCurve(GVX::kUnitMetre, false), nullptr);
    EXPECT_EQ(util.ToKRVCurve(GVX::kUnitNone, false), made);
}

TEST_F(CurveConversionUtilTest, SingleDataConversionWarnsInsteadOfImportingWithoutAdapter) {
    GVX::AssertOption::SetAssertEnabled(false);
    GVXTest::RecordingEventManager events;
    Import::ImportSettings settings;
    KRV::krv_array<curve*> out;
    std::string const text =
        "KRVProfileDataUtil::ConvertCurveDataToKRVCurve issue with converting GVX curve data into KRV curve.";

    UnknownKindData unknown;
    KRV::testing::set_call_log_enabled(true);
    // The same array is passed to the failing calls in turn and is checked to be empty afterwards:
    // a refused conversion adds nothing to the caller's list.
    EXPECT_FALSE(GVX::KRVProfileDataUtil::ConvertCurveDataToKRVCurve(&unknown, &events, settings, out));
    EXPECT_EQ(KRV::testing::call_count("Import::make_curves_from_data_interface"), 0) << "no null adapter imported";
    ASSERT_EQ(events.WarningTexts().size(), 1u);
    // A search with start position 0 succeeds at index 0 or not at all, so this tests that the
    // warning begins with the text and allows more after it.
    EXPECT_EQ(events.WarningTexts()[0].rfind(text, 0), 0u);

    GVX::EditableStraightData broken({0, 0, 0}, {0, 0, 0});
    broken.SetRange(Finite(0, 1));
    events.Clear();
    EXPECT_FALSE(GVX::KRVProfileDataUtil::ConvertCurveDataToKRVCurve(&broken, &events, settings, out));
    ASSERT_EQ(events.WarningTexts().size(), 1u);
    EXPECT_EQ(events.WarningTexts()[0].rfind(text, 0), 0u);
    // The extra text with the outcome code marks a refusal by the kernel. It is what separates
    // this warning from the one for a missing adapter, as both begin alike.
    EXPECT_NE(events.WarningTexts()[0].find("KRV outcome error code"), std::string::npos);
    EXPECT_TRUE(out.empty());
    // Without an event manager the failure must still be reported through the return value, with
    // no attempt to send the warning.
    EXPECT_FALSE(GVX::KRVProfileDataUtil::ConvertCurveDataToKRVCurve(&broken, nullptr, settings, out));

    GVX::EditableStraightData line({0, 0, 0}, {1, 0, 0});
    line.SetRange(Finite(0, 1));
    // The scale is applied during import, so the segment of length 1 becomes 3 long in the kernel.
    settings.set_scale_factor(3.0);
    ASSERT_TRUE(GVX::KRVProfileDataUtil::ConvertCurveDataToKRVCurve(&line, &events, settings, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(KRV::curve_const_xs(out[0]).length(), 3.0, 1e-12);
    // Called directly, the conversion hands the curve to the caller and no object holds it, so the
    // test has to destroy it.
    KRV::curve_xs::destroy(out[0]);
}

}  // namespace
