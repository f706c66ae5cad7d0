// Sectioned solids and surfaces: cross sections lofted along straight, polyline and
// curved directrices (volumes and areas), holes subtracted or added, the G1 runs of a
// curved centre line, and the texts of what fails.
#include "ProceduralData.h"
#include "ProceduralFixture.h"

#include <gvxkrv/ProceduralSolidConversionUtil.h>

#include <gvx/ISectionedSurfaceData.h>
#include <gvx/ISpineData.h>
#include <gvx/Transf.h>

#include <cmath>
#include <memory>
#include <string>

#include <gvxkrv/KRVUtil.h>
#include <krv/geometry.h>
#include <krv/import.h>

#include "procedural/CenterlineLoft.h"
#include "procedural/KRVDirectrixWire.h"
#include "procedural/ScopedTemporaryStream.h"
#include "procedural/ProfileLoftSections.h"

namespace {

using GVX::DataReturnCodeEnum;
using GVX::Matrix3d;
using GVX::Position;
using GVX::Vector;

// Starts the failure texts in the last test. The warning about hole counts begins with a method
// name instead and is written out in full there.
constexpr char const* kPrefix = "KRVProceduralSolidConverter: ";

// Cross sections (profile and placement) along a directrix, for any sectioned kind.
template <class Kind>
class SectionedData : public Kind {
public:
    SectionedData() : Kind(nullptr) {}
    DataReturnCodeEnum DataId(GVX::UTF8String&, GVX::UTF16String&) const override { return GVX::kDataNotProvided; }
    // Succeeds even while the directrix is still null, so a test has to set it before converting.
    DataReturnCodeEnum Directrix(GVX::ICurveData const*& curve) const override {
        curve = directrix;
        return GVX::kDataSuccess;
    }
    // Counted from the profiles alone, while the positions are counted from the placements. A test
    // can therefore make the two counts disagree.
    DataReturnCodeEnum NumberOfCrossSections(std::size_t& count) const override {
        count = profiles.size();
        return GVX::kDataSuccess;
    }
    DataReturnCodeEnum CrossSectionAt(std::size_t i, GVX::IProfileData const*& profile) const override {
        // An index past the end leaves the output argument untouched.
        if (i >= profiles.size()) return GVX::kDataIndexOutOfRange;
        profile = profiles[i];
        return GVX::kDataSuccess;
    }
    DataReturnCodeEnum NumberOfCrossSectionPositions(std::size_t& count) const override {
        count = placements.size();
        return GVX::kDataSuccess;
    }
    DataReturnCodeEnum CrossSectionPositionAt(std::size_t i, Matrix3d& placement) const override {
        if (i >= placements.size()) return GVX::kDataIndexOutOfRange;
        placement = placements[i];
        return GVX::kDataSuccess;
    }
    // Plain pointers that this class does not own. The directrix and the profiles have to stay
    // alive until the conversion is over.
    GVX::ICurveData const* directrix = nullptr;
    std::vector<GVX::IProfileData const*> profiles;
    std::vector<Matrix3d> placements;
};
using SectionedSolid = SectionedData<GVX::ISectionedSolidHorizontalData>;
using SectionedSurface = SectionedData<GVX::ISectionedSurfaceData>;

Matrix3d At(double z) { return Matrix3d(GVX::Transf::MakeTranslation(Vector(0, 0, z))); }

class SectionedSolidTest : public ProceduralTest {
protected:
    // Centred on the origin of the section's plane, so the placement's origin is the centroid. The
    // area without holes is a * a.
    GVX::EditableCurveBoundedProfileWithVoidsData* Square(double a, std::vector<GVX::ICurveData*> holes = {}) {
        return m_data.Profile(m_data.Rectangle(-a / 2, -a / 2, a / 2, a / 2), holes);
    }
    // The straight directrix along z from 0 to `length`.
    GVX::ICurveData const* Upwards(double length) {
        auto line = std::make_shared<GVX::EditableStraightData>(Position(0, 0, 0), Vector(0, 0, 1));
        line->SetRange(GVX::Interval(GVX::Interval::kIntervalFinite, 0.0, length));
        // The caller gets only a plain pointer, so the fixture holds the line for as long as the
        // test runs.
        m_keep.push_back(line);
        return line.get();
    }
    // Converts the data and registers each resulting body for release in TearDown, so callers must
    // not release the bodies themselves.
    GVX::ProceduralResult Solid(SectionedSolid const& data) {
        GVX::EditableProceduralSolid solid(&data);
        auto r = GVX::ProceduralSolidConversionUtil::ProceduralSolidToKRV(&solid, false, nullptr, &m_events);
        for (auto const& [body, profiles] : r) m_bodies.push_back(body);
        return r;
    }
    void TearDown() override {
        // Runs after a failed ASSERT as well, so bodies are released even when a test stops early.
        // It comes before the base class's own teardown.
        for (BODY* b : m_bodies) Release(b);
        ProceduralTest::TearDown();
    }
    std::vector<std::string> Warnings() const { return m_events.WarningTexts(); }

