// Parametric profiles: each kind's outline (closed, counter-clockwise, its area including
// fillets, its box), the same profiles extruded into solids, placement, the C-shape's
// degenerate cases and the refused dimensions with their texts.
#include "ProceduralData.h"
#include "ProceduralFixture.h"

#include <gvxkrv/GVXCurve.h>
#include <gvxkrv/GVXCurveFactory.h>
#include <gvxkrv/GVXPolyline.h>
#include <gvxkrv/ProfileDataConversionUtil.h>

#include <gvx/EditableParametricProfileData.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using GVX::ProfileDataConversionUtil;

// Passed as the tolerance to the conversions here, and some cases are built around it. A rounding
// radius of 2 + kTol / 2 is accepted and taken as 2, while 2 + 2 * kTol is refused and printed as
// 2.000002, so a new value here also changes an expected text.
constexpr double kTol = 1e-6;
// What a fillet of radius r adds to a re-entrant corner (or takes from a convex one).
double Fillet(double r) { return r * r * (1 - kPi / 4); }

using ProfilePtr = std::unique_ptr<GVX::IProfileData>;

// Starts from a default-constructed profile and sets just the named dimensions. A dimension left
// out keeps its "not provided" state, which several cases rely on: an L without Width, a U without
// radii, a circle without Radius. The names must match the getter spelling exactly, including the
// lower-case flangeThickness of the Z-shape.
template <class P>
std::unique_ptr<P> Make(std::initializer_list<std::pair<char const*, double>> values) {
    auto p = std::make_unique<P>();
    for (auto const& [getter, value] : values) p->Set(getter, value);
    return p;
}

// The area is that of the outer outline alone, with no hole taken off. The test subtracts the
// holes itself to get the net cross-section: for the hollow circle of radius 2 and wall 0.5, 4 pi
// here and 2.25 pi in holes leave 1.75 pi to compare with the extruded volume.
struct Expected {
    double area;  // of the outer outline
    double xmin, xmax, ymin, ymax;
    std::vector<double> holes;  // areas of the inner outlines
};

// Holds a function instead of a finished profile because the table is filled from a braced list,
// which copies its elements, and a unique_ptr cannot be copied. It also means a profile exists
// only while its own case runs.
struct KindCase {
    char const* name;
    std::function<ProfilePtr()> make;
    Expected expected;
};

