// Profile data converter: records of curve-bounded and composite profiles, warnings, the plane.
#include "ProceduralData.h"
#include "ProceduralFixture.h"

#include <gvxkrv/ProfileDataConversionUtil.h>

namespace {

using GVX::ProfileDataConversionUtil;
using GVX::ProfileDataConverter;

// Fixture for the converter tests: m_data builds the curves and profiles, and m_events, inherited
// from ProceduralTest, collects what is posted.
class ProfileDataConverterTest : public ProceduralTest {
protected:
    // The tests hold plain pointers from this store and never delete them.
    ProceduralData::Store m_data;
};

// The records come in component order, but a component without curves leaves no gap: three
// components give two records, and the third component is records[1].
TEST_F(ProfileDataConverterTest, RecordsFollowTheComponentsAndKeepTheProfilesOwnCurves) {
    GVX::ICurveData* outer = m_data.Rectangle(0, 0, 4, 4);
    GVX::ICurveData* hole = m_data.Circle(2, 2, 1);
    GVX::ICurveData* second = m_data.Rectangle(5, 0, 6, 1);
    auto* withHole = m_data.Profile(outer, {hole});
    GVX::EditableCurveBoundedProfileData bounded(second);
    // This kind yields neither a record nor a warning, both as a component and when converted on
    // its own below.
    GVX::EditableOpenCrossProfileData openCross(nullptr);
    auto* composite = m_data.Composite({withHole, &openCross, &bounded});
    auto records = ProfileDataConversionUtil::ProfileDataToGVXCurveData(composite, &m_events, 1e-6);
    // An ASSERT rather than an EXPECT, because the lines below index into the vector.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Profile, withHole);
    EXPECT_EQ(records[0].OuterCurve, outer);
    EXPECT_EQ(records[0].InnerCurves, std::vector<GVX::ICurveData*>{hole});
    EXPECT_TRUE(records[0].OwnedCurves.empty());  // borrowed from the profile
    EXPECT_EQ(records[1].Profile, &bounded);
    EXPECT_EQ(records[1].OuterCurve, second);
    EXPECT_TRUE(m_events.Records().empty());
    EXPECT_TRUE(ProfileDataConversionUtil::ProfileDataToGVXCurveData(nullptr, &m_events, 1e-6).empty());
    EXPECT_TRUE(ProfileDataConversionUtil::ProfileDataToGVXCurveData(&openCross, &m_events, 1e-6).empty());
}

TEST_F(ProfileDataConverterTest, FailuresArePostedAndTheRestGoesOn) {
    auto* a = m_data.Profile(m_data.Rectangle(0, 0, 1, 1));
    auto* b = m_data.Profile(m_data.Rectangle(2, 0, 3, 1));
    auto* c = m_data.Profile(m_data.Rectangle(4, 0, 5, 1));
    auto* composite = m_data.Composite({a, b, c});
    // The key names the getter and the zero-based index, so only the fetch of b fails. The
    // converter has to skip it and still reach c.
    composite->SetStatus("ComponentProfileAt#1", GVX::kDataFailure);
    auto records = ProfileDataConversionUtil::ProfileDataToGVXCurveData(composite, &m_events, 1e-6);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Profile, a);
    EXPECT_EQ(records[1].Profile, c);
    ASSERT_EQ(m_events.Warnings().size(), 1u);
    EXPECT_EQ(m_events.Warnings()[0].role, GVX::kComponentRoleWriter);
    // rfind with position 0 tests for a prefix. The status number that follows is left out of the
    // comparison.
    EXPECT_EQ(m_events.WarningTexts()[0].rfind("ProfileDataConverter: ICompositeProfileData::ComponentProfileAt failed with status ", 0), 0u);

    m_events.Clear();
    // Two inner curves without an outer one still give a single warning, and no record.
    auto* voidsOnly = m_data.Profile(nullptr, {m_data.Circle(0, 0, 1), m_data.Circle(3, 0, 1)});
    EXPECT_TRUE(ProfileDataConversionUtil::ProfileDataToGVXCurveData(voidsOnly, &m_events, 1e-6).empty());
    EXPECT_EQ(m_events.WarningTexts(), std::vector<std::string>{"ProfileDataConverter: The outer curve is not found, but "
                                                                "there is at least one inner curve."});
    // Without an event manager nothing is posted.
    m_events.Clear();
    EXPECT_TRUE(ProfileDataConversionUtil::ProfileDataToGVXCurveData(voidsOnly, nullptr, 1e-6).empty());
    EXPECT_TRUE(m_events.Records().empty());
}

