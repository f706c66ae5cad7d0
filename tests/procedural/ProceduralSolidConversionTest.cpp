// Procedural solids to kernel bodies: extruded area solids placed and scaled, composite
// profiles united or kept per profile, failing faces and getters, the tolerance retry,
// the unit rules, the kinds left to the visitor's defaults.
#include "ProceduralData.h"
#include "ProceduralFixture.h"

#include <gvxkrv/KRVUtil.h>
#include <gvxkrv/ProceduralSolidConversionUtil.h>

#include <gvx/KRVConversionSettings.h>
#include <gvx/TransformUtil.h>
#include <krv/operations.h>

#include <algorithm>

namespace {

using GVX::Matrix3d;
using GVX::Transf;
using GVX::Vector;

constexpr auto kMillimetre = GVX::kUnitMillimetre;
// The kernel's model unit stands for a centimetre in these tests: solids given in it keep their
// numbers, while millimetre solids come out with lengths times 0.1 and volumes times 1e-3.
constexpr auto kCentimetre = GVX::kUnitKernelModel;

class ProceduralSolidConversionTest : public ProceduralTest {
protected:
    // The 10 x 6 rectangle with a hole of radius 1 in its middle.
    GVX::IProfileData const* PlateWithHole() { return m_data.Profile(m_data.Rectangle(0, 0, 10, 6), {m_data.Circle(5, 3, 1)}); }

    // Lives as long as the test object, thus through the test body and TearDown, so the raw
    // pointers in solids and results stay valid throughout.
    ProceduralData::Store m_data;
};

TEST_F(ProceduralSolidConversionTest, PlacedMillimetreExtrusionWithAHoleBecomesOneScaledBody) {
    // Turned a quarter about z, then moved by (100, 50, 20) mm.
    Transf placement = Transf::MakeRotation(Vector(0, 0, 1), kPi / 2);
    // The turn comes first and the shift second. The other way round the shift would be turned
    // too, and (100, 50) would end up at (-50, 100).
    placement *= Transf::MakeTranslation(Vector(100, 50, 20));
    auto* data = m_data.Extrusion(PlateWithHole(), Vector(0, 0, 4), Matrix3d(placement));
    GVX::EditableProceduralSolid solid(data);
    solid.SetLengthUnit(kMillimetre);
    // Counted once the input data exists and before the conversion, so the later difference is due
    // to the conversion alone.
    std::size_t entities = KRV::testing::live_entity_count();
    std::size_t streams = KRV::testing::live_stream_count();

    GVX::ProceduralResult r = Convert(&solid);
    ASSERT_EQ(r.size(), 1u);
    BODY* body = r[0].first;
    EXPECT_TRUE(r[0].second.empty());
    // The plate's area is 60 - pi and its height 4, in cubic millimetres; 1e-3 turns that into
    // cubic centimetres.
    EXPECT_NEAR(KRV::testing::volume(body), 4 * (60 - kPi) * 1e-3, 1e-12);
    // x' = -y + 100, y' = x + 50, z' = z + 20, all in centimetres.
    KRV::box b = Box(body);
    // The profile's y from 0 to 6 becomes x' from 100 down to 94 mm, thus 9.4 to 10.0. Its x from
    // 0 to 10 becomes y' from 50 to 60 mm, and the height runs from 20 to 24 mm.
    EXPECT_NEAR(b.low().x(), 9.4, 1e-9);
    EXPECT_NEAR(b.high().x(), 10.0, 1e-9);
    EXPECT_NEAR(b.low().y(), 5.0, 1e-9);
    EXPECT_NEAR(b.high().y(), 6.0, 1e-9);
    EXPECT_NEAR(b.low().z(), 2.0, 1e-9);
    EXPECT_NEAR(b.high().z(), 2.4, 1e-9);
    EXPECT_TRUE(m_events.Warnings().empty());
    // Faces, sheets and curves of the way went with the temporary streams, and so did
    // the streams: only the body's own is new.
    std::size_t bodyEntities = KRV::collect_tree(body).size();
    EXPECT_EQ(KRV::testing::live_entity_count(), entities + bodyEntities);
    EXPECT_EQ(KRV::testing::live_stream_count(), streams + 1);
    ReleaseAll(r);
}

TEST_F(ProceduralSolidConversionTest, CompositeOfThreeRectanglesIsUnitedOrKeptPerProfile) {
    GVX::IProfileData const* a = m_data.Profile(m_data.Rectangle(0, 0, 1, 1));
    GVX::IProfileData const* b = m_data.Profile(m_data.Rectangle(2, 0, 4, 1));
    // Joins a and b, which do not touch each other. It shares 0.5 x 0.5 with a and 1 x 0.5 with b,
    // the overlaps subtracted below.
    GVX::IProfileData const* c = m_data.Profile(m_data.Rectangle(0.5, 0.5, 3, 2));  // overlaps both
    auto* composite = m_data.Composite({a, b, c});
    GVX::EditableProceduralSolid solid(m_data.Extrusion(composite, Vector(0, 0, 2)));
    solid.SetLengthUnit(kCentimetre);

    GVX::ProceduralResult united = Convert(&solid, false);
    ASSERT_EQ(united.size(), 1u);
    // A united body is not tied to one component, so its profile list is empty; only the kept
    // bodies name theirs.
    EXPECT_TRUE(united[0].second.empty());
    // Areas 1 + 2 + 3.75, overlaps 0.25 and 0.5: 6.0 in all.
    EXPECT_NEAR(KRV::testing::volume(united[0].first), 2 * 6.0, 1e-9);
    ReleaseAll(united);

    GVX::ProceduralResult kept = Convert(&solid, true);
    ASSERT_EQ(kept.size(), 3u);
    // Areas 1, 2 and 3.75 times the height 2, in the order of the components. The overlaps are not
    // cut away, so the sum is 13.5 against 12 for the united body.
    double const volumes[] = {2.0, 4.0, 7.5};
    GVX::IProfileData const* const profiles[] = {a, b, c};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(KRV::testing::volume(kept[i].first), volumes[i], 1e-9);
        EXPECT_EQ(kept[i].second, std::vector<GVX::IProfileData const*>{profiles[i]});
    }
    ReleaseAll(kept);
    EXPECT_TRUE(m_events.Warnings().empty());
}

