// Swept disks and surface-curve swept areas: disks and profiles carried square along
// straight and curved directrices (volumes by the swept area times the path length),
// trims of the directrix, the kernel's self-intersection retry, the error texts; and
// the directrix wire cut where a chain comes back to its start.
#include "ProceduralData.h"
#include "ProceduralFixture.h"

#include <gvxkrv/ProceduralSolidConversionUtil.h>

#include <gvx/EditableSurfaceData.h>
#include <krv/accessors.h>
#include <krv/import.h>
#include <krv/operations.h>

#include <functional>
#include <memory>
#include <string>

#include "curves/TrimmedCurveData.h"
#include "procedural/KRVDirectrixWire.h"
#include "procedural/ScopedTemporaryStream.h"

namespace {

using GVX::Position;
using GVX::Vector;

// Builds small directrices and profiles in memory, converts them, and judges the kernel body that
// comes back by its volume, faces or box. Most tests go through Sweep, which wraps the data in a
// solid, runs the conversion and files the body in m_bodies for TearDown to release. Warnings pile
// up in m_events across sweeps, so a test clears them before a check that earlier sweeps could
// upset. The last test skips the solid and calls the directrix conversion directly.
constexpr char const* kPrefix = "KRVProceduralSolidConverter: ";

class SweptSolidTest : public ProceduralTest {
protected:
    // Callers pass unit directions, so the parameter equals the distance run and the range 0 to
    // length gives a segment of that length. The raw pointer stays good for the whole test because
    // m_keep shares ownership of the line.
    GVX::EditableStraightData* Line(Position const& from, Vector const& direction, double length) {
        auto line = std::make_shared<GVX::EditableStraightData>(from, direction);
        line->SetRange(GVX::Interval(GVX::Interval::kIntervalFinite, 0.0, length));
        m_keep.push_back(line);
        return line.get();
    }
    // One body from the solid, or null; its volume and face count.
    struct Swept {
        BODY* body = nullptr;
        double volume = 0;
        std::size_t faces = 0;
    };
    // A refused sweep gives an empty result and is answered with a default Swept, whose null body
    // is what the failure tests look for. More than one body fails the test.
    Swept Sweep(GVX::IProceduralBodyData const* data) {
        GVX::EditableProceduralSolid solid(data);
        GVX::ProceduralResult r = GVX::ProceduralSolidConversionUtil::ProceduralSolidToKRV(&solid, false, nullptr,
                                                                                          &m_events);
        EXPECT_LE(r.size(), 1u);
        if (r.empty()) return {};
        Swept s{r[0].first, KRV::testing::volume(r[0].first), KRV::entity_iterator<BODY, FACE>(r[0].first).count()};
        m_bodies.push_back(s.body);
        return s;
    }
    void TearDown() override {
        for (BODY* b : m_bodies) Release(b);
        ProceduralTest::TearDown();
    }
    std::vector<std::string> Warnings() const { return m_events.WarningTexts(); }