// The plane is a by-product of Convert, so each converter runs before GetPlane is asked.
TEST_F(ProfileDataConverterTest, CurveBoundedProfilesSetTheDefaultPlane) {
    GVX::EditableOpenCrossProfileData openCross(nullptr);
    ProfileDataConverter none(&openCross, nullptr, 1e-6);
    none.Convert();
    // The nines are markers: they show below that a GetPlane returning false leaves the origin as
    // it was, and that a successful one overwrites it.
    GVX::Position origin(9, 9, 9);
    GVX::Vector normal(9, 9, 9);
    EXPECT_FALSE(none.GetPlane(origin, normal));
    EXPECT_DOUBLE_EQ(origin.X(), 9.0);

    // The open cross comes first and sets no plane, so the plane has to come from the second
    // component.
    auto* composite = m_data.Composite({&openCross, m_data.Profile(m_data.Rectangle(0, 0, 1, 1))});
    ProfileDataConverter withPlane(composite, nullptr, 1e-6);
    EXPECT_EQ(withPlane.Convert().size(), 1u);
    ASSERT_TRUE(withPlane.GetPlane(origin, normal));
    EXPECT_DOUBLE_EQ(origin.X(), 0.0);
    EXPECT_DOUBLE_EQ(normal.Z(), 1.0);
}

}  // namespace

#include <gvx/ITransformedCurveData.h>

#include "procedural/GVXCurveDataStandAlone.h"

namespace {

// A derived profile yields one record per curve-bounded component of its parent, each with the
// original curve inside a transformed wrapper.
TEST_F(ProfileDataConverterTest, DerivedProfilesWrapTheParentsCurvesAndMoveThePlane) {
    GVX::ICurveData* first = m_data.Rectangle(0, 0, 1, 1);
    GVX::ICurveData* second = m_data.Rectangle(2, 0, 3, 1);
    auto* parent = m_data.Composite({m_data.Profile(first), m_data.Profile(second)});
    GVX::Transf shift = GVX::Transf::MakeTranslation(GVX::Vector(0, 0, 5));
    GVX::EditableDerivedProfileData derived(parent, GVX::Matrix3d(shift));
    ProfileDataConverter converter(&derived, &m_events, 1e-6);
    auto records = converter.Convert();
    ASSERT_EQ(records.size(), 2u);
    GVX::ICurveData* const sources[] = {first, second};
    for (std::size_t i = 0; i < 2; ++i) {
        // The record names the derived profile, not the parent's component that the curve came
        // from.
        EXPECT_EQ(records[i].Profile, &derived);
        auto* wrapper = dynamic_cast<GVX::ITransformedCurveData*>(records[i].OuterCurve);
        ASSERT_NE(wrapper, nullptr);
        GVX::ICurveData* inside = nullptr;
        wrapper->Curve(inside);
        // Same pointer as the source: the wrapper refers to the parent's curve and does not copy
        // it.
        EXPECT_EQ(inside, sources[i]);
        GVX::Transf t;
        wrapper->Transform(t);
        EXPECT_DOUBLE_EQ(t.Translation().Z(), 5.0);
        // Unlike the curves of a plain profile, which are borrowed, a wrapper is made during
        // conversion and so the record has to own it.
        EXPECT_EQ(records[i].OwnedCurves.size(), 1u);
    }
    GVX::Position origin;
    GVX::Vector normal;
    ASSERT_TRUE(converter.GetPlane(origin, normal));
    // The default origin at z = 0 moves by the shift of 5. A pure translation leaves the normal at
    // +z.
    EXPECT_DOUBLE_EQ(origin.Z(), 5.0);
    EXPECT_DOUBLE_EQ(normal.Z(), 1.0);
    // A derived profile over a derived profile keeps the inner wrappers alive through its own records.
    GVX::EditableDerivedProfileData twice(&derived, GVX::Matrix3d(shift));
    auto outer = ProfileDataConversionUtil::ProfileDataToGVXCurveData(&twice, &m_events, 1e-6);
    ASSERT_EQ(outer.size(), 2u);
    // One owned curve per level of derivation: the outer wrapper and the inner one it refers to.
    EXPECT_EQ(outer[0].OwnedCurves.size(), 2u);
    EXPECT_TRUE(m_events.Records().empty());
}

// A polyline that counts its deletions.
struct CountedPolyline : GVX::GVXPolyline {
    // The counter is held by reference, so it has to outlive the polyline.
    explicit CountedPolyline(int& deleted) : GVX::GVXPolyline(std::vector<GVX::GVXPoint>{{0, 0, 0}, {1, 0, 0}}), m_deleted(deleted) {}
    ~CountedPolyline() override { ++m_deleted; }
    int& m_deleted;
};

TEST_F(ProfileDataConverterTest, StandAloneCurveDataDeletesItsCurveOnceThroughEveryInterface) {
    for (int via = 0; via < 3; ++via) {
        // Declared inside the loop so that each way of deleting starts from zero.
        int deleted = 0;
        // The data object takes over the polyline, which is why the test never deletes it itself.
        auto* data = new GVX::GVXPolylineDataStandAlone(new CountedPolyline(deleted), nullptr);
        int points = 0;
        EXPECT_EQ(data->NumberOfPoints(points), GVX::kDataSuccess);
        EXPECT_EQ(points, 2);
        // Each branch deletes through a different base. This works only if every one of these
        // bases has a virtual destructor that reaches the full object.
        if (via == 0) delete static_cast<GVX::ICurveData*>(data);
        if (via == 1) delete static_cast<GVX::IBaseData*>(data);
        if (via == 2) delete static_cast<GVX::IDataResourceManager*>(data);
        // A count of 0 would mean the polyline leaked, 2 that it was deleted twice.
        EXPECT_EQ(deleted, 1) << via;
    }
}

}  // namespace