TEST_F(ProceduralSolidConversionTest, AFailedFaceIsReportedAndTheOthersStillBecomeBodies) {
    auto* composite = m_data.Composite({m_data.Profile(m_data.Rectangle(0, 0, 1, 1)),
                                        m_data.Profile(m_data.Rectangle(5, 0, 7, 1))});
    GVX::EditableProceduralSolid solid(m_data.Extrusion(composite, Vector(0, 0, 1)));
    solid.SetLengthUnit(kCentimetre);
    // The count 1 lets only the first extrusion fail, here the unit square's. The code 4242 is
    // made up for the test and has to reappear in the warning.
    KRV::testing::inject_fault("ZKI_EXTRUDE::compute", 4242, 1);
    GVX::ProceduralResult r = Convert(&solid);
    ASSERT_EQ(r.size(), 1u);
    // Area 2 x 1 times height 1: the body left is the second rectangle's, so the loop went on
    // after the failure.
    EXPECT_NEAR(KRV::testing::volume(r[0].first), 2.0, 1e-9);
    std::vector<std::string> warnings = m_events.WarningTexts();
    ASSERT_EQ(warnings.size(), 1u);
    // rfind from position 0 compared with 0 tests for a prefix. What follows the code is left
    // open.
    EXPECT_EQ(warnings[0].rfind("KRVProceduralSolidConverter: ZKI_EXTRUDE failed for the current swept area face. A "
                                "partial result may occur. KRV outcome error code 4242: ",
                                0),
              0u);
    ReleaseAll(r);
}