// One row per kind or variant, with values worked out by hand from the dimensions and not taken
// from the converter. The outlines are centred on the origin by their overall box, except the
// trapezium, which is centred by its bottom edge: leaning left by 2, its top starts at -5 while
// the bottom still ends at 3.
std::vector<KindCase> Kinds() {
    using namespace GVX;
    double const pi = kPi;
    return {
        {"rectangle", [] { return Make<EditableRectangleProfileData>({{"Width", 10}, {"Height", 4}}); },
         {40, -5, 5, -2, 2, {}}},
        {"rounded rectangle", [] { return Make<EditableRoundedRectangleProfileData>({{"Width", 10}, {"Height", 4}, {"RoundingRadius", 1}}); },
         {40 - 4 * Fillet(1), -5, 5, -2, 2, {}}},
        // Half a tolerance too big: taken as 2, the short sides vanish and the arcs meet.
        {"rounded rectangle clamped", [] { return Make<EditableRoundedRectangleProfileData>({{"Width", 10}, {"Height", 4}, {"RoundingRadius", 2 + kTol / 2}}); },
         {40 - 4 * Fillet(2), -5, 5, -2, 2, {}}},
        {"hollow rectangle", [] { return Make<EditableRectangleHollowProfileData>({{"Width", 10}, {"Height", 4}, {"WallThickness", 0.5}, {"OuterFilletRadius", 1}, {"InnerFilletRadius", 0.5}}); },
         {40 - 4 * Fillet(1), -5, 5, -2, 2, {27 - 4 * Fillet(0.5)}}},
        {"hollow rectangle, radii not given", [] {
             // The outer radius has a usable value, 1, but its getter is made to fail, and the
             // inner radius is never set. The expected 40 and 16 are the sharp rectangles of 10 by
             // 4 and 8 by 2, so the value 1 must not leak into the outline. The I-shape differs:
             // there a failing FilletRadius refuses the profile.
             auto p = Make<EditableRectangleHollowProfileData>({{"Width", 10}, {"Height", 4}, {"WallThickness", 1}, {"OuterFilletRadius", 1}});
             p->SetStatus("OuterFilletRadius", kDataFailure);  // any failure means no rounding
             return p;
         },
         {40, -5, 5, -2, 2, {16}}},
        {"circle", [] { return Make<EditableCircleProfileData>({{"Radius", 2}}); }, {4 * pi, -2, 2, -2, 2, {}}},
        {"hollow circle", [] { return Make<EditableCircleHollowProfileData>({{"Radius", 2}, {"WallThickness", 0.5}}); },
         {4 * pi, -2, 2, -2, 2, {2.25 * pi}}},
        {"hollow circle without wall", [] { return Make<EditableCircleHollowProfileData>({{"Radius", 2}, {"WallThickness", 0}}); },
         {4 * pi, -2, 2, -2, 2, {}}},
        {"ellipse", [] { return Make<EditableEllipseProfileData>({{"SemiXAxis", 3}, {"SemiYAxis", 1}}); }, {3 * pi, -3, 3, -1, 1, {}}},
        {"ellipse taller than wide", [] { return Make<EditableEllipseProfileData>({{"SemiXAxis", 1}, {"SemiYAxis", 3}}); },
         {3 * pi, -1, 1, -3, 3, {}}},
        // The bottom edge is centred; the top starts 1 right of the bottom's left end.
        {"trapezium", [] { return Make<EditableTrapeziumProfileData>({{"BottomWidth", 6}, {"TopWidth", 2}, {"Height", 4}, {"TopXOffset", 1}}); },
         {16, -3, 3, -2, 2, {}}},
        {"trapezium leaning left", [] { return Make<EditableTrapeziumProfileData>({{"BottomWidth", 6}, {"TopWidth", 2}, {"Height", 4}, {"TopXOffset", -2}}); },
         {16, -5, 3, -2, 2, {}}},
        {"I", [] { return Make<EditableIShapeProfileData>({{"Width", 10}, {"Depth", 20}, {"WebThickness", 1}, {"FlangeThickness", 2}, {"FilletRadius", 1}, {"FlangeEdgeRadius", 0.5}}); },
         {56 + 4 * Fillet(1) - 4 * Fillet(0.5), -5, 5, -10, 10, {}}},
        // The fillet takes the whole outstand: accepted.
        {"I, largest fillet", [] { return Make<EditableIShapeProfileData>({{"Width", 10}, {"Depth", 20}, {"WebThickness", 1}, {"FlangeThickness", 2}, {"FilletRadius", 4.5}}); },
         {56 + 4 * Fillet(4.5), -5, 5, -10, 10, {}}},
        // Sloped inner faces, thickness held at the tips: four triangles of 4.5 by 0.45.
        {"I, sloped flanges", [] { return Make<EditableIShapeProfileData>({{"Width", 10}, {"Depth", 20}, {"WebThickness", 1}, {"FlangeThickness", 2}, {"FlangeSlope", std::atan(0.1)}}); },
         {56 + 2 * 0.1 * 4.5 * 4.5, -5, 5, -10, 10, {}}},
        {"asymmetric I", [] { return Make<EditableAsymmetricIShapeProfileData>({{"Width", 10}, {"Depth", 20}, {"TopFlangeWidth", 6}, {"WebThickness", 1}, {"TopFlangeThickness", 2}, {"BottomFlangeThickness", 3}, {"TopFlangeFilletRadius", 1}, {"BottomFlangeFilletRadius", 0.5}, {"TopFlangeEdgeRadius", 0.5}}); },
         {57 + 2 * Fillet(1) + 2 * Fillet(0.5) - 2 * Fillet(0.5), -5, 5, -10, 10, {}}},
        // No width: an equal-leg angle.
        {"L", [] { return Make<EditableLShapeProfileData>({{"Depth", 10}, {"Thickness", 1}, {"FilletRadius", 1}, {"EdgeRadius", 0.5}}); },
         {19 + Fillet(1) - 2 * Fillet(0.5), -5, 5, -5, 5, {}}},
        {"L, unequal legs", [] { return Make<EditableLShapeProfileData>({{"Depth", 10}, {"Width", 6}, {"Thickness", 1}}); },
         {15, -3, 3, -5, 5, {}}},
        {"U", [] { return Make<EditableUShapeProfileData>({{"Width", 5}, {"Depth", 10}, {"WebThickness", 1}, {"FlangeThickness", 1.5}, {"FilletRadius", 0.5}, {"EdgeRadius", 0.25}}); },
         {22 + 2 * Fillet(0.5) - 2 * Fillet(0.25), -2.5, 2.5, -5, 5, {}}},
        // Inner flange faces y = +-(3.5 + 0.1 x) between the web (x = -1.5) and the tips.
        {"U, sloped flanges", [] { return Make<EditableUShapeProfileData>({{"Width", 5}, {"Depth", 10}, {"WebThickness", 1}, {"FlangeThickness", 1.5}, {"FlangeSlope", std::atan(0.1)}}); },
         {10 + 2 * (1.5 * 4 - 0.05 * (6.25 - 2.25)), -2.5, 2.5, -5, 5, {}}},
        {"T", [] { return Make<EditableTShapeProfileData>({{"Width", 8}, {"Depth", 10}, {"WebThickness", 1}, {"FlangeThickness", 2}, {"FilletRadius", 0.5}, {"FlangeEdgeRadius", 0.25}, {"WebEdgeRadius", 0.25}}); },
         {24 + 2 * Fillet(0.5) - 4 * Fillet(0.25), -4, 4, -5, 5, {}}},
        // The web narrows from 1.3 under the flange to 0.5 at its tip.
        {"T, tapered web", [] { return Make<EditableTShapeProfileData>({{"Width", 8}, {"Depth", 10}, {"WebThickness", 1}, {"FlangeThickness", 2}, {"WebSlope", std::atan(0.05)}}); },
         {16 + 8 * 0.9, -4, 4, -5, 5, {}}},
        {"Z", [] { return Make<EditableZShapeProfileData>({{"Width", 4}, {"Depth", 10}, {"Thickness", 1}, {"flangeThickness", 1}, {"FilletRadius", 0.5}, {"EdgeRadius", 0.25}}); },
         {16 + 2 * Fillet(0.5) - 2 * Fillet(0.25), -3.5, 3.5, -5, 5, {}}},
        // Outer corners rounded by 1, inner ones by 0.5.
        {"C", [] { return Make<EditableCShapeProfileData>({{"Width", 4}, {"Depth", 10}, {"WallThickness", 0.5}, {"Girth", 1.5}, {"InternalFilletRadius", 0.5}}); },
         {9.5 - 4 * Fillet(1) + 4 * Fillet(0.5), -2, 2, -5, 5, {}}},
    };
}

