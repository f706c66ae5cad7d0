// KRVCurveDataFactory::NegateCurveData: the importer's settings from the curve object,
// the reversed first curve as kernel-backed data, and null for every failure.
#include "ImportFixture.h"

#include <gvxkrv/KRVCurveData.h>

#include <gvx/ICurve.h>
#include <gvx/MathUtil.h>
#include <gvx/Units.h>
#include <krv/testing_import.h>

#include <optional>
#include <string>

namespace {

using namespace ImportTesting;
using GVX::Interval;
using GVX::Position;
using GVX::Vector;

// A framework curve object with settable tolerances and length unit.
struct ToleranceCurve : GVX::ICurve {
    GVX::UTF8String Id() const override { return "negated"; }
    GVX::UTF16String Label() const override { return GVX::UTF16String(); }
    double AngularTolerance() const override { return angular; }
    double LinearTolerance() const override { return linear; }
    double ParamTolerance() const override { return param; }
    bool IsNetVisible() const override { return true; }
    GVX::IdSet Styles() const override { return GVX::IdSet(); }
    GVX::IdSet NetStyles() const override { return GVX::IdSet(); }
    GVX::IdSet Materials() const override { return GVX::IdSet(); }
    // The object holds no curve data of its own. The data to reverse is handed to NegateCurveData
    // separately, and this object supplies the settings.
    std::size_t CurveDICount() const override { return 0; }
    GVX::ICurveData* CurveDI(std::size_t) const override { return nullptr; }
    GVX::Matrix3d const* Transform() const override { return nullptr; }
    // With no unit set, u is left untouched and the answer is "not specified", which the tests
    // expect to mean a scale of 1.
    GVX::IsValueSpecifiedEnum LengthUnit(GVX::UnitTypeEnum& u) const override {
        if (!unit) return GVX::kValueNotSpecified;
        u = *unit;
        return GVX::kValueSpecified;
    }
    GVX::IsValueSpecifiedEnum DisplayAngleUnit(GVX::UnitTypeEnum&) const override { return GVX::kValueNotSpecified; }
    GVX::IsValueSpecifiedEnum DisplayLengthUnit(GVX::UnitTypeEnum&) const override { return GVX::kValueNotSpecified; }
    bool IsVisible() const override { return true; }

    double linear = GVX::MathUtil::kLINEARTOLERANCE;
    double angular = GVX::MathUtil::kANGULARTOLERANCE;
    double param = GVX::MathUtil::kPARAMTOLERANCE;
    std::optional<GVX::UnitTypeEnum> unit;
};

class CurveNegation : public ImportTest {
protected:
    // The base set-up goes first because it starts the modeler and resets the kernel's test state.
    // Clearing the recorded settings then makes sure that what a test reads back was not left by
    // an earlier import.
    void SetUp() override {
        ImportTest::SetUp();
        KRV::testing::set_call_log_enabled(true);
        KRV::testing::clear_last_import_settings();
    }
};

TEST_F(CurveNegation, ToleranceAndScaleComeFromTheCurveObject) {
    using GVX::MathUtil;
    struct Case {
        std::string name;
        // These three and the unit are what the curve object answers; the four numbers after them
        // are what the importer must receive.
        double linear, angular, param;
        std::optional<GVX::UnitTypeEnum> unit;
        double point, angle, parameter, scale;
    };
    double const inch = GVX::UnitUtil::ScaleFactorToCM(GVX::kUnitInch);
    // The length unit scales the linear tolerance but not the angular or parameter one: 0.01 inch
    // arrives as 0.0254, while 0.002 and 0.0003 stay as they are. A tolerance of zero or below is
    // replaced by its constant, and that constant is not scaled even though the unit is inch.
    std::vector<Case> const cases = {
        {"unit_and_tolerances", 0.01, 0.002, 0.0003, GVX::kUnitInch, 0.01 * inch, 0.002, 0.0003, inch},
        {"no_unit", 0.01, 0.002, 0.0003, std::nullopt, 0.01, 0.002, 0.0003, 1.0},
        {"zero_tolerances_keep_the_constants_unscaled", 0.0, 0.0, -1.0, GVX::kUnitInch, MathUtil::kLINEARTOLERANCE,
         MathUtil::kANGULARTOLERANCE, MathUtil::kPARAMTOLERANCE, inch},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ToleranceCurve object;
        object.linear = c.linear;
        object.angular = c.angular;
        object.param = c.param;
        object.unit = c.unit;
        GVX::EditableStraightData line(Position(0, 0, 0), Vector(1, 0, 0));
        line.SetRange(Interval(Interval::kIntervalFinite, 0.0, 2.0));
        auto holder = GVX::KRVCurveDataFactory::NegateCurveData(&object, &line);
        ASSERT_NE(holder, nullptr);
        auto seen = KRV::testing::last_import_settings();
        // The recorded settings are optional and the checks below dereference them, so their
        // presence is asserted first.
        ASSERT_TRUE(seen.has_value());
        EXPECT_DOUBLE_EQ(seen->get_point_tol(), c.point);
        EXPECT_DOUBLE_EQ(seen->get_angle_tol(), c.angle);
        EXPECT_DOUBLE_EQ(seen->get_param_tol(), c.parameter);
        EXPECT_DOUBLE_EQ(seen->get_scale_factor(), c.scale);
        // The reversed line, scaled: it starts where the data ends.
        ExpectAt(holder->m_curve, -2.0 * c.scale, Position(2.0 * c.scale, 0, 0), 1e-9);
    }
}

TEST_F(CurveNegation, FirstCurveComesBackReversedAsKernelData) {
    ToleranceCurve object;
    // Three control points with degree 2 and no interior knot make a single arch from (0, 0, 0) to
    // (3, 0, 0). Its range [0, 1] turns into [-1, 0] when reversed, hence the -t below.
    GVX::EditableNurbsCurveData nurbs(2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {3, 0, 0}});
    auto reversed = GVX::KRVCurveDataFactory::NegateCurveData(&object, &nurbs);
    ASSERT_NE(reversed, nullptr);
    ASSERT_NE(reversed->m_data, nullptr);
    for (double t : {0.0, 0.3, 1.0}) {
        double xyz[3] = {};
        ASSERT_EQ(nurbs.Evaluate_ex(t, xyz), GVX::kDataSuccess);
        ExpectAt(reversed->m_curve, -t, Position(xyz[0], xyz[1], xyz[2]), 1e-9);
    }
    // The holder carries both a kernel curve and data about it. The start point is asked of the
    // data to show that it describes the reversed curve: it begins at x = 3, where the original
    // ended.
    double sx = 0, sy = 0, sz = 0;
    ASSERT_EQ(reversed->m_data->StartPoint_ex(sx, sy, sz), GVX::kDataSuccess);
    EXPECT_NEAR(sx, 3.0, 1e-7);  // the data reads the reversed curve

