// Profile sheets and kernel-curve utilities: faces per record with their holes and
// profiles, the plane test, the split setting, edges from curves, healed wire bodies.
#include "ProceduralData.h"
#include "ProceduralFixture.h"

#include <gvxkrv/KRVProfileDataUtil.h>

#include <gvx/KRVConversionSettings.h>
#include <krv/geometry.h>
#include <krv/import.h>
#include <krv/accessors.h>
#include <krv/topology.h>

namespace {

using GVX::KRVProfileDataUtil;

// The base fixture supplies the event sink and the caller's stream. This class adds the store that
// builds the profiles, which the tests hold as plain pointers and do not delete.
class KRVProfileDataUtilTest : public ProceduralTest {
protected:
    // Import settings are made afresh in each call, because a conversion may write to them (the
    // split test reads such a change back). With a shared object, one conversion could alter the
    // next.
    std::vector<KRVProfileDataUtil::FaceWithProfile> Faces(GVX::IProfileData const* profile,
                                                           GVX::KRVConversionSettings const* settings = nullptr) {
        Import::ImportSettings import;
        import.set_point_tol(1e-6);
        return KRVProfileDataUtil::ConvertProfileDataToKRVFaces(profile, &m_events, m_caller, settings, &import);
    }
    ProceduralData::Store m_data;
};

TEST_F(KRVProfileDataUtilTest, RecordsBecomeFacesWithTheirHolesAndProfiles) {
    auto* plate = m_data.Profile(m_data.Rectangle(0, 0, 10, 6), {m_data.Circle(5, 3, 1)});
    // The baseline is taken once the profile exists, so that the later comparison counts only what
    // the conversion itself creates.
    std::size_t entities = KRV::testing::live_entity_count();
    auto faces = Faces(plate);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].second, plate);
    EXPECT_EQ(faces[0].first->loops().size(), 2u);
    // The rectangle has 10 * 6 = 60 and the unit hole removes pi * 1 * 1.
    EXPECT_NEAR(KRV::testing::area(faces[0].first), 60 - kPi, 1e-9);
    // The face comes back free, without a shell, and lies in the caller's stream.
    EXPECT_EQ(KRV::testing::stream_of(faces[0].first), m_caller);
    EXPECT_EQ(faces[0].first->shell(), nullptr);
    // Only the copied face and what it owns are new.
    EXPECT_EQ(KRV::testing::live_entity_count(), entities + KRV::collect_tree(faces[0].first).size());

    // A rectangle is given by two opposite corners, not by corner and size: (2, 0, 3, 2) is 1 wide
    // and 2 high, area 2, and (4, 0, 7, 1) is 3 wide and 1 high, area 3.
    GVX::IProfileData const* parts[] = {m_data.Profile(m_data.Rectangle(0, 0, 1, 1)),
                                        m_data.Profile(m_data.Rectangle(2, 0, 3, 2)),
                                        m_data.Profile(m_data.Rectangle(4, 0, 7, 1))};
    auto three = Faces(m_data.Composite({parts[0], parts[1], parts[2]}));
    ASSERT_EQ(three.size(), 3u);
    // The areas differ on purpose, so a change of order shows up. Each face must also be paired
    // with its own part and not with the composite that holds it.
    double const areas[] = {1, 2, 3};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(three[i].second, parts[i]);
        EXPECT_NEAR(KRV::testing::area(three[i].first), areas[i], 1e-9);
    }
    // No outer curve: no face, no warning.
    EXPECT_TRUE(Faces(m_data.Profile(nullptr)).empty());
    // This reads the whole event list of the test, so it also covers the plate and the composite
    // above.
    EXPECT_TRUE(m_events.Warnings().empty());
}