// Two independent paths check a profile: Records and Measure look at the converted outline
// directly, while ExtrudedVolume lets the kernel build a solid from the same profile. An outline
// that measures correctly but cannot be swept is caught by the second path.
class ParametricProfileTest : public ProceduralTest {
protected:
    // Warnings go to the fixture's event list, so a test that loops over cases must clear that
    // list before calling this. A refused profile gives an empty vector, a simple one a single
    // record and a composite one record per component, which is why callers check the size before
    // indexing.
    std::vector<GVX::ProfileDataConverter::ProfileCurvesData> Records(GVX::IProfileData const* profile) {
        return ProfileDataConversionUtil::ProfileDataToGVXCurveData(profile, &m_events, kTol);
    }
    // A missing curve is recorded as a failure and a default measure is returned, because the
    // ASSERT macros cannot be used in a function that returns a value. The caller's own
    // comparisons then run on that default without touching a null curve.
    static OutlineMeasure Measure(GVX::ICurveData* data) {
        std::unique_ptr<GVX::GVXCurve> curve(GVX::GVXCurveFactory::Create(data));
        EXPECT_NE(curve, nullptr);
        return curve ? MeasureOutline(*curve) : OutlineMeasure{};
    }
    // The profile swept 1 along z into a solid in the kernel's unit: its volume is the area.
    double ExtrudedVolume(GVX::IProfileData const* profile) {
        // The direction vector has length 1, so the height is 1 and the volume equals the
        // cross-section's area. Any other length would multiply the result.
        GVX::EditableExtrudedAreaSolidData* data = m_data.Extrusion(profile, GVX::Vector(0, 0, 1));
        GVX::EditableProceduralSolid solid(data);
        // Without the kernel's own unit the body would be scaled, and its volume would differ from
        // the area by the cube of the length factor.
        solid.SetLengthUnit(GVX::kUnitKernelModel);
        GVX::ProceduralResult r = Convert(&solid);
        EXPECT_EQ(r.size(), 1u);
        // The volume has to be read before ReleaseAll gives the bodies back. An empty result
        // counts as 0, which then fails the caller's comparison with a positive area instead of
        // reading a first element that does not exist.
        double volume = r.empty() ? 0.0 : KRV::testing::volume(r[0].first);
        ReleaseAll(r);
        return volume;
    }

