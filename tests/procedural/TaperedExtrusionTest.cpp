// Tapered extrusions: start areas lofted to end areas (frustum volumes), holes lofted and
// subtracted, profiles met twice taken from the wire cache, and the texts of what fails.
#include "ProceduralData.h"
#include "ProceduralFixture.h"

#include <gvxkrv/ProceduralSolidConversionUtil.h>

#include <gvx/EditableProceduralData.h>

#include "procedural/ProfileLoftSections.h"

#include <functional>
#include <memory>
#include <string>

namespace {

using GVX::Vector;

// Lofts simple squares and circles whose volumes can be worked out or bounded by hand, and
// compares the solids and the warnings with those expectations. Convert carries the data through
// the public conversion and files the bodies in m_bodies, which TearDown releases. It does not
// clear m_events, so warnings add up over the conversions of a test. The last test works one level
// lower and calls ExtractSection on plain wire bodies, to show where the mapping points of a
// section come from.
constexpr char const* kPrefix = "KRVProceduralSolidConverter: ";

class TaperedExtrusionTest : public ProceduralTest {
protected:
    // The square of side a about the origin.
    GVX::EditableCurveBoundedProfileWithVoidsData* Square(double a, std::vector<GVX::ICurveData*> holes = {}) {
        return m_data.Profile(m_data.Rectangle(-a / 2, -a / 2, a / 2, a / 2), holes);
    }
    // With keep set, the result also carries the source profiles beside the body. Bodies are filed
    // for release here, so a test may overwrite its result with the next conversion.
    GVX::ProceduralResult Convert(GVX::IExtrudedAreaSolidTaperedData const* data, bool keep = false) {
        GVX::EditableProceduralSolid solid(data);
        GVX::ProceduralResult r =
            GVX::ProceduralSolidConversionUtil::ProceduralSolidToKRV(&solid, keep, nullptr, &m_events);
        for (auto const& [body, profiles] : r) m_bodies.push_back(body);
        return r;
    }
    void TearDown() override {
        for (BODY* b : m_bodies) Release(b);
        ProceduralTest::TearDown();
    }
    std::vector<std::string> Warnings() const { return m_events.WarningTexts(); }