TEST_F(KRVProfileDataUtilTest, CurvesOffTheRecordedPlaneGiveAPlainSheetAfterTheDistanceWarning) {
    // The curve-bounded profile records the plane z = 0; its curves lie at z = 0.5.
    GVX::EditablePolyLineData lifted_curve(
        std::vector<GVX::Position>{{0, 0, 0.5}, {2, 0, 0.5}, {2, 2, 0.5}, {0, 2, 0.5}, {0, 0, 0.5}});
    GVX::ICurveData* lifted = &lifted_curve;
    auto* profile = m_data.Profile(lifted);
    // Clearing the log makes the counts below belong to this one conversion.
    KRV::testing::clear_call_log();
    auto faces = Faces(profile);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_NEAR(KRV::testing::area(faces[0].first), 4.0, 1e-9);
    EXPECT_EQ(KRV::testing::call_count("ZKI_SHEET_FROM_PROFILE_CURVES::create_planar_sheet"), 1);
    EXPECT_EQ(KRV::testing::call_count("ZKI_SHEET_FROM_PROFILE_CURVES::create_planar_sheet_from_projected_curves"), 0);
    KRV::position p;
    // Going from the loop to its first coedge and that one's start vertex gives one corner of the
    // sheet. Its height of 0.5 shows that the sheet stayed with the curves and was not flattened
    // onto z = 0.
    ASSERT_TRUE(ZKI_QUERY::get_point(faces[0].first->loop()->start()->start(), p).ok());
    EXPECT_NEAR(p.z(), 0.5, 1e-12);
    // The complete list is compared, so a second warning would fail the test as well.
    EXPECT_EQ(m_events.WarningTexts(),
              std::vector<std::string>{"CurveLiesInPlane: Planar curve does not lie in the plane of input argument "
                                       "'plane'. There is a distance between them"});
    // In the plane: projected.
    KRV::testing::clear_call_log();
    // The faces are dropped here, since only the logged kernel call matters.
    Faces(m_data.Profile(m_data.Rectangle(0, 0, 1, 1)));
    EXPECT_EQ(KRV::testing::call_count("ZKI_SHEET_FROM_PROFILE_CURVES::create_planar_sheet_from_projected_curves"), 1);
}

TEST_F(KRVProfileDataUtilTest, PolylineWithOneCornerOffThePlaneIsNotPlanar) {
    // Only the third corner leaves z = 0: the plane test must look at the corners themselves.
    GVX::EditablePolyLineData bent_curve(
        std::vector<GVX::Position>{{0, 0, 0}, {2, 0, 0}, {2, 2, 0.5}, {0, 2, 0}, {0, 0, 0}});
    GVX::ICurveData* bent = &bent_curve;
    KRV::testing::clear_call_log();
    Faces(m_data.Profile(bent));
    // Only the route is tested: the projected variant must not run. Whether a face results is left
    // open.
    EXPECT_EQ(KRV::testing::call_count("ZKI_SHEET_FROM_PROFILE_CURVES::create_planar_sheet_from_projected_curves"), 0);
    std::vector<std::string> warnings = m_events.WarningTexts();
    // This has to stop the test when the list is empty, because front() on an empty vector is
    // undefined.
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.front(), "CurveLiesInPlane: Curve is non planar");
}

TEST_F(KRVProfileDataUtilTest, SplitSettingKeepsPolylinesUnsmoothed) {
    GVX::EditableKRVConversionSettings split;
    split.SetWantSplitCompositeAndPolylineCurvesForProceduralGeometry(true);
    // The test keeps its own import settings instead of using Faces(), since it must read the flag
    // after the call. The flag starts as true, so a false afterwards can only come from the
    // conversion.
    Import::ImportSettings import;
    import.set_interpolate_polylines(true);
    auto faces = KRVProfileDataUtil::ConvertProfileDataToKRVFaces(m_data.Profile(m_data.Rectangle(0, 0, 3, 1)),
                                                                  &m_events, m_caller, &split, &import);
    EXPECT_FALSE(import.get_interpolate_polylines());
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_NEAR(KRV::testing::area(faces[0].first), 3.0, 1e-9);
    // One coedge for each side of the rectangle: the outline was not merged into a single smooth
    // edge.
    EXPECT_EQ(faces[0].first->loop()->coedges().size(), 4u);
}