    // Keeps the extrusions and composites built through it, which are handed out as plain pointers
    // that the tests do not delete. As a fixture member it outlives the local variables of a test
    // body.
    ProceduralData::Store m_data;
};

// Runs the whole table through both paths. The order inside the loop matters: the outline is
// measured and the event list checked first, and only then is the solid built, so a warning from
// the plain conversion is told apart from one caused by the extrusion.
TEST_F(ParametricProfileTest, EveryKindIsAClosedCounterClockwiseOutlineOfItsArea) {
    for (KindCase const& c : Kinds()) {
        SCOPED_TRACE(c.name);
        // The list is shared by the whole test. Left uncleared, a warning from one kind would also
        // fail the kinds after it and hide which one posted it.
        m_events.Clear();
        ProfilePtr profile = c.make();
        auto records = Records(profile.get());
        ASSERT_EQ(records.size(), 1u);
        // The record must point back to the very profile that was passed in, compared by address
        // and not by content.
        EXPECT_EQ(records[0].Profile, profile.get());
        OutlineMeasure outer = Measure(records[0].OuterCurve);
        EXPECT_TRUE(outer.closed);
        EXPECT_NEAR(outer.area, c.expected.area, 1e-9);  // positive: counter-clockwise
        EXPECT_NEAR(outer.xmin, c.expected.xmin, 1e-9);
        EXPECT_NEAR(outer.xmax, c.expected.xmax, 1e-9);
        EXPECT_NEAR(outer.ymin, c.expected.ymin, 1e-9);
        EXPECT_NEAR(outer.ymax, c.expected.ymax, 1e-9);
        // Stops the test on a wrong number of holes, since the loop below indexes InnerCurves by
        // the expected count. A solid profile expects zero, so a hollow circle with wall thickness
        // 0 must not produce an empty or coincident inner outline.
        ASSERT_EQ(records[0].InnerCurves.size(), c.expected.holes.size());
        double net = c.expected.area;
        for (std::size_t i = 0; i < c.expected.holes.size(); ++i) {
            OutlineMeasure hole = Measure(records[0].InnerCurves[i]);
            EXPECT_TRUE(hole.closed);
            // The expected hole areas are positive like the outer one, so inner outlines also run
            // counter-clockwise; they are not reversed to mark them as holes. Code that reads
            // these records must tell holes by the list they are in, not by their direction.
            EXPECT_NEAR(hole.area, c.expected.holes[i], 1e-9);
            net -= c.expected.holes[i];
        }
        // Zero records, not just zero warnings: a valid profile has to convert without posting
        // anything, even when its radius was clamped or an optional radius was missing.
        EXPECT_TRUE(m_events.Records().empty());
        // The kernel sweeps the same outline into a solid of that cross-section (its volume
        // of an elliptic prism is integrated numerically, to about 1e-6 of the whole).
        EXPECT_NEAR(ExtrudedVolume(profile.get()), net, 1e-6 * net);
        EXPECT_TRUE(m_events.Records().empty()) << m_events.WarningTexts().front();
    }
}