    ProceduralData::Store m_data;
    // A shared_ptr to void still deletes the object as its original type, so curves of different
    // kinds can share this list.
    std::vector<std::shared_ptr<void>> m_keep;
    std::vector<BODY*> m_bodies;
};

TEST_F(SectionedSolidTest, CrossSectionsAlongAStraightDirectrixLoftPieceByPiece) {
    struct Case {
        char const* name;
        // The sides, heights and holes are read with the same index and need equal lengths.
        std::vector<double> sides, heights;
        std::vector<double> holes;  // hole radius per section (0: none)
        double volume;
    };
    // Frustum volume h / 3 * (A1 + A2 + sqrt(A1 * A2)) with h = 5, A1 = 4 and A2 = 1, which is
    // about 11.67.
    double const frustum = 5.0 / 3.0 * (4 + 1 + 2);
    // The prism is 2 * 2 * 5 = 20. The hole takes away a cylinder of 5 * pi * 0.25, about 3.93,
    // leaving about 16.07.
    std::vector<Case> cases{
        {"prism", {2, 2}, {0, 5}, {0, 0}, 20.0},
        {"prism then frustum, united", {2, 2, 1}, {0, 5, 10}, {0, 0, 0}, 20.0 + frustum},
        {"with a hole", {2, 2}, {0, 5}, {0.5, 0.5}, 20.0 - 5 * kPi * 0.25},
    };
    for (Case const& c : cases) {
        SectionedSolid data;
        // The directrix ends exactly at the last section.
        data.directrix = Upwards(c.heights.back());
        for (std::size_t i = 0; i < c.sides.size(); ++i) {
            std::vector<GVX::ICurveData*> holes;
            if (c.holes[i] > 0) holes.push_back(m_data.Circle(0, 0, c.holes[i]));
            data.profiles.push_back(Square(c.sides[i], holes));
            data.placements.push_back(At(c.heights[i]));
        }
        m_events.Clear();
        GVX::ProceduralResult r = Solid(data);
        // One body is expected even for three sections, since the two lofted pieces are united.
        // The first warning, if there is one, goes into the failure message.
        ASSERT_EQ(r.size(), 1u) << c.name << (Warnings().empty() ? "" : Warnings()[0]);
        EXPECT_NEAR(KRV::testing::volume(r[0].first), c.volume, 1e-4) << c.name;
        EXPECT_TRUE(Warnings().empty()) << c.name << ": " << (Warnings().empty() ? "" : Warnings()[0]);
    }
}

TEST_F(SectionedSolidTest, HoleCountsThatDifferAreIgnoredAndSurfacesAddTheirHoles) {
    SectionedSolid data;
    data.directrix = Upwards(5);
    // One hole against none: with nothing to loft the hole to, the converter drops it from both
    // sections.
    data.profiles = {Square(2, {m_data.Circle(0, 0, 0.5)}), Square(2)};
    data.placements = {At(0), At(5)};
    GVX::ProceduralResult r = Solid(data);
    ASSERT_EQ(r.size(), 1u);
    // The full prism of 2 * 2 * 5. Had the hole been cut, about 3.93 would be missing.
    EXPECT_NEAR(KRV::testing::volume(r[0].first), 20.0, 1e-6);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"KRVProceduralSolidConverter::ConvertSectionedSolidHorizontalToKRVBody: "
                                                   "count of inner loops missmatch. We'll ignore all inner loops in the "
                                                   "cross sections"});

    // A sectioned surface is a sheet: its sides, with the hole's tube added.
    SectionedSurface surface;
    surface.directrix = Upwards(5);
    surface.profiles = {Square(2, {m_data.Circle(0, 0, 0.5)}), Square(2, {m_data.Circle(0, 0, 0.5)})};
    surface.placements = {At(0), At(5)};
    BODY* sheet = GVX::ProceduralSolidConversionUtil::SectionedSurfaceToKRV(
        nullptr, static_cast<GVX::ISectionedSurfaceData const*>(&surface), nullptr, &m_events);
    ASSERT_NE(sheet, nullptr);
    // This function returns a bare body and not a result list, so the sheet is registered for
    // release by hand.
    m_bodies.push_back(sheet);
    // The square's perimeter of 8 times 5 gives 40, and the tube adds about 15.71. The ends stay
    // open, as a cap on either one would add about 3.21.
    EXPECT_NEAR(KRV::testing::area(sheet), 8 * 5 + 2 * kPi * 0.5 * 5, 1e-4);
}

