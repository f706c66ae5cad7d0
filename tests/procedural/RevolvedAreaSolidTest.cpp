// Revolved area solids to kernel bodies: Pappus volumes for full and partial turns in
// both directions, angle clamping and refusal, profiles the axis crosses or touches,
// slivers, composite profiles, failing getters and kernel failures.
#include "ProceduralData.h"
#include "ProceduralFixture.h"

#include <gvxkrv/ProceduralSolidConversionUtil.h>

#include <gvx/Transf.h>
#include <krv/accessors.h>
#include <krv/operations.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

using GVX::Matrix3d;
using GVX::Position;
using GVX::Transf;
using GVX::UnitVector;
using GVX::Vector;

constexpr auto kCentimetre = GVX::kUnitKernelModel;
std::string const kPrefix = "KRVProceduralSolidConverter: ";
std::string const kSplitText =
    "SplitFacesIntersectingAxisOfRevolution: Profile of revolved area solid intersected by axis of revolution has "
    "been split. : (id=";

class RevolvedAreaSolidTest : public ProceduralTest {
protected:
    // A rectangle profile of the z = 0 plane with a data id.
    GVX::EditableCurveBoundedProfileWithVoidsData* Rectangle(double x0, double y0, double x1, double y1,
                                                             char const* id = "rectangle") {
        auto* profile = m_data.Profile(m_data.Rectangle(x0, y0, x1, y1));
        profile->SetDataId(id);
        return profile;
    }
    // A solid in the kernel unit revolving the profile about the profile's y axis.
    GVX::EditableProceduralSolid* AboutY(GVX::IProfileData const* profile, double angle) {
        m_solids.push_back(std::make_unique<GVX::EditableProceduralSolid>(
            m_data.Revolution(profile, Position(0, 0, 0), UnitVector(0, 1, 0), angle)));
        m_solids.back()->SetLengthUnit(kCentimetre);
        return m_solids.back().get();
    }
    std::vector<std::string> Warnings() const { return m_events.WarningTexts(); }

    ProceduralData::Store m_data;
    std::vector<std::unique_ptr<GVX::EditableProceduralSolid>> m_solids;
};

TEST_F(RevolvedAreaSolidTest, RectangleBesideTheAxisGivesPappusVolumesWithTheAngleClamped) {
    // [1, 3] x [0, 2]: area 4, centroid 2 from the axis. Turning about +y takes +x to -z.
    struct Case {
        double angle;
        double turned;  // the angle the solid is turned by
    };
    Case const cases[] = {{2 * kPi, 2 * kPi}, {0.5, 0.5}, {-0.5, -0.5}, {7.0, 2 * kPi}, {-7.0, -2 * kPi}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.angle);
        m_events.Clear();
        std::size_t entities = KRV::testing::live_entity_count();
        std::size_t streams = KRV::testing::live_stream_count();
        GVX::ProceduralResult r = Convert(AboutY(Rectangle(1, 0, 3, 2), c.angle));
        ASSERT_EQ(r.size(), 1u);
        BODY* body = r[0].first;
        EXPECT_NEAR(KRV::testing::volume(body), 4 * 2 * std::fabs(c.turned), 1e-6);
        EXPECT_TRUE(KRV::BODY_const_xs(body).is_closed_solid());
        KRV::box b = Box(body);
        EXPECT_NEAR(b.high().x(), 3, 1e-6);
        EXPECT_NEAR(b.low().y(), 0, 1e-9);
        EXPECT_NEAR(b.high().y(), 2, 1e-9);
        if (std::fabs(c.turned) < kPi) {
            // A short turn stays on its own side of the profile's plane.
            EXPECT_NEAR(c.turned > 0 ? b.low().z() : b.high().z(), -3 * std::sin(c.turned), 1e-6);
            EXPECT_NEAR(c.turned > 0 ? b.high().z() : b.low().z(), 0, 1e-6);
        }
        EXPECT_TRUE(Warnings().empty());
        EXPECT_EQ(KRV::testing::live_entity_count(), entities + KRV::collect_tree(body).size());
        EXPECT_EQ(KRV::testing::live_stream_count(), streams + 1);
        ReleaseAll(r);
    }
}

TEST_F(RevolvedAreaSolidTest, AxisAndProfileArePlacedTogether) {
    // Turned a quarter about x and moved up by 10: the profile's y axis becomes the model's z axis.
    Transf placement = Transf::MakeRotation(Vector(1, 0, 0), kPi / 2);
    placement *= Transf::MakeTranslation(Vector(0, 0, 10));
    GVX::EditableProceduralSolid solid(
        m_data.Revolution(Rectangle(1, 0, 3, 2), Position(0, 0, 0), UnitVector(0, 1, 0), 2 * kPi, Matrix3d(placement)));
    solid.SetLengthUnit(kCentimetre);
    GVX::ProceduralResult r = Convert(&solid);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(KRV::testing::volume(r[0].first), 16 * kPi, 1e-6);
    KRV::box b = Box(r[0].first);
    EXPECT_NEAR(b.low().z(), 10, 1e-6);
    EXPECT_NEAR(b.high().z(), 12, 1e-6);
    EXPECT_NEAR(b.low().x(), -3, 1e-6);
    EXPECT_NEAR(b.high().y(), 3, 1e-6);
    ReleaseAll(r);
}