// Pins the curve type and the starting corner, which area and box checks cannot see. Reordering
// the corners or wrapping straight sides in a composite curve would leave the measures unchanged
// but fail here.
TEST_F(ParametricProfileTest, ShapesWithoutRadiiArePolylinesFromTheirFirstCorner) {
    // A U-shape whose radii are not provided: eight corners, from the top of the web side.
    auto u = Make<GVX::EditableUShapeProfileData>({{"Width", 5}, {"Depth", 10}, {"WebThickness", 1}, {"FlangeThickness", 1.5}});
    auto records = Records(u.get());
    ASSERT_EQ(records.size(), 1u);
    std::unique_ptr<GVX::GVXCurve> curve(GVX::GVXCurveFactory::Create(records[0].OuterCurve));
    // The cast only looks at the curve, which stays owned by the unique_ptr. It gives null if the
    // factory built another kind of curve, and the assertion then ends the test before the points
    // are read.
    auto const* polyline = dynamic_cast<GVX::GVXPolyline const*>(curve.get());
    ASSERT_NE(polyline, nullptr);
    // Eight corners need nine points because the first is repeated to close the outline. It starts
    // at the top right, (2.5, 5), and the next point lies at x = -2.5, so the outline first runs
    // left along the top, as a counter-clockwise one does there.
    EXPECT_EQ(polyline->NumberOfPoints(), 9);
    EXPECT_DOUBLE_EQ(polyline->PointAt(0).x, 2.5);
    EXPECT_DOUBLE_EQ(polyline->PointAt(0).y, 5.0);
    EXPECT_DOUBLE_EQ(polyline->PointAt(1).x, -2.5);
}

TEST_F(ParametricProfileTest, ThePlacementMovesOnlyTheFinishedOutline) {
    // A quarter turn about z, then 10 along x: the I's 10 by 20 box becomes 20 by 10 about (10, 0).
    GVX::Transf placement = GVX::Transf::MakeRotation(GVX::Vector(0, 0, 1), kPi / 2);
    // The product applies the turn first and the shift second, so the shift stays along x. With
    // the two swapped, the shift would be turned as well and the box would end up about (0, 10)
    // instead of (10, 0).
    placement *= GVX::Transf::MakeTranslation(GVX::Vector(10, 0, 0));
    auto shapes = Make<GVX::EditableIShapeProfileData>({{"Width", 10}, {"Depth", 20}, {"WebThickness", 1}, {"FlangeThickness", 2}, {"FilletRadius", 1}});
    shapes->SetPlacement(GVX::Matrix3d(placement));
    auto hollow = Make<GVX::EditableCircleHollowProfileData>({{"Radius", 2}, {"WallThickness", 0.5}});
    hollow->SetPlacement(GVX::Matrix3d(placement));
    // The casts give both pointers one type, which a braced list in a range-based for needs. One
    // profile is bounded by straight sides and fillets and the other by circles, so the placement
    // is checked on both sorts of outline.
    for (GVX::IProfileData const* profile : {static_cast<GVX::IProfileData const*>(shapes.get()),
                                             static_cast<GVX::IProfileData const*>(hollow.get())}) {
        auto records = Records(profile);
        ASSERT_EQ(records.size(), 1u);
        OutlineMeasure m = Measure(records[0].OuterCurve);
        // Picks the expected numbers by address. For the I, x runs from 10 - 10 = 0 to 10 + 10 =
        // 20 and y starts at -5; for the circle of radius 2, x runs from 8 to 12 and y starts at
        // -2. The areas are those of the unplaced profiles.
        bool isShape = profile == shapes.get();
        EXPECT_NEAR(m.area, isShape ? 56 + 4 * Fillet(1) : 4 * kPi, 1e-9);
        EXPECT_NEAR(m.xmin, isShape ? 0 : 8, 1e-9);
        EXPECT_NEAR(m.xmax, isShape ? 20 : 12, 1e-9);
        EXPECT_NEAR(m.ymin, isShape ? -5 : -2, 1e-9);
        for (GVX::ICurveData* inner : records[0].InnerCurves) EXPECT_NEAR(Measure(inner).xmin, 8.5, 1e-9);
    }
}