    // A shared_ptr<void> still runs the deleter of the type it was made with, so one vector can
    // own curves of differing types.
    std::vector<std::shared_ptr<void>> m_keep;
    std::vector<BODY*> m_bodies;
    ProceduralData::Store m_data;
};

TEST_F(SweptSolidTest, DisksSweptAlongLinesAndArcsBecomeRodsAndTubes) {
    auto* line = Line(Position(0, 0, 0), Vector(1, 0, 0), 10.0);
    // A quarter circle of radius 5 about the origin, in the z = 0 plane.
    auto arc = std::make_shared<GVX::EditableEllipseData>(Position(0, 0, 0), Vector(0, 0, 1), Vector(5, 0, 0), 1.0);
    // With a ratio of 1.0 the ellipse is a circle: 0 to pi/2 at radius 5 is a path of 5 * pi/2 =
    // 2.5 pi.
    arc->SetRange(GVX::Interval(GVX::Interval::kIntervalFinite, 0.0, kPi / 2));
    // A line along z: the circles' axis comes from the other branch of the cross direction.
    auto* up = Line(Position(0, 0, 0), Vector(0, 0, 1), 3.0);
    struct Case {
        char const* name;
        GVX::ICurveData const* directrix;
        std::optional<double> inner;
        double volume;
        std::size_t faces;
    };
    // The rod has pi * 1 * 1 * 10; the tube loses 0.5 * 0.5 = 0.25 of that to its bore; the bent
    // rod is pi times 2.5 pi. A solid rod has a side and two caps, 3 faces, and the bore adds a
    // fourth.
    std::vector<Case> cases{{"rod", line, std::nullopt, 10 * kPi, 3},
                            {"tube", line, 0.5, 10 * kPi * 0.75, 4},
                            {"bent rod", arc.get(), std::nullopt, kPi * 2.5 * kPi, 3},
                            {"upright rod", up, std::nullopt, 3 * kPi, 3}};
    for (Case const& c : cases) {
        GVX::EditableSweptDiskSolidData disk;
        disk.SetDirectrix(c.directrix);
        disk.SetRadius(1.0);
        disk.SetInnerRadius(c.inner);
        Swept s = Sweep(&disk);
        ASSERT_NE(s.body, nullptr) << c.name;
        EXPECT_NEAR(s.volume, c.volume, 1e-4 * c.volume) << c.name;
        EXPECT_EQ(s.faces, c.faces) << c.name;
    }
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(SweptSolidTest, TheSolidsRangeTrimsTheDirectrixExceptTheWholeUnitRange) {
    auto* line = Line(Position(0, 0, 0), Vector(1, 0, 0), 10.0);
    struct Case {
        char const* name;
        std::optional<double> start, end;
        double length;
        bool warned;
    };
    // A range of 2 to 6 leaves a length of 4. The pair [0, 1] keeps the full 10 and warns, while a
    // start without an end trims nothing and is passed over silently.
    std::vector<Case> cases{{"trimmed", 2.0, 6.0, 4.0, false},
                            {"[0, 1] is the whole curve", 0.0, 1.0, 10.0, true},
                            {"one end only", 2.0, std::nullopt, 10.0, false}};
    for (Case const& c : cases) {
        // Without this the warning of the [0, 1] case would still be counted in the case after it.
        m_events.Clear();
        GVX::EditableSweptDiskSolidData disk;
        disk.SetDirectrix(line);
        disk.SetRadius(1.0);
        disk.SetParameterRange(c.start, c.end);
        Swept s = Sweep(&disk);
        ASSERT_NE(s.body, nullptr) << c.name;
        EXPECT_NEAR(s.volume, kPi * c.length, 1e-6) << c.name;
        EXPECT_EQ(Warnings().size(), c.warned ? 1u : 0u) << c.name;
        if (c.warned) {
            // This notice comes without kPrefix, and the blank at its end belongs to the text.
            EXPECT_EQ(Warnings()[0], "Directrix curve parameters range is [0, 1]. Curve will not be trimmed! ");
        }
    }
    // A directrix trimmed already counts the solid's range from its own start.
    GVX::TrimmedCurveData own(line, GVX::Interval(GVX::Interval::kIntervalFinite, 2.0, 6.0), nullptr);
    // The result is a raw pointer that the caller owns, hence the unique_ptr. The 1 to 3 asked for
    // is shifted by own's start at 2, giving 3 to 5 on the underlying line.
    std::unique_ptr<GVX::TrimmedCurveData> inside(
        GVX::TrimDirectrixCurveData(&own, GVX::Interval(GVX::Interval::kIntervalFinite, 1.0, 3.0)));
    ASSERT_NE(inside, nullptr);
    GVX::Interval range;
    inside->ParameterRange(range);
    EXPECT_EQ(range.StartPt(), 3.0);
    EXPECT_EQ(range.EndPt(), 5.0);
    // The curve is 4 long, so a range that begins at 5 lies wholly past its end and yields null,
    // not a clamped curve.
    EXPECT_EQ(GVX::TrimDirectrixCurveData(&own, GVX::Interval(GVX::Interval::kIntervalFinite, 5.0, 9.0)), nullptr);
    EXPECT_EQ(GVX::TrimDirectrixCurveData(nullptr, range), nullptr);
    GVX::EditableSweptDiskSolidData missed;
    missed.SetDirectrix(&own);
    missed.SetRadius(1.0);
    missed.SetParameterRange(5.0, 9.0);
    m_events.Clear();
    EXPECT_EQ(Sweep(&missed).body, nullptr);
    EXPECT_EQ(Warnings(), std::vector<std::string>{std::string(kPrefix) + "DirectrixCurveData trimming failed."});
}

TEST_F(SweptSolidTest, ASelfIntersectingFirstSweepIsSweptAgainWithChecks) {
    auto* line = Line(Position(0, 0, 0), Vector(1, 0, 0), 10.0);
    GVX::EditableSweptDiskSolidData disk;
    disk.SetDirectrix(line);
    disk.SetRadius(1.0);
    // The kernel answers the first sweep with a self-intersection: the second one holds.
    KRV::testing::inject_fault("ZKI_PERP_SWEEP::compute", KRV::err::sweep_self_intersection, 1);
    Swept s = Sweep(&disk);
    ASSERT_NE(s.body, nullptr);
    EXPECT_NEAR(s.volume, 10 * kPi, 1e-6);
    EXPECT_TRUE(Warnings().empty());
    // Both sweeps refused: no body, one warning with the kernel's number.
    KRV::testing::inject_fault("ZKI_PERP_SWEEP::compute", KRV::err::sweep_self_intersection, 0);
    // The last argument of inject_fault picks the call that fails, as 1 did above; 0 makes each
    // call fail, so the retry is refused too.
    EXPECT_EQ(Sweep(&disk).body, nullptr);
    ASSERT_EQ(Warnings().size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test; the kernel's own message after the number is left open.
    EXPECT_EQ(Warnings()[0].rfind(std::string(kPrefix) + "ZKI_PERP_SWEEP failed. KRV outcome error code 115044: ", 0),
              0u)
        << Warnings()[0];
    // A fault that hits each call does not wear off, so it is cleared before further sweeps.
    KRV::testing::clear_faults();
}

TEST_F(SweptSolidTest, AProfileSweptOnAReferenceSurfaceStandsOnItsNormal) {
    auto* line = Line(Position(0, 0, 0), Vector(1, 0, 0), 10.0);
    GVX::EditablePlaneData ground(Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0));
    GVX::EditableSurfaceCurveSweptAreaSolidData swept;
    swept.SetDirectrix(line);
    swept.SetReferenceSurface(&ground);
    // The profile's x runs up the surface normal, its y across the path (along -y here).
    swept.SetSweptArea(m_data.Profile(m_data.Rectangle(0, 0, 2, 1)));
    Swept s = Sweep(&swept);
    ASSERT_NE(s.body, nullptr);
    EXPECT_NEAR(s.volume, 20.0, 1e-6);
    EXPECT_EQ(s.faces, 6u);
    KRV::box b;
    ASSERT_TRUE(ZKI_BBOX::get_box(s.body, b).ok());
    // The volume would be the same however the profile were turned, so the box pins the
    // orientation: the profile's y of 0 to 1 lands on y -1 to 0, and its x of 0 to 2 stands up as
    // z 0 to 2.
    EXPECT_NEAR(b.low().x(), 0.0, 1e-6);
    EXPECT_NEAR(b.high().x(), 10.0, 1e-6);
    EXPECT_NEAR(b.low().y(), -1.0, 1e-6);
    EXPECT_NEAR(b.high().y(), 0.0, 1e-6);
    EXPECT_NEAR(b.low().z(), 0.0, 1e-6);
    EXPECT_NEAR(b.high().z(), 2.0, 1e-6);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(SweptSolidTest, AFailedSweepOfOneComponentDiscardsTheOthersBodies) {
    auto* line = Line(Position(0, 0, 0), Vector(1, 0, 0), 10.0);
    GVX::EditablePlaneData ground(Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0));
    GVX::EditableSurfaceCurveSweptAreaSolidData swept;
    swept.SetDirectrix(line);
    swept.SetReferenceSurface(&ground);
    // The areas are 2 and 1 with a gap between x = 2 and x = 3, so the 30 checked below is (2 + 1)
    // * 10 and the single body holds two separate prisms.
    swept.SetSweptArea(m_data.Composite({m_data.Profile(m_data.Rectangle(0, 0, 2, 1)),
                                         m_data.Profile(m_data.Rectangle(3, 0, 4, 1))}));
    // Both components sweep: one united body of both areas.
    Swept both = Sweep(&swept);
    ASSERT_NE(both.body, nullptr);
    EXPECT_NEAR(both.volume, 30.0, 1e-6);
    // The second component's sweep fails: the first one's body goes too.
    KRV::testing::inject_fault("ZKI_PERP_SWEEP::compute", KRV::err::injected_fault, 2);
    m_events.Clear();
    EXPECT_EQ(Sweep(&swept).body, nullptr);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0].rfind(std::string(kPrefix) + "ZKI_PERP_SWEEP failed.", 0), 0u) << Warnings()[0];
    KRV::testing::clear_faults();
}