TEST_F(SectionedSolidTest, ACurvedDirectrixIsFollowedAsOneRunPerCoedge) {
    // A quarter circle of radius 10 in the z = 0 plane, the 2 x 2 square carried square to it.
    auto arc = std::make_shared<GVX::EditableEllipseData>(Position(0, 0, 0), Vector(0, 0, 1), Vector(10, 0, 0), 1.0);
    // The ellipse's range is an angle in radians, so pi / 2 is the quarter circle.
    arc->SetRange(GVX::Interval(GVX::Interval::kIntervalFinite, 0.0, kPi / 2));
    SectionedSolid data;
    data.directrix = arc.get();
    // Sections at both ends and in the middle of the arc. The middle one shows below that a
    // section inside a run does not split it.
    for (double angle : {0.0, kPi / 4, kPi / 2}) {
        double const c = std::cos(angle), s = std::sin(angle);
        // x radial, y down, z along the tangent: right-handed.
        GVX::Matrix frame(Vector(c, s, 0), Vector(0, 0, -1), Vector(-s, c, 0));
        // The origin of each frame lies on the arc, at about (7.07, 7.07, 0) for pi / 4, so the
        // square's centroid follows the directrix.
        data.placements.push_back(Matrix3d(GVX::Transf(frame, Vector(10 * c, 10 * s, 0), 1.0, true, false, false)));
        data.profiles.push_back(Square(2));
    }
    GVX::ProceduralResult r = Solid(data);
    ASSERT_EQ(r.size(), 1u) << (Warnings().empty() ? "" : Warnings()[0]);
    // The arc is 10 * pi / 2 = 5 * pi long, giving a volume of about 62.83. The centroid runs
    // along the arc, so area times length holds on the curve too.
    EXPECT_NEAR(KRV::testing::volume(r[0].first), 4 * 5 * kPi, 1e-2);  // the area times the arc

    // The arc is one coedge: every section lies on it, so one run follows it from the first to the last.
    GVX::ScopedTemporaryStream stream;
    Import::ImportSettings settings;
    settings.set_point_tol(1e-6);
    // The pair holds the wire body and the curves made for it. The curves are destroyed by hand
    // further down.
    GVX::DirectrixWire wire = GVX::ConvertDirectrixToKRVWireBody(arc.get(), stream.get(), &m_events, &settings);
    ASSERT_NE(wire.first, nullptr);
    GVX::LoftSection centreLine;
    GVX::UTF8String error;
    ASSERT_TRUE(GVX::ExtractSection(wire.first, centreLine, error));
    std::vector<KRV::transf> transforms;
    // The order has to match the sections, because the splits refer to them by index.
    for (Matrix3d const& m : data.placements) {
        KRV::transf t;
        GVX::KRVUtil::KRVTransf(m, t);
        transforms.push_back(t);
    }
    std::vector<GVX::SplitPoint> splits;
    ASSERT_TRUE(GVX::CenterlineLoftSplitter(&m_events, centreLine, arc.get(), &transforms, 1e-6).Split(splits));
    // Three sections give two splits, the start and the end of the single run. Section 1 does not
    // appear.
    ASSERT_EQ(splits.size(), 2u);
    EXPECT_EQ(splits[0].section, 0u);
    // Compared as an optional, since coedge index 0 is a real answer and differs from having no
    // coedge.
    EXPECT_EQ(splits[0].coedge, std::optional<std::size_t>(0));
    EXPECT_EQ(splits[1].section, 2u);
    EXPECT_EQ(splits[1].coedge, std::optional<std::size_t>(0));
    for (curve* c : wire.second) KRV::curve_xs::destroy(c).set_checked();
    // A straight directrix is cut at every section, without centre line.
    std::vector<KRV::transf> two(2);
    ASSERT_TRUE(GVX::CenterlineLoftSplitter(&m_events, centreLine, Upwards(5), &two, 1e-6).Split(splits));
    // Still two entries after the second call, so Split replaces the earlier content of the vector
    // and does not append to it.
    ASSERT_EQ(splits.size(), 2u);
    EXPECT_FALSE(splits[1].coedge.has_value());
}

TEST_F(SectionedSolidTest, FailuresEndTheConversionWithTheirTexts) {
    // One profile and one placement: the counts agree, so only the minimum of two sections is
    // broken.
    SectionedSolid oneSection;
    oneSection.directrix = Upwards(5);
    oneSection.profiles = {Square(2)};
    oneSection.placements = {At(0)};
    SectionedSolid unmatched;
    unmatched.directrix = Upwards(5);
    unmatched.profiles = {Square(2), Square(2)};
    // Two profiles against one placement. There are enough sections, so the mismatch is what gets
    // reported.
    unmatched.placements = {At(0)};
    SectionedSolid missingArea;
    missingArea.directrix = Upwards(5);
    // The first section has two separate areas and the second only one, so one area has no partner
    // to loft to.
    missingArea.profiles = {m_data.Composite({Square(1), m_data.Profile(m_data.Rectangle(5, 5, 6, 6))}), Square(2)};
    missingArea.placements = {At(0), At(5)};
    struct Case {
        SectionedSolid const* data;
        std::string text;
    };
    std::vector<Case> cases{
        {&oneSection, "Unsufficient number of cross sections. There should be at least 2 of them."},
        {&unmatched, "NumberOfCrossSectionPositions and NumberOfCrossSections does not match."},
        {&missingArea, "Unsufficient number of cross section components. There should be 2 components"},
    };
    for (Case const& c : cases) {
        m_events.Clear();
        GVX::ProceduralResult r = Solid(*c.data);
        // Only the last warning is compared, which leaves room for others posted before the one
        // that ends the conversion.
        EXPECT_EQ(Warnings().back(), kPrefix + c.text);
    }
}

}  // namespace