TEST_F(ParametricProfileTest, DegenerateCShapesWarnAndStillBuild) {
    struct Case {
        double girth;
        std::string warning;
        double area;
    };
    // Wall 0.5, internal radius 0.5 (outer 1): without lips only the web corners are
    // rounded; with lips too short for the radii the lip-side corners stay sharp.
    Case const cases[] = {
        {0.5, "ProfileDataConverter: Girth is less than or equal to thickness. The C-shape is degenerated to a U-shape.",
         8.5 - 2 * Fillet(1) + 2 * Fillet(0.5)},
        {0.75, "ProfileDataConverter: The girth value is less thickness + inner radius. The inner and other radius "
               "cannot be applied.",
         8.75 - 2 * Fillet(1) + 2 * Fillet(0.5)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.girth);
        m_events.Clear();
        auto profile = Make<GVX::EditableCShapeProfileData>({{"Width", 4}, {"Depth", 10}, {"WallThickness", 0.5}, {"Girth", c.girth}, {"InternalFilletRadius", 0.5}});
        auto records = Records(profile.get());
        ASSERT_EQ(records.size(), 1u);
        OutlineMeasure m = Measure(records[0].OuterCurve);
        EXPECT_TRUE(m.closed);
        EXPECT_NEAR(m.area, c.area, 1e-9);
        // Comparing whole vectors demands exactly one warning with exactly this text, so a girth
        // that meets the first condition must not also post the second one. The size is thereby
        // known before the role is read, though a mismatch here does not stop the test.
        EXPECT_EQ(m_events.WarningTexts(), std::vector<std::string>{c.warning});
        EXPECT_EQ(m_events.Warnings()[0].role, GVX::kComponentRoleWriter);
    }
}