// Each case makes one getter fail and expects no body, exactly one warning naming that getter, and
// the same entity and stream counts as before.
TEST_F(ProceduralSolidConversionTest, FailingGettersAreReportedAndLeaveNothingBehind) {
    struct Case {
        char const* getter;
        char const* text;
    };
    Case const cases[] = {{"SweptArea", "KRVProceduralSolidConverter: ISweptAreaSolidData::SweptArea failed."},
                          {"Transform", "KRVProceduralSolidConverter: ISweptAreaSolidData::Transform failed."},
                          {"ExtrusionVector", "KRVProceduralSolidConverter: IExtrudedAreaSolidData::ExtrusionVector failed."}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.getter);
        // The recorder is shared by the cases, and the comparison below is with the full list of
        // warnings, so earlier ones have to go.
        m_events.Clear();
        auto* data = m_data.Extrusion(PlateWithHole(), Vector(0, 0, 1));
        // The data is built anew for each case, so the failure set here does not carry over to the
        // next getter.
        data->SetStatus(c.getter, GVX::kDataFailure);
        GVX::EditableProceduralSolid solid(data);
        std::size_t entities = KRV::testing::live_entity_count();
        std::size_t streams = KRV::testing::live_stream_count();
        EXPECT_TRUE(Convert(&solid).empty());
        EXPECT_EQ(KRV::testing::live_entity_count(), entities);
        EXPECT_EQ(KRV::testing::live_stream_count(), streams);
        EXPECT_EQ(m_events.WarningTexts(), std::vector<std::string>{c.text});
    }
    // A profile that gives no face.
    m_events.Clear();
    // The getter itself succeeds here, but the profile has no outer curve. That is why the text
    // says the swept area is invalid and not that the getter failed.
    GVX::EditableProceduralSolid empty(m_data.Extrusion(m_data.Profile(nullptr), Vector(0, 0, 1)));
    EXPECT_TRUE(Convert(&empty).empty());
    EXPECT_EQ(m_events.WarningTexts(),
              std::vector<std::string>{"KRVProceduralSolidConverter: IExtrudedAreaSolidData::SweptArea is invalid."});
}

TEST_F(ProceduralSolidConversionTest, ExtrusionVectorIsTakenInProfileCoordinatesAsGiven) {
    // Oblique: volume = area x (v . n); turned a quarter about x: the extrusion runs along -y.
    auto* oblique = m_data.Extrusion(m_data.Profile(m_data.Rectangle(0, 0, 2, 3)), Vector(1, 2, 5));
    auto* turned = m_data.Extrusion(m_data.Profile(m_data.Rectangle(0, 0, 2, 3)), Vector(0, 0, 5),
                                    Matrix3d(Transf::MakeRotation(Vector(1, 0, 0), kPi / 2)));
    GVX::EditableProceduralSolid a(oblique), b(turned);
    a.SetLengthUnit(kCentimetre);
    b.SetLengthUnit(kCentimetre);
    // Emptied just before the first conversion so that exactly one set call is found, the one for
    // the oblique solid. The turned solid is converted only after the log has been read.
    KRV::testing::clear_call_log();
    GVX::ProceduralResult ra = Convert(&a);
    ASSERT_EQ(ra.size(), 1u);
    EXPECT_NEAR(KRV::testing::volume(ra[0].first), 6.0 * 5, 1e-9);
    auto sets = KRV::testing::calls_of("ZKI_EXTRUDE::set");
    ASSERT_EQ(sets.size(), 1u);
    // The vector has to reach the kernel with its own numbers, neither normalised nor reduced to
    // its part along the normal.
    EXPECT_NE(sets[0].args.find(KRV::testing::value_text(KRV::vector(1, 2, 5))), std::string::npos) << sets[0].args;
    GVX::ProceduralResult rb = Convert(&b);
    ASSERT_EQ(rb.size(), 1u);
    KRV::box box = Box(rb[0].first);
    // A quarter turn about x sends (x, y, z) to (x, -z, y). The extrusion from 0 to 5 becomes y
    // from -5 to 0, and the profile's y from 0 to 3 becomes the height.
    EXPECT_NEAR(box.low().y(), -5.0, 1e-9);
    EXPECT_NEAR(box.high().y(), 0.0, 1e-9);
    EXPECT_NEAR(box.high().z(), 3.0, 1e-9);
    ReleaseAll(ra);
    ReleaseAll(rb);
}