TEST_F(KRVProfileDataUtilTest, EdgesFromCurvesCountTheFailures) {
    KRV::krv_array<curve*> curves;
    // This makes three unit segments, 0..1, 1..2 and 2..3, each limited to the parameters 0 to 1.
    for (double x : {0.0, 1.0, 2.0}) {
        curve* c = KRV::straight_xs::make(KRV::position(x, 0, 0), KRV::position(x + 1, 0, 0));
        ASSERT_TRUE(KRV::curve_xs(c).limit(KRV::interval(0, 1)).ok());
        curves.push_back(c);
    }
    // The fault strikes the second of the three calls, the segment 1..2, which leaves a gap
    // between the other two.
    KRV::testing::inject_fault("ZKI_CONSTRUCT::edge_from_curve", 777, 2);
    std::vector<EDGE*> edges;
    // Starting at -1 shows that the count is set and not added to: a function that only
    // incremented it would end at 0 instead of 1.
    int failures = -1;
    // The answer is true even though one curve failed, so callers have to look at the failure
    // count too.
    EXPECT_TRUE(KRVProfileDataUtil::ConvertKRVCurveToKRVEdge(curves, m_caller, &m_events, edges, failures));
    EXPECT_EQ(edges.size(), 2u);
    EXPECT_EQ(failures, 1);
    ASSERT_EQ(m_events.Warnings().size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a prefix test. The error
    // text after it may vary.
    EXPECT_EQ(m_events.WarningTexts()[0].rfind("ConvertKRVCurveToKRVEdge: ZKI_CONSTRUCT::edge_from_curve failed with ", 0),
              0u);

    // The edges 0..1 and 2..3 are apart: a body of two wires.
    std::size_t streams = KRV::testing::live_stream_count();
    BODY* wire = KRVProfileDataUtil::CreateWireBodyFromCurves(edges, m_caller, 1e-6, &m_events);
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(KRV::testing::stream_of(wire), m_caller);
    // The extra parentheses keep the macro from splitting its arguments at the comma between the
    // template parameters.
    EXPECT_EQ((KRV::entity_iterator<BODY, WIRE>(wire).count()), 2u);
    EXPECT_EQ(KRVProfileDataUtil::CreateWireBodyFromCurves({}, m_caller, 1e-6, &m_events), nullptr);
    EXPECT_EQ(KRV::testing::live_stream_count(), streams);
    KRVProfileDataUtil::DestroyKRVCurves(curves);
}

}  // namespace

#include <gvx/EditableSurfaceData.h>

namespace {

TEST_F(KRVProfileDataUtilTest, SurfaceDataBecomesAKernelSurfaceAndAFailedImportAnswersTrueWithoutOne) {
    GVX::EditablePlaneData plane(GVX::Position(0, 0, 2), GVX::Vector(0, 0, 1), GVX::Vector(1, 0, 0));
    Import::ImportSettings import;
    surface* out = nullptr;
    // True does not promise a surface: the null input further down gets the same answer, so a
    // caller must test the pointer.
    EXPECT_TRUE(KRVProfileDataUtil::ConvertSurfaceDataToKRVSurface(&plane, &m_events, &import, out));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(KRV::surface_const_xs(out).get_type(), KRV::surface_plane);
    KRV::position p;
    // The parameters (0, 0) give the origin of the plane, hence z = 2.
    KRV::surface_const_xs(out).evaluate(KRV::par_pos(0, 0), p);
    EXPECT_NEAR(p.z(), 2.0, 1e-12);
    // The surface belongs to the caller, who destroys it.
    EXPECT_TRUE(KRV::surface_xs::destroy(out).ok());

    surface* none = nullptr;
    EXPECT_TRUE(KRVProfileDataUtil::ConvertSurfaceDataToKRVSurface(nullptr, &m_events, &import, none));
    EXPECT_EQ(none, nullptr);
    EXPECT_TRUE(m_events.Warnings().empty());
}

}  // namespace

namespace {

TEST_F(KRVProfileDataUtilTest, CurveDataBecomeKernelCurvesAppendedOnlyOnSuccess) {
    Import::ImportSettings import;
    KRV::krv_array<curve*> out;
    EXPECT_TRUE(KRVProfileDataUtil::ConvertCurveDataToKRVCurves(m_data.Circle(0, 0, 2), &m_events, &import, out));
    ASSERT_EQ(out.size(), 1u);
    // A circle has no kind of its own here and arrives as an ellipse.
    EXPECT_EQ(KRV::curve_const_xs(out[0]).get_type(), KRV::curve_ellipse);
    // A curve the importer refuses leaves the list as it was and posts the kernel's text.
    GVX::EditablePolyLineData single(std::vector<GVX::Position>{{0, 0, 0}});
    // The list still holds the circle, so a size of 1 afterwards shows that nothing was appended
    // or removed. Unlike the surface conversion with null data, this failure answers false.
    EXPECT_FALSE(KRVProfileDataUtil::ConvertCurveDataToKRVCurves(&single, &m_events, &import, out));
    EXPECT_EQ(out.size(), 1u);
    ASSERT_EQ(m_events.Warnings().size(), 1u);
    EXPECT_EQ(m_events.WarningTexts()[0].rfind("KRVProfileDataUtil::ConvertCurveDataToKRVCurve issue with converting "
                                               "GVX curve data into KRV curve.", 0),
              0u);
    KRVProfileDataUtil::DestroyKRVCurves(out);
}

}  // namespace