    ProceduralData::Store m_data;
    std::vector<BODY*> m_bodies;
};

TEST_F(TaperedExtrusionTest, AreasLoftToTheirEndsAndHolesAreSubtracted) {
    // 4 x 4 at z = 0 to 2 x 2 at z = 3: the frustum h/3 (A1 + A2 + sqrt(A1 A2)) = 28.
    GVX::EditableExtrudedAreaSolidTaperedData plain;
    plain.SetSweptArea(Square(4));
    plain.SetEndSweptArea(Square(2));
    plain.SetExtrusionVector(Vector(0, 0, 3));
    GVX::ProceduralResult r = Convert(&plain, true);
    ASSERT_EQ(r.size(), 1u);
    // With areas 16 and 4 this is 3/3 * (16 + 4 + sqrt(64)) = 28.
    EXPECT_NEAR(KRV::testing::volume(r[0].first), 28.0, 1e-6);
    ASSERT_EQ(r[0].second.size(), 2u) << "the start and the end profile";
    EXPECT_TRUE(Warnings().empty());

    // A hole of radius 1 narrowing to 0.5: a cone frustum of pi h/3 (1 + 0.5 + 0.25) comes off.
    GVX::EditableExtrudedAreaSolidTaperedData holed;
    holed.SetSweptArea(Square(4, {m_data.Circle(0, 0, 1)}));
    holed.SetEndSweptArea(Square(2, {m_data.Circle(0, 0, 0.5)}));
    holed.SetExtrusionVector(Vector(0, 0, 3));
    r = Convert(&holed);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(KRV::testing::volume(r[0].first), 28.0 - 1.75 * kPi, 1e-4);
    EXPECT_TRUE(Warnings().empty());

    // A hole at the start only: the holes are ignored after a warning.
    GVX::EditableExtrudedAreaSolidTaperedData unmatched;
    unmatched.SetSweptArea(Square(4, {m_data.Circle(0, 0, 1)}));
    unmatched.SetEndSweptArea(Square(2));
    unmatched.SetExtrusionVector(Vector(0, 0, 3));
    r = Convert(&unmatched);
    ASSERT_EQ(r.size(), 1u);
    // The full 28 shows that the start's hole was not cut even in part: one inner loop against
    // none cannot be paired, yet the outer loft still goes through.
    EXPECT_NEAR(KRV::testing::volume(r[0].first), 28.0, 1e-6);
    // One exact entry is enough without clearing first, because the two conversions before left no
    // warnings.
    EXPECT_EQ(Warnings(), std::vector<std::string>{std::string(kPrefix) +
                                                   "Count of inner loops on start profile and end profile does not match."});
}

TEST_F(TaperedExtrusionTest, AProfileMetTwiceComesFromTheCacheUnlessItHasNoKey) {
    for (std::uint32_t key : {7u, 0u}) {
        // A new profile for each key starts with a call count of zero, so the two rounds do not
        // mix.
        auto* square = Square(2);
        square->SetKey(key);
        GVX::EditableExtrudedAreaSolidTaperedData prism;
        prism.SetSweptArea(square);
        prism.SetEndSweptArea(square);
        prism.SetExtrusionVector(Vector(1, 0, 5));
        GVX::ProceduralResult r = Convert(&prism);
        ASSERT_EQ(r.size(), 1u) << key;
        // Equal ends make a slanted prism, whose volume is base area times height, 4 * 5 = 20; the
        // sideways shift of 1 does not count.
        EXPECT_NEAR(KRV::testing::volume(r[0].first), 20.0, 1e-6) << key;
        // The outer curve is fetched when a wire is built. Under key 7 the end section reuses the
        // start's wire, so there is one fetch; key 0 stands for no key, so both sections fetch it.
        EXPECT_EQ(square->CallCount("OuterCurve"), key ? 1 : 2) << key;
    }
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(TaperedExtrusionTest, SectionsOfDifferentVertexCountsUseTheDefaultMapping) {
    // A square of four straights (four vertices) to a circle (one).
    std::vector<std::shared_ptr<GVX::EditableStraightData>> sides;
    std::vector<GVX::EditableCompositeCurveData::Component> components;
    double const corners[][2] = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
    for (int i = 0; i < 4; ++i) {
        double const* a = corners[i];
        double const* b = corners[(i + 1) % 4];
        // Dividing by the side length 4 gives a unit direction, which makes the range 0 to 4 set
        // below exactly one side. The modulo leads the last side from (-2, 2) back to the first
        // corner.
        sides.push_back(std::make_shared<GVX::EditableStraightData>(GVX::Position(a[0], a[1], 0),
                                                                   Vector((b[0] - a[0]) / 4, (b[1] - a[1]) / 4, 0)));
        sides.back()->SetRange(GVX::Interval(GVX::Interval::kIntervalFinite, 0.0, 4.0));
        // Components take raw pointers into the sides; those stay valid while the vector grows
        // because the straights live on the heap.
        components.push_back({sides.back().get()});
    }
    GVX::EditableCompositeCurveData square(components);
    square.SetClosed(true);
    GVX::EditableExtrudedAreaSolidTaperedData squareToCircle;
    squareToCircle.SetSweptArea(m_data.Profile(&square));
    squareToCircle.SetEndSweptArea(m_data.Profile(m_data.Circle(0, 0, 1.5)));
    squareToCircle.SetExtrusionVector(Vector(0, 0, 3));
    GVX::ProceduralResult r = Convert(&squareToCircle);
    ASSERT_EQ(r.size(), 1u);
    double const v = KRV::testing::volume(r[0].first);
    // The circle of radius 1.5 fits inside the square of half side 2, so the loft lies between the
    // two straight solids, about 21.2 and 48. Bounds are used because the exact volume depends on
    // the mapping.
    EXPECT_GT(v, 3 * kPi * 1.5 * 1.5);  // more than the cylinder of the end circle
    EXPECT_LT(v, 3 * 16.0);              // less than the prism of the start square
    EXPECT_EQ(Warnings(), std::vector<std::string>{std::string(kPrefix) +
                                                   "Start profile and end profile or IExtrudedAreaSolidTaperedData have "
                                                   "different count of mapping points. Default mapping is used."});
}

TEST_F(TaperedExtrusionTest, FailuresEndTheWorkerWithTheirTexts) {
    struct Case {
        char const* name;
        std::function<void(GVX::EditableExtrudedAreaSolidTaperedData&)> spoil;
        std::string text;
    };
    // A failure on the end area is reported with the same text as one on the start area. The last
    // case sets two end areas against one start area; the counts must agree, as sections are
    // lofted in pairs.
    std::vector<Case> cases{
        {"start profile", [](auto& d) { d.SetStatus("SweptArea", GVX::kDataFailure); }, "ISweptAreaSolidData::SweptArea failed."},
        {"end profile", [](auto& d) { d.SetStatus("EndSweptArea", GVX::kDataFailure); }, "ISweptAreaSolidData::SweptArea failed."},
        {"placement", [](auto& d) { d.SetStatus("Transform", GVX::kDataFailure); }, "ISweptAreaSolidData::Transform failed."},
        {"extrusion", [](auto& d) { d.SetStatus("ExtrusionVector", GVX::kDataFailure); },
         "IExtrudedAreaTaperedSolidData::ExtrusionVector failed."},
        {"no start area", [](auto& d) { d.SetSweptArea(nullptr); },
         "ConvertProfileToSections::Failed to convert Profile data to KRV Profile wire."},
        {"area counts", [this](auto& d) { d.SetEndSweptArea(m_data.Composite({Square(2), m_data.Profile(m_data.Rectangle(5, 5, 6, 6))})); },
         "Count of sections extracted from start swept area and end swept area is not the same."},
    };
    for (Case const& c : cases) {
        GVX::EditableExtrudedAreaSolidTaperedData data;
        data.SetSweptArea(Square(4));
        data.SetEndSweptArea(Square(2));
        data.SetExtrusionVector(Vector(0, 0, 3));
        // The data is complete up to here, so the single warning expected below stems from what
        // the case spoils.
        c.spoil(data);
        m_events.Clear();
        EXPECT_TRUE(Convert(&data).empty()) << c.name;
        EXPECT_EQ(Warnings(), std::vector<std::string>{kPrefix + c.text}) << c.name;
    }
}

}  // namespace

namespace {

TEST_F(TaperedExtrusionTest, SectionsListTheirWiresVerticesAsMappingPoints) {
    using KRV::position;
    BODY* open = KRV::testing::build_wire_body({position(0, 0, 0), position(1, 0, 0), position(1, 1, 0)}, false);
    BODY* closed = KRV::testing::build_wire_body(
        {position(0, 0, 0), position(1, 0, 0), position(1, 1, 0), position(0, 1, 0)}, true);
    GVX::LoftSection section;
    GVX::UTF8String error;
    ASSERT_TRUE(GVX::ExtractSection(open, section, error));
    EXPECT_EQ(section.points.size(), 3u) << "two coedges and the open end";
    EXPECT_TRUE(KRV::same_point(section.points.back(), position(1, 1, 0), 1e-12));
    // The section is used again on purpose of the check: 4 points, not 3 + 4, show that old
    // contents are replaced. A closed wire's last coedge ends on the first vertex, so no end point
    // is added.
    ASSERT_TRUE(GVX::ExtractSection(closed, section, error));
    EXPECT_EQ(section.points.size(), 4u);
    EXPECT_EQ(section.section.coedges().size(), 4u);
    // A null body is refused with false, and the text lacks kPrefix because this function is
    // called without the converter around it.
    EXPECT_FALSE(GVX::ExtractSection(nullptr, section, error));
    EXPECT_EQ(error, "ExtractSection: pWireBody is null.");
}

}  // namespace