TEST_F(ProceduralSolidConversionTest, UnknownUnitKeepsThePlacementAndKernelUnitWithIdentityTransformsNothing) {
    Matrix3d shifted(Transf::MakeTranslation(Vector(10, 0, 0)));
    struct Case {
        char const* name;
        std::optional<GVX::UnitTypeEnum> unit;
        Matrix3d placement;
        double lowX;
        bool transformed;
        bool keepsTransform;  // a rigid placement is baked into the geometry, a scale stays on the body
    };
    // A missing unit and kUnitNone both mean no scaling: the shift of 10 stays 10, where
    // millimetres would have made it 1.
    Case const cases[] = {{"unit not specified", std::nullopt, shifted, 10.0, true, false},
                          {"unit 0", GVX::kUnitNone, shifted, 10.0, true, false},
                          {"kernel unit, identity", kCentimetre, Matrix3d(), 0.0, false, false},
                          {"millimetre, identity", kMillimetre, Matrix3d(), 0.0, true, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        GVX::EditableProceduralSolid solid(m_data.Extrusion(m_data.Profile(m_data.Rectangle(0, 0, 2, 3)),
                                                            Vector(0, 0, 1), c.placement));
        solid.SetLengthUnit(c.unit);
        KRV::testing::clear_call_log();
        GVX::ProceduralResult r = Convert(&solid);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_NEAR(Box(r[0].first).low().x(), c.lowX, 1e-9);
        // The comparison works both ways: the kernel unit with an identity placement must not call
        // apply_transform at all, and the other three cases must.
        EXPECT_EQ(KRV::testing::call_count("ZKI_AFFINE_TRANSFORM::apply_transform") > 0, c.transformed);
        EXPECT_EQ(r[0].first->transform() != nullptr, c.keepsTransform);
        // In the millimetre case the low x is 0 with or without scaling, so it is the volume, 6
        // against 6.0e-3, that shows the scale was applied.
        EXPECT_NEAR(KRV::testing::volume(r[0].first), c.keepsTransform ? 6.0e-3 : 6.0, 1e-9);
        ReleaseAll(r);
    }
}

// The first pass works with the brep's linear tolerance. When it gives no body, the data is
// visited once more with the solid's own tolerance.
TEST_F(ProceduralSolidConversionTest, SolidThatIsABrepIsRetriedOnceWithItsOwnTolerance) {
    auto* data = m_data.Extrusion(PlateWithHole(), Vector(0, 0, 1));
    ProceduralData::BrepSolid brep(data);
    // The two tolerances differ so that the logged gap tolerances show which pass used which.
    brep.SetLinearTolerance(0.01);
    brep.SetTolerance(0.001);
    brep.SetLengthUnit(kCentimetre);
    // The first pass yields nothing.
    KRV::testing::inject_fault("ZKI_EXTRUDE::compute", KRV::err::injected_fault, 1);
    KRV::testing::clear_call_log();
    GVX::ProceduralResult r = Convert(&brep);
    ASSERT_EQ(r.size(), 1u);
    // One AcceptVisitor call for each pass, so a third attempt would show here.
    EXPECT_EQ(data->CallCount("AcceptVisitor"), 2);
    auto gaps = KRV::testing::calls_of("ZKI_SHEET_FROM_PROFILE_CURVES::set_gap_tol");
    ASSERT_EQ(gaps.size(), 2u);
    EXPECT_EQ(gaps[0].args, "0.01");
    EXPECT_EQ(gaps[1].args, "0.001");
    ReleaseAll(r);

    // Not a brep: visited once.
    auto* plain = m_data.Extrusion(PlateWithHole(), Vector(0, 0, 1));
    GVX::EditableProceduralSolid solid(plain);
    // Has an own tolerance like the brep above, so what rules out the second pass is that this
    // solid is not an IBrep.
    solid.SetTolerance(0.001);
    KRV::testing::inject_fault("ZKI_EXTRUDE::compute", KRV::err::injected_fault, 1);
    EXPECT_TRUE(Convert(&solid).empty());
    EXPECT_EQ(plain->CallCount("AcceptVisitor"), 1);
}

// The union is tried in both orders of the two bodies. When neither works, the first piece is
// returned, and the placement still has to be applied to it.
TEST_F(ProceduralSolidConversionTest, UnionFailingInBothOrdersKeepsTheFirstPiecePlaced) {
    auto* composite = m_data.Composite({m_data.Profile(m_data.Rectangle(0, 0, 1, 1)),
                                        m_data.Profile(m_data.Rectangle(0.5, 0, 2, 1))});
    GVX::EditableProceduralSolid solid(
        m_data.Extrusion(composite, Vector(0, 0, 1), Matrix3d(Transf::MakeTranslation(Vector(0, 0, 7)))));
    solid.SetLengthUnit(kCentimetre);
    // Given without a count, unlike the faults above, so that the second attempt fails as well as
    // the first.
    KRV::testing::inject_fault("ZKI_BOOLEAN::do_full_boolean");
    KRV::testing::clear_call_log();
    std::size_t entities = KRV::testing::live_entity_count();
    GVX::ProceduralResult r = Convert(&solid);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(KRV::testing::call_count("ZKI_BOOLEAN::do_full_boolean"), 2);
    // The first piece is 1 x 1 x 1. The second would give 1.5 and a successful union 2, so the
    // volume tells which body came back.
    EXPECT_NEAR(KRV::testing::volume(r[0].first), 1.0, 1e-9);
    EXPECT_NEAR(Box(r[0].first).low().z(), 7.0, 1e-9);
    std::vector<std::string> warnings = m_events.WarningTexts();
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(),
                         "KRVProceduralSolidConverter: Failed to unite bodies of procedural solid using composite profile."),
              1);
    // The piece that could not be united must be gone: beyond the earlier count only the returned
    // body's tree is alive.
    EXPECT_EQ(KRV::testing::live_entity_count(), entities + KRV::collect_tree(r[0].first).size());
    ReleaseAll(r);
}