TEST_F(RevolvedAreaSolidTest, ProfileTheAxisCrossesIsSplitAndBothHalvesRevolve) {
    // [-1, 2] x [0, 3] straddles the y axis: halves of widths 1 and 2, each ending on the axis.
    GVX::IProfileData const* profile = Rectangle(-1, 0, 2, 3, "straddling");
    std::string const warning = kSplitText + "straddling)";

    // A full turn: the cylinder of radius 2 holds the one of radius 1.
    GVX::ProceduralResult united = Convert(AboutY(profile, 2 * kPi));
    ASSERT_EQ(united.size(), 1u);
    EXPECT_NEAR(KRV::testing::volume(united[0].first), kPi * 4 * 3, 1e-6);
    EXPECT_EQ(Warnings(), std::vector<std::string>{warning});
    auto records = m_events.Warnings();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].role, GVX::kComponentRoleUnspecified);
    ReleaseAll(united);

    // A quarter turn per profile: the halves turn into quarter cylinders on either side.
    m_events.Clear();
    GVX::ProceduralResult kept = Convert(AboutY(profile, kPi / 2), true);
    ASSERT_EQ(kept.size(), 2u);
    std::vector<double> volumes;
    for (auto const& [body, profiles] : kept) {
        volumes.push_back(KRV::testing::volume(body));
        EXPECT_EQ(profiles, std::vector<GVX::IProfileData const*>{profile});
    }
    std::sort(volumes.begin(), volumes.end());
    EXPECT_NEAR(volumes[0], 3 * 0.5 * kPi / 2, 1e-6);
    EXPECT_NEAR(volumes[1], 6 * 1.0 * kPi / 2, 1e-6);
    EXPECT_EQ(Warnings(), std::vector<std::string>{warning});
    ReleaseAll(kept);
}

TEST_F(RevolvedAreaSolidTest, ProfileTouchingOrMissingTheAxisIsRevolvedWhole) {
    struct Case {
        char const* name;
        double x0;
        double volume;
        int imprints;
    };
    // Touching: the axis runs along an edge, the imprint leaves the face whole. Far:
    // the box test rejects it before any kernel work.
    Case const cases[] = {{"touching", 0, kPi * 144 * 3, 1}, {"far", 10, kPi * (144 - 100) * 3, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        m_events.Clear();
        KRV::testing::clear_call_log();
        GVX::ProceduralResult r = Convert(AboutY(Rectangle(c.x0, 0, 12, 3), 2 * kPi));
        ASSERT_EQ(r.size(), 1u);
        EXPECT_NEAR(KRV::testing::volume(r[0].first), c.volume, 1e-6 * c.volume);
        EXPECT_EQ(KRV::testing::call_count("ZKI_BOOL_TOOLS::imprint"), c.imprints);
        EXPECT_TRUE(Warnings().empty());
        ReleaseAll(r);
    }
}

TEST_F(RevolvedAreaSolidTest, SliverLeftByTheSplitIsDroppedWithItsOwnWarning) {
    // With a linear tolerance of 0.01 the axis cuts off a strip 0.005 wide.
    GVX::IProfileData const* profile = Rectangle(-0.005, 0, 2, 3, "thin");
    ProceduralData::BrepSolid solid(m_data.Revolution(profile, Position(0, 0, 0), UnitVector(0, 1, 0), 2 * kPi));
    solid.SetLengthUnit(kCentimetre);
    solid.SetLinearTolerance(0.01);
    GVX::ProceduralResult r = Convert(&solid);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(KRV::testing::volume(r[0].first), kPi * 4 * 3, 1e-6);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "FindSplitKRVFaces: Thin face created by split of profile is ignored. : (id=thin)",
                              kSplitText + "thin)"}));
    ReleaseAll(r);
}

TEST_F(RevolvedAreaSolidTest, CompositeProfileIsUnitedOrKeptPerProfile) {
    // Rings of radii 1 to 2 and 3 to 4, height 1.
    GVX::IProfileData const* inner = Rectangle(1, 0, 2, 1, "inner");
    GVX::IProfileData const* outer = Rectangle(3, 0, 4, 1, "outer");
    GVX::EditableProceduralSolid* solid = AboutY(m_data.Composite({inner, outer}), 2 * kPi);

    GVX::ProceduralResult united = Convert(solid);
    ASSERT_EQ(united.size(), 1u);
    EXPECT_TRUE(united[0].second.empty());
    EXPECT_NEAR(KRV::testing::volume(united[0].first), kPi * (3 + 7), 1e-6);
    EXPECT_EQ((KRV::entity_iterator<BODY, LUMP>(united[0].first).count()), 2u);
    ReleaseAll(united);

    GVX::ProceduralResult kept = Convert(solid, true);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_NEAR(KRV::testing::volume(kept[0].first), 3 * kPi, 1e-6);
    EXPECT_NEAR(KRV::testing::volume(kept[1].first), 7 * kPi, 1e-6);
    EXPECT_EQ(kept[0].second, std::vector<GVX::IProfileData const*>{inner});
    EXPECT_EQ(kept[1].second, std::vector<GVX::IProfileData const*>{outer});
    EXPECT_TRUE(Warnings().empty());
    ReleaseAll(kept);
}