TEST_F(SweptSolidTest, MissingDataEndsTheWorkersWithTheirTexts) {
    auto* line = Line(Position(0, 0, 0), Vector(1, 0, 0), 10.0);
    GVX::EditablePlaneData ground(Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0));
    struct Case {
        char const* name;
        std::function<void(GVX::EditableSweptDiskSolidData&, GVX::EditableSurfaceCurveSweptAreaSolidData&)> spoil;
        bool disk;
        std::string text;
    };
    // SetStatus makes the named getter fail, while a null setter leaves it with nothing to give.
    // The disk's directrix yields the same text for both; the swept area has a separate text for
    // each.
    std::vector<Case> cases{
        {"disk without directrix", [](auto& d, auto&) { d.SetDirectrix(nullptr); }, true,
         "ISweptDiskSolidData::DirectrixCurve failed."},
        {"disk directrix getter", [](auto& d, auto&) { d.SetStatus("DirectrixCurve", GVX::kDataFailure); }, true,
         "ISweptDiskSolidData::DirectrixCurve failed."},
        {"swept area getter", [](auto&, auto& s) { s.SetStatus("SweptArea", GVX::kDataFailure); }, false,
         "ExtractSweptAreaProfileData failed."},
        {"placement getter", [](auto&, auto& s) { s.SetStatus("Transform", GVX::kDataFailure); }, false,
         "ExtractSweptAreaProfileData failed."},
        {"directrix getter", [](auto&, auto& s) { s.SetStatus("DirectrixCurve", GVX::kDataFailure); }, false,
         "ISurfaceCurveSweptAreaSolidData::DirectrixCurve failed."},
        {"surface getter", [](auto&, auto& s) { s.SetStatus("ReferenceSurface", GVX::kDataFailure); }, false,
         "ISurfaceCurveSweptAreaSolidData::ReferenceSurface failed."},
        {"no profile", [](auto&, auto& s) { s.SetSweptArea(nullptr); }, false,
         "ISurfaceCurveSweptAreaSolidData::SweptArea is invalid."},
    };
    for (Case const& c : cases) {
        GVX::EditableSweptDiskSolidData disk;
        disk.SetDirectrix(line);
        disk.SetRadius(1.0);
        GVX::EditableSurfaceCurveSweptAreaSolidData swept;
        swept.SetDirectrix(line);
        swept.SetReferenceSurface(&ground);
        swept.SetSweptArea(m_data.Profile(m_data.Rectangle(0, 0, 2, 1)));
        c.spoil(disk, swept);
        m_events.Clear();
        // The cast gives the two arms of the conditional a common type, since neither pointer type
        // converts to the other.
        EXPECT_EQ(Sweep(c.disk ? static_cast<GVX::IProceduralBodyData const*>(&disk) : &swept).body, nullptr) << c.name;
        EXPECT_EQ(Warnings(), std::vector<std::string>{kPrefix + c.text}) << c.name;
    }
}