// Covers solids whose kind yields no body, a null solid and a solid with null data. All of them
// end in an empty result, not an error.
TEST_F(ProceduralSolidConversionTest, KindsLeftToTheDefaultsGiveNothingAndNullGivesNothing) {
    GVX::EditableGenericProceduralSolidData generic;
    GVX::EditableSectionedSolidData sectioned;
    for (GVX::IProceduralBodyData const* data : std::vector<GVX::IProceduralBodyData const*>{&generic, &sectioned}) {
        GVX::EditableProceduralSolid solid(data);
        EXPECT_TRUE(Convert(&solid).empty());
    }
    EXPECT_TRUE(Convert(nullptr).empty());
    GVX::EditableProceduralSolid noData(nullptr);
    EXPECT_TRUE(Convert(&noData).empty());
    // Looks at every recorded event and not just at warnings: having nothing to convert is silent.
    EXPECT_TRUE(m_events.Records().empty());
    EXPECT_EQ(GVX::KRVUtil::ProceduralSolidToKRV(nullptr, nullptr, &m_events), nullptr);
}

TEST_F(ProceduralSolidConversionTest, ForwarderAnswersTheUnitedBody) {
    // The squares lie apart, from x = 0 to 1 and from 3 to 4, yet the forwarder has to answer one
    // body. Its volume is (1 + 1) x 3 = 6.
    auto* composite = m_data.Composite({m_data.Profile(m_data.Rectangle(0, 0, 1, 1)),
                                        m_data.Profile(m_data.Rectangle(3, 0, 4, 1))});
    GVX::EditableProceduralSolid solid(m_data.Extrusion(composite, Vector(0, 0, 3)));
    solid.SetLengthUnit(kCentimetre);
    BODY* body = GVX::KRVUtil::ProceduralSolidToKRV(&solid, nullptr, &m_events);
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(KRV::testing::volume(body), 6.0, 1e-9);
    // The forwarder does not pass through the fixture's Convert, so the stream check is made here.
    EXPECT_TRUE(AloneInNewStream(body));
    Release(body);
}

}  // namespace