// Each case breaks one rule, and the expected result is threefold: no record, a single warning,
// and its text character for character. Changing the wording, the number format or the order of
// the checks in the converter shows up here.
TEST_F(ParametricProfileTest, RefusedDimensionsAreWarningsWithTheirTexts) {
    using namespace GVX;
    struct Case {
        std::function<ProfilePtr()> make;
        std::string text;
    };
    // Takes the profile by value and returns it, so ownership passes through, and it works for any
    // editable profile type. The dimension keeps its valid value; only its getter reports failure,
    // so the text must speak of a failed status and not of an invalid number.
    auto withStatus = [](auto profile, char const* getter, DataReturnCodeEnum status) {
        profile->SetStatus(getter, status);
        return profile;
    };
    // This and the next helpers start from dimensions that fit together and expose just the ones a
    // case spoils. Keep the fixed numbers valid: a second bad dimension could be reported first
    // and replace the text a case is about.
    auto rectangle = [] { return Make<EditableRectangleProfileData>({{"Width", 10}, {"Height", 4}}); };
    auto rounded = [](double r) { return Make<EditableRoundedRectangleProfileData>({{"Width", 10}, {"Height", 4}, {"RoundingRadius", r}}); };
    auto hollow = [](double t, double outer) { return Make<EditableRectangleHollowProfileData>({{"Width", 10}, {"Height", 4}, {"WallThickness", t}, {"OuterFilletRadius", outer}}); };
    auto ishape = [](double tw, double tf, double rf, double re) { return Make<EditableIShapeProfileData>({{"Width", 10}, {"Depth", 20}, {"WebThickness", tw}, {"FlangeThickness", tf}, {"FilletRadius", rf}, {"FlangeEdgeRadius", re}}); };
    auto asym = [](double tb, double rt) { return Make<EditableAsymmetricIShapeProfileData>({{"Width", 10}, {"Depth", 20}, {"TopFlangeWidth", 6}, {"WebThickness", 1}, {"TopFlangeThickness", 2}, {"BottomFlangeThickness", tb}, {"TopFlangeFilletRadius", rt}}); };
    // Width is left out, so the legs are equal and a thickness of 10 reaches the depth and the
    // width at once.
    auto lshape = [](double t, double slope) { return Make<EditableLShapeProfileData>({{"Depth", 10}, {"Thickness", t}, {"LegSlope", slope}}); };
    auto cshape = [](double g, double ri) { return Make<EditableCShapeProfileData>({{"Width", 4}, {"Depth", 10}, {"WallThickness", 0.5}, {"Girth", g}, {"InternalFilletRadius", ri}}); };
    Case const cases[] = {
        {[&] { return withStatus(rectangle(), "Width", kDataFailure); }, "IRectangleProfileData::Width failed with status Failure"},
        {[] { return Make<EditableRectangleProfileData>({{"Width", 10}, {"Height", 0}}); }, "Height 0.000000 of IRectangleProfileData is invalid"},
        {[&] { return rounded(0); }, "Rounding radius 0.000000 of IRoundedRectangleProfileData is invalid"},
        {[&] { return rounded(2 + 2 * kTol); }, "Rounding radius 2.000002 of IRoundedRectangleProfileData is too big."},
        {[&] { return hollow(2, 0); }, "Wall thickness 2.000000 of IRectangleHollowProfileDatais too big."},
        {[&] { return hollow(0, 0); }, "Wall thickness 0.000000 of IRectangleHollowProfileData is invalid."},
        {[&] { return hollow(1, -1); }, "Outer rounding outer radius -1.000000 of IRectangleHollowProfileData is negative."},
        {[&] { return hollow(1, 3); }, "Rounding radius 3.000000 of outer rectangle of IRoundedRectangleProfileData is too big."},
        {[] { return Make<EditableCircleHollowProfileData>({{"Radius", 2}, {"WallThickness", 2}}); }, "Inner radius 0.000000 of ICircleProfileData is invalid"},
        {[] { return Make<EditableCircleProfileData>({}); }, "ICircleProfileData::Radius failed with status NotProvided"},
        {[] { return Make<EditableEllipseProfileData>({{"SemiXAxis", 2}, {"SemiYAxis", -1}}); }, "Minor radius -1.000000 of IEllipseProfileData is invalid"},
        {[] { return Make<EditableTrapeziumProfileData>({{"BottomWidth", 6}, {"TopWidth", 2}, {"Height", 0}, {"TopXOffset", 0}}); }, "Height 0.000000 of ITrapeziumProfileData is invalid"},
        {[&] { return withStatus(ishape(1, 2, 0, 0), "Width", kDataFailure); }, "IShapeProfileData::Width failed with status Failure"},
        {[] { return Make<EditableIShapeProfileData>({{"Width", 10}, {"Depth", 0}}); }, "Length measure (Depth) 0.000000 of IShapeProfileData is invalid"},
        {[&] { return ishape(10, 2, 0, 0); }, "IIShapeProfileData: The web thickness shall be less then the flange width."},
        {[&] { return ishape(1, 10, 0, 0); }, "IIShapeProfileData: The sum of flange thicknesses shall be less than the overall depth."},
        {[&] { return ishape(1, 2, 4.6, 0); }, "IIShapeProfileData: The FilletRadius shall be within the range of allowed values."},
        {[&] { return ishape(1, 2, 0, -0.5); }, "Flange Edge radius -0.500000 of IIShapeProfileData is invalid."},
        {[&] { return withStatus(ishape(1, 2, 1, 0), "FilletRadius", kDataFailure); }, "IIShapeProfileData::FilletRadius failed with status Failure"},
        {[&] { return asym(18, 0); }, "IAsymmetricIShapeProfileData: The sum of flange thicknesses shall be less than the overall depth."},
        {[&] { return asym(3, 2.6); }, "IAsymmetricIShapeProfileData: The TopFlangeFilletRadius shall be within the range of allowed values."},
        {[&] { return lshape(10, 0); }, "ILShapeProfileData: The thickness shall be less then the depth and width."},
        {[&] { return lshape(1, kPi / 4); }, "ILShapeProfileData: The leg slope is invalid."},
        {[&] { return withStatus(lshape(1, 0), "Depth", kDataFailure); }, "ILShapeProfileData::Depth failed with status Failure"},
        {[] { return Make<EditableUShapeProfileData>({{"Width", 5}, {"Depth", 10}, {"WebThickness", 1}, {"FlangeThickness", 5}}); }, "IUShapeProfileData: The flange thickness shall be smaller than half of the depth."},
        {[] { return Make<EditableTShapeProfileData>({{"Width", 8}, {"Depth", 10}, {"WebThickness", 1}, {"FlangeThickness", 10}}); }, "ITShapeProfileData: The flange thickness shall be smaller than the depth."},
        {[] { return Make<EditableZShapeProfileData>({{"Width", 4}, {"Depth", 10}, {"Thickness", 1}, {"flangeThickness", 5}}); }, "IZShapeProfileData: The flange thickness shall be less than half the depth."},
        // Radii the dimensions leave no room for reach the shape curve generator.
        {[] { return Make<EditableZShapeProfileData>({{"Width", 4}, {"Depth", 10}, {"Thickness", 1}, {"flangeThickness", 1}, {"EdgeRadius", 2}}); }, "KRVShapeCurveGenerator: There is not enough space for fillet."},
        {[&] { return cshape(5, 0.5); }, "Girth shall be less than the half of depth."},
        {[&] { return cshape(1.5, 2); }, "InternalFilletRadius shall be less than the half of Width."},
        {[&] { return cshape(1.5, -0.5); }, "InternalFilletRadius -0.500000 of ICShapeProfileData is invalid"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        m_events.Clear();
        ProfilePtr profile = c.make();
        EXPECT_TRUE(Records(profile.get()).empty());
        // Must hold before the first warning is read below. It also shows that the conversion
        // gives up at the first problem and does not add a general failure message after the
        // specific one.
        ASSERT_EQ(m_events.Warnings().size(), 1u);
        EXPECT_EQ(m_events.WarningTexts()[0], "ProfileDataConverter: " + c.text);
        EXPECT_EQ(m_events.Warnings()[0].role, GVX::kComponentRoleWriter);
    }
    // Without an event manager the refusal is silent.
    m_events.Clear();
    // Uses a radius already shown above to be refused with a warning, so the only difference is
    // the null event manager. The result must still be empty, which leaves the caller no other
    // sign that the profile was refused.
    ProfilePtr bad = rounded(0);
    EXPECT_TRUE(ProfileDataConversionUtil::ProfileDataToGVXCurveData(bad.get(), nullptr, kTol).empty());
    EXPECT_TRUE(m_events.Records().empty());
}

// The composite lists the rectangle before the circle although the circle is created first, so
// keeping the list order is told apart from keeping creation order. The records name the
// components themselves, not the composite.
TEST_F(ParametricProfileTest, CompositesOfShapesKeepTheirComponentsOrderAndAMisspeltDimensionIsRefused) {
    auto circle = Make<GVX::EditableCircleProfileData>({{"Radius", 1}});
    auto rectangle = Make<GVX::EditableRectangleProfileData>({{"Width", 2}, {"Height", 2}});
    auto* composite = m_data.Composite({rectangle.get(), circle.get()});
    auto records = Records(composite);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Profile, rectangle.get());
    EXPECT_EQ(records[1].Profile, circle.get());
    // The two overlapping regions become one body of volume 4, the square's area times height 1.
    // Adding the components instead of uniting them would give 4 + pi.
    EXPECT_NEAR(ExtrudedVolume(composite), 4.0, 1e-7);  // the circle lies inside the square
    // Set rejects an unknown name at once. Without that, a typing error in one of the tables above
    // would leave a dimension unset and the case would test something else.
    EXPECT_THROW(rectangle->Set("Heigth", 1), std::invalid_argument);
}

}  // namespace