TEST_F(SweptSolidTest, ADirectrixThatComesBackToItsStartIsCutThere) {
    // Around a triangle and on past its start: the kernel joins it into a branched chain.
    std::vector<GVX::ICurveData*> legs{Line(Position(0, 0, 0), Vector(1, 0, 0), 4.0),
                                       Line(Position(4, 0, 0), Vector(0, 1, 0), 3.0),
                                       Line(Position(4, 3, 0), Vector(-0.8, -0.6, 0), 5.0),
                                       Line(Position(0, 0, 0), Vector(-1, 0, 0), 2.0)};
    std::vector<GVX::EditableCompositeCurveData::Component> components;
    // The third leg runs 5 * (-0.8, -0.6) = (-4, -3) from (4, 3) and so ends at the origin, where
    // the fourth sets out again. Three leg ends meet there, which is the branch.
    for (auto* leg : legs) components.push_back({leg});
    GVX::EditableCompositeCurveData directrix(components);
    GVX::ScopedTemporaryStream stream;
    Import::ImportSettings settings;
    settings.set_point_tol(1e-6);
    GVX::DirectrixWire wire = GVX::ConvertDirectrixToKRVWireBody(&directrix, stream.get(), &m_events, &settings);
    ASSERT_NE(wire.first, nullptr);
    ASSERT_EQ(wire.second.size(), 3u) << "the tail past the start is cut off";
    KRV::krv_array<WIRE*> wires;
    ASSERT_TRUE(ZKI_QUERY::get_wires(wire.first, wires).ok());
    ASSERT_EQ(wires.size(), 1u);
    EXPECT_FALSE(KRV::WIRE_const_xs(wires[0]).is_branched());
    std::size_t const edges = KRV::entity_iterator<BODY, EDGE>(wire.first).count();
    EXPECT_EQ(edges, 3u);
    // The curves handed back beside the body are the caller's to destroy.
    for (curve* c : wire.second) KRV::curve_xs::destroy(c).set_checked();
    EXPECT_TRUE(Warnings().empty());
    // Without an event manager there is no wire at all.
    GVX::DirectrixWire none = GVX::ConvertDirectrixToKRVWireBody(&directrix, stream.get(), nullptr, &settings);
    EXPECT_EQ(none.first, nullptr);
    EXPECT_TRUE(none.second.empty());
}

}  // namespace