namespace {

class DerivedProfileExtrusionTest : public ProceduralTest {
protected:
    ProceduralData::Store m_data;
};

TEST_F(DerivedProfileExtrusionTest, DerivedProfileIsExtrudedWhereItsOperatorPutsIt) {
    auto* plate = m_data.Profile(m_data.Rectangle(0, 0, 10, 6), {m_data.Circle(5, 3, 1)});
    // A local object that the solid's data points to. It is declared before the solid and used
    // until the comparison below, so it must stay in scope for the whole test.
    GVX::EditableDerivedProfileData moved(plate, GVX::Matrix3d(GVX::Transf::MakeTranslation(GVX::Vector(3, 4, 0))));
    GVX::EditableProceduralSolid solid(m_data.Extrusion(&moved, GVX::Vector(0, 0, 4)));
    solid.SetLengthUnit(GVX::kUnitKernelModel);
    std::size_t entities = KRV::testing::live_entity_count();
    GVX::ProceduralResult r = GVX::ProceduralSolidConversionUtil::ProceduralSolidToKRV(&solid, true, nullptr, &m_events);
    ASSERT_EQ(r.size(), 1u);
    // With keep set, the result names the derived profile that was extruded and not the plate it
    // is derived from.
    EXPECT_EQ(r[0].second, std::vector<GVX::IProfileData const*>{&moved});
    EXPECT_NEAR(KRV::testing::volume(r[0].first), 4 * (60 - kPi), 1e-9);
    KRV::box b;
    ASSERT_TRUE(ZKI_BBOX::get_box(r[0].first, b).ok());
    // The plate's corner (0, 0) moved by (3, 4). The volume above is unchanged because the
    // operator only shifts.
    EXPECT_NEAR(b.low().x(), 3.0, 1e-6);
    EXPECT_NEAR(b.low().y(), 4.0, 1e-6);
    EXPECT_EQ(KRV::testing::live_entity_count(), entities + KRV::collect_tree(r[0].first).size());
    Release(r[0].first);
}

}  // namespace

#include <gvxkrv/KRVBrep.h>
#include <gvxkrv/TessellationUtil.h>

#include <gvx/KRVTessellationSettings.h>
#include <gvx/Polygon.h>
#include <gvx/PolygonMesh.h>