TEST_F(RevolvedAreaSolidTest, FailingGettersAndInvalidDataAreReportedAndLeaveNothingBehind) {
    struct Case {
        char const* name;
        char const* failing;  // getter made to fail, or null
        double angle;
        bool noProfile;
        std::string text;
    };
    Case const cases[] = {
        {"SweptArea", "SweptArea", 1.0, false, "ISweptAreaSolidData::SweptArea failed."},
        {"Transform", "Transform", 1.0, false, "ISweptAreaSolidData::Transform failed."},
        {"AxisStart", "AxisStart", 1.0, false, "IRevolvedAreaSolidData::AxisStart failed."},
        {"AxisDirection", "AxisDirection", 1.0, false, "IRevolvedAreaSolidData::AxisDirection failed."},
        {"RevolveAngle", "RevolveAngle", 1.0, false, "IRevolvedAreaSolidData::RevolveAngle failed."},
        {"zero angle", nullptr, 0.0, false, "Revolve angle 0.000000 of IRevolvedAreaSolidData is invalid"},
        {"tiny negative angle", nullptr, -5e-11, false, "Revolve angle -0.000000 of IRevolvedAreaSolidData is invalid"},
        {"no profile", nullptr, 1.0, true, "IRevolvedAreaSolidData::SweptArea is invalid."},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        m_events.Clear();
        auto* data = m_data.Revolution(c.noProfile ? nullptr : Rectangle(1, 0, 3, 2), Position(0, 0, 0),
                                       UnitVector(0, 1, 0), c.angle);
        if (c.failing) data->SetStatus(c.failing, GVX::kDataFailure);
        GVX::EditableProceduralSolid solid(data);
        std::size_t entities = KRV::testing::live_entity_count();
        std::size_t streams = KRV::testing::live_stream_count();
        EXPECT_TRUE(Convert(&solid).empty());
        EXPECT_EQ(KRV::testing::live_entity_count(), entities);
        EXPECT_EQ(KRV::testing::live_stream_count(), streams);
        EXPECT_EQ(Warnings(), std::vector<std::string>{kPrefix + c.text});
    }
    // A profile that gives no face.
    m_events.Clear();
    EXPECT_TRUE(Convert(AboutY(m_data.Profile(nullptr), 1.0)).empty());
    EXPECT_EQ(Warnings(), std::vector<std::string>{kPrefix + "IRevolvedAreaSolidData::SweptArea is invalid."});
}

TEST_F(RevolvedAreaSolidTest, KernelFailuresSkipTheFaceAndTheRestStillRevolves) {
    GVX::IProfileData const* inner = Rectangle(1, 0, 2, 1, "inner");
    GVX::IProfileData const* outer = Rectangle(3, 0, 4, 1, "outer");
    GVX::EditableProceduralSolid* composite = AboutY(m_data.Composite({inner, outer}), 2 * kPi);

    // The first revolution fails: the second ring is the result.
    KRV::testing::inject_fault("ZKI_REVOLVE::compute", 4242, 1);
    GVX::ProceduralResult r = Convert(composite);
    KRV::testing::clear_faults();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(KRV::testing::volume(r[0].first), 7 * kPi, 1e-6);
    std::vector<std::string> warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind(kPrefix + "ZKI_REVOLVE::compute failed. The result body might be missing or "
                                          "incomplete. KRV outcome error code 4242: ",
                                0),
              0u);
    EXPECT_EQ(m_events.Warnings()[0].role, static_cast<GVX::ComponentRoleEnum>(1));
    ReleaseAll(r);

    // The kernel answers no body: a free profile face belongs to none, so each is reported.
    m_events.Clear();
    KRV::testing::inject_failure(KRV::testing::points::revolve_body_not_answered);
    EXPECT_TRUE(Convert(composite).empty());
    std::string const lost =
        kPrefix + "KRVProceduralSolidConverter::ConvertRevolvedAreaSolidDataToKRVBody could not find KRV body.";
    EXPECT_EQ(Warnings(), (std::vector<std::string>{lost, lost}));

    // A piece of a split lies in a sheet of its own: that body is taken as the face's.
    m_events.Clear();
    GVX::ProceduralResult pieces = Convert(AboutY(Rectangle(-1, 0, 2, 3, "straddling"), 2 * kPi), true);
    KRV::testing::clear_faults();
    ASSERT_EQ(pieces.size(), 2u);
    for (auto const& [body, profiles] : pieces) {
        EXPECT_TRUE(KRV::BODY_const_xs(body).is_sheet_body());
        EXPECT_EQ((KRV::entity_iterator<BODY, FACE>(body).count()), 1u);
    }
    ReleaseAll(pieces);
}

}  // namespace