    // A composite of three gives the reverse of its first piece only.
    GVX::EditableStraightData a(Position(0, 0, 0), Vector(1, 0, 0));
    a.SetRange(Interval(Interval::kIntervalFinite, 0.0, 1.0));
    GVX::EditableStraightData b(Position(1, 0, 0), Vector(0, 1, 0));
    b.SetRange(Interval(Interval::kIntervalFinite, 0.0, 1.0));
    GVX::EditableStraightData c(Position(1, 1, 0), Vector(-1, 0, 0));
    c.SetRange(Interval(Interval::kIntervalFinite, 0.0, 1.0));
    // The entries name their curves and nothing more, so the extent of each piece comes from the
    // ranges set above. Together they run (0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0).
    GVX::EditableCompositeCurveData composite({{&a}, {&b}, {&c}});
    auto first = GVX::KRVCurveDataFactory::NegateCurveData(&object, &composite);
    ASSERT_NE(first, nullptr);
    // The range [0, 1] of the first piece becomes [-1, 0], and the curve runs from (1, 0, 0) back
    // to the origin.
    KRV::interval const range = KRV::curve_const_xs(first->m_curve).param_range();
    EXPECT_NEAR(range.start_pt(), -1.0, 1e-12);
    ExpectAt(first->m_curve, -1.0, Position(1, 0, 0));
    ExpectAt(first->m_curve, 0.0, Position(0, 0, 0));
    // The fixture's count shows the other pieces and the originals were destroyed.
}

TEST_F(CurveNegation, EveryFailureIsNull) {
    ToleranceCurve object;
    GVX::EditableStraightData line(Position(0, 0, 0), Vector(0, 0, 0));  // no direction: the import fails
    GVX::EditableEllipseData circle(Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1.0);
    // This composite has no pieces, so there is no first curve to reverse.
    GVX::EditableCompositeCurveData empty({});
    // The circle is valid data, so the null object alone has to cause the null result; in the next
    // call it is the other way round.
    EXPECT_EQ(GVX::KRVCurveDataFactory::NegateCurveData(nullptr, &circle), nullptr);
    EXPECT_EQ(GVX::KRVCurveDataFactory::NegateCurveData(&object, nullptr), nullptr);
    EXPECT_EQ(GVX::KRVCurveDataFactory::NegateCurveData(&object, &line), nullptr);
    EXPECT_EQ(GVX::KRVCurveDataFactory::NegateCurveData(&object, &empty), nullptr);
    UnknownCurve unknown;
    EXPECT_EQ(GVX::KRVCurveDataFactory::NegateCurveData(&object, &unknown), nullptr);
    // A parabola needs an approximation for its data; without one there is no result, and
    // no curve is left behind (the fixture counts them).
    GVX::EditableConicData parabola(1, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 0.0);
    parabola.SetRange(Interval(Interval::kIntervalFinite, -1.0, 1.0));
    // This call succeeds before the fault is injected, which proves that the parabola can be
    // negated. The null in the last line then comes from the fault and not from the data.
    ASSERT_NE(GVX::KRVCurveDataFactory::NegateCurveData(&object, &parabola), nullptr);
    KRV::testing::inject_fault("ZKI_APPROX_CURVE::get_approx");
    EXPECT_EQ(GVX::KRVCurveDataFactory::NegateCurveData(&object, &parabola), nullptr);
}

}  // namespace