namespace {

// Signed volume enclosed by a polygon mesh (fan-triangulated polygons).
double MeshVolume(GVX::PolygonMesh const& mesh) {
    // Sums a . (b x d) over the triangles, six times the signed volume of the tetrahedron each
    // forms with the origin. For a closed mesh facing outwards the parts outside cancel, so the
    // solid may lie away from the origin.
    double six = 0;
    for (std::uint32_t p = 0; p < mesh.PolygonCount(); ++p) {
        GVX::IPolygon const* poly = nullptr;
        mesh.Polygon(p, poly);
        std::uint32_t const* c = poly->VertexIndices();
        GVX::PolygonVertex a, b, d;
        mesh.Vertex(c[0], a);
        // The fan keeps corner 0 and takes neighbouring pairs: a quad gives (0, 1, 2) and (0, 2,
        // 3). With fewer than three corners the loop does not run.
        for (std::uint32_t k = 1; k + 1 < poly->CornerCount(); ++k) {
            mesh.Vertex(c[k], b);
            mesh.Vertex(c[k + 1], d);
            six += a.X() * (b.Y() * d.Z() - b.Z() * d.Y()) - a.Y() * (b.X() * d.Z() - b.Z() * d.X()) +
                   a.Z() * (b.X() * d.Y() - b.Y() * d.X());
        }
    }
    return six / 6;
}

class ProceduralMeshTest : public ProceduralTest {
protected:
    ProceduralData::Store m_data;
};

TEST_F(ProceduralMeshTest, ExtrudedSolidTessellatesToItsVolume) {
    auto* plate = m_data.Profile(m_data.Rectangle(0, 0, 10, 6), {m_data.Circle(5, 3, 1)});
    GVX::EditableProceduralSolid solid(m_data.Extrusion(plate, GVX::Vector(0, 0, 4),
                                                        GVX::Matrix3d(GVX::Transf::MakeTranslation(GVX::Vector(30, 0, 0)))));
    solid.SetLengthUnit(GVX::kUnitKernelModel);
    GVX::ProceduralResult r = GVX::ProceduralSolidConversionUtil::ProceduralSolidToKRV(&solid, false, nullptr, &m_events);
    ASSERT_EQ(r.size(), 1u);
    GVX::KRVBrep brep("extrusion", GVX::UTF16String(), r[0].first, static_cast<GVX::IBrep::ProducerGeometryTypeEnum>(0));
    GVX::EditableKRVTessellationSettings settings;
    // The bound on how far the mesh may stray from the true surface; the volume check below is
    // derived from it.
    settings.SetSurfaceTolerance(0.001, false);
    // As a host meshes it: the exported entry over a kernel-backed brep.
    GVX::TessellationUtil util(&settings, &m_events);
    auto* mesh = dynamic_cast<GVX::PolygonMesh*>(util.TessellateBrep(&brep));
    ASSERT_NE(mesh, nullptr);  // owned by util
    // The hole is a polygon inscribed in the circle: the mesh holds slightly more.
    double volume = MeshVolume(*mesh);
    // The strip between the circle and the inscribed polygon is at most 0.001 wide along a
    // circumference of 2 pi, and the height is 4, so the surplus is at most about 0.025.
    EXPECT_NEAR(volume, 4 * (60 - kPi), 4 * 2 * kPi * 0.001);
    // Strict, since flat facets cannot fill the round hole exactly. Equality or less would mean
    // that the hole's facets reach into the material.
    EXPECT_GT(volume, 4 * (60 - kPi));
    // Where the placement put the solid.
    double low[3] = {1e9, 1e9, 1e9}, high[3] = {-1e9, -1e9, -1e9};
    for (std::uint32_t i = 0; i < mesh->VertexCount(); ++i) {
        GVX::PolygonVertex v;
        ASSERT_TRUE(mesh->Vertex(i, v));
        double xyz[3] = {v.X(), v.Y(), v.Z()};
        for (int k = 0; k < 3; ++k) low[k] = std::min(low[k], xyz[k]), high[k] = std::max(high[k], xyz[k]);
    }
    // The plate's 0 to 10 in x moved by 30, with y and z as they were. Its corners are mesh
    // vertices, so 1e-9 is enough here although the hole is only approximated.
    double const wantLow[3] = {30, 0, 0}, wantHigh[3] = {40, 6, 4};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(low[k], wantLow[k], 1e-9);
        EXPECT_NEAR(high[k], wantHigh[k], 1e-9);
    }
    Release(r[0].first);
}

}  // namespace
