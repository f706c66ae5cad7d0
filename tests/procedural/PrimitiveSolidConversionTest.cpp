// Primitive solids to kernel bodies: each kind placed and scaled against its closed
// form, invalid dimensions and failing getters with their texts, kernel failures and
// what they leave behind, the pyramid's faces.
#include "ProceduralFixture.h"

#include <gvxkrv/KRVUtil.h>
#include <gvxkrv/ProceduralSolidConversionUtil.h>

#include <gvx/EditablePrimitiveSolidData.h>
#include <gvx/EditableProceduralData.h>
#include <gvx/Transf.h>
#include <krv/accessors.h>
#include <krv/geometry.h>
#include <krv/operations.h>

#include <functional>
#include <memory>

#include "procedural/KRVProceduralSolidConverter.h"

namespace {

using GVX::Matrix3d;
using GVX::Transf;
using GVX::Vector;

// Wraps the conversion so that rules common to success and failure are checked on each call made
// through it. A body it returns belongs to the test, which has to release it.
class PrimitiveSolidConversionTest : public ProceduralTest {
protected:
    // The one body of a kernel-unit solid over the data, or null; checks it is the
    // caller's alone and that the default stream came back.
    BODY* Convert(GVX::IProceduralBodyData const* data, GVX::UnitTypeEnum unit = GVX::kUnitKernelModel) {
        // The solid is a local wrapper around the data and is gone when this returns, so the body
        // handed back must not depend on it. The unit defaults to the kernel's, in which
        // dimensions and volumes need no scaling.
        GVX::EditableProceduralSolid solid(data);
        solid.SetLengthUnit(unit);
        BODY* body = GVX::KRVUtil::ProceduralSolidToKRV(&solid, nullptr, &m_events);
        // Checked only when there is a body, because null is the expected answer in the failure
        // tests. The default stream, by contrast, is compared on both paths: a conversion that
        // fails midway must switch back to the caller's stream too.
        if (body) { EXPECT_TRUE(AloneInNewStream(body)); }
        EXPECT_EQ(KRV::testing::default_stream(), m_caller);
        return body;
    }
    // A failed box query is recorded but does not stop the test, so the comparisons that follow
    // then run on a default box and may fail as well. The first message is the one to look at.
    static KRV::box Box(BODY* body) {
        KRV::box b;
        EXPECT_TRUE(ZKI_BBOX::get_box(body, b).ok());
        return b;
    }
    static std::size_t Faces(BODY* body) { return KRV::entity_iterator<BODY, FACE>(body).count(); }
};

// A primitive's editable data with its placement.
template <class Data, class... Dimensions>
std::unique_ptr<GVX::IPrimitiveSolidData> Placed(Matrix3d const& placement, Dimensions... dimensions) {
    // The dimensions go to the constructor in its own order, which differs between kinds: width,
    // depth, height for the block and the pyramid, but height before radius for the cylinder and
    // the cone.
    auto data = std::make_unique<Data>(dimensions...);
    data->SetPosition(placement);
    return data;
}

// The expected box is given in the primitive's own frame and the test maps it through the
// placement, so a new case needs no placed coordinates. The data function takes the placement as
// an argument for the same reason.
struct PrimitiveCase {
    char const* name;
    std::function<std::unique_ptr<GVX::IPrimitiveSolidData>(Matrix3d const&)> data;
    double volume;
    std::size_t faces;
    KRV::position low, high;  // of the local frame
};

// Block and pyramid have a corner at the origin, cylinder and cone stand on z = 0 around the z
// axis, and the sphere is centred on the origin. Face counts follow the surfaces: a cylinder has a
// side and two caps, a cone a side and one cap, a sphere a single face.
std::vector<PrimitiveCase> PrimitiveCases() {
    return {
        {"block", [](Matrix3d const& p) { return Placed<GVX::EditableBlockSolidData>(p, 4.0, 2.0, 3.0); }, 24.0, 6,
         {0, 0, 0}, {4, 2, 3}},
        {"cylinder", [](Matrix3d const& p) { return Placed<GVX::EditableCylinderSolidData>(p, 3.0, 2.0); },
         kPi * 4 * 3, 3, {-2, -2, 0}, {2, 2, 3}},
        {"cone", [](Matrix3d const& p) { return Placed<GVX::EditableConeSolidData>(p, 3.0, 2.0); }, kPi * 4 * 3 / 3,
         2, {-2, -2, 0}, {2, 2, 3}},
        {"sphere", [](Matrix3d const& p) { return Placed<GVX::EditableSphereSolidData>(p, 2.0); }, 4 * kPi * 8 / 3, 1,
         {-2, -2, -2}, {2, 2, 2}},
        {"pyramid", [](Matrix3d const& p) { return Placed<GVX::EditablePyramidSolidData>(p, 4.0, 2.0, 3.0); },
         4 * 2 * 3 / 3.0, 5, {0, 0, 0}, {4, 2, 3}},
    };
}

TEST_F(PrimitiveSolidConversionTest, EachKindIsPlacedAndScaledFromMillimetres) {
    // Turned a quarter about z, then moved by (100, 50, 20) mm: x' = 100 - y, y' = 50 + x, z' = 20 + z.
    Transf placement = Transf::MakeRotation(Vector(0, 0, 1), kPi / 2);
    // Appended after the turn, so it is applied second and is not itself rotated. The data's
    // placement is in the solid's unit, so these distances are scaled together with the
    // dimensions.
    placement *= Transf::MakeTranslation(Vector(100, 50, 20));
    for (PrimitiveCase const& c : PrimitiveCases()) {
        SCOPED_TRACE(c.name);
        m_events.Clear();
        std::unique_ptr<GVX::IPrimitiveSolidData> data = c.data(Matrix3d(placement));
        // Taken once the data exists and before the conversion, so the differences below count
        // only what the conversion leaves in the kernel.
        std::size_t entities = KRV::testing::live_entity_count();
        std::size_t streams = KRV::testing::live_stream_count();

        BODY* body = Convert(data.get(), GVX::kUnitMillimetre);
        ASSERT_NE(body, nullptr);
        // Ten millimetres make one kernel unit, so lengths are divided by 10 and volumes by 1000.
        // The block of 4 by 2 by 3 has volume 24 in its data and 0.024 as a body.
        EXPECT_NEAR(KRV::testing::volume(body), c.volume * 1e-3, 1e-9);
        EXPECT_EQ(Faces(body), c.faces);
        EXPECT_TRUE(KRV::BODY_const_xs(body).is_closed_solid());
        KRV::box b = Box(body);
        // The turn maps y to -x, so the low x comes from the high y and the other way round. For
        // the block, y from 0 to 2 gives x from 98 to 100 mm, or 9.8 to 10 in the kernel; its x
        // from 0 to 4 gives y from 5.0 to 5.4.
        EXPECT_NEAR(b.low().x(), (100 - c.high.y()) / 10, 1e-6);
        EXPECT_NEAR(b.high().x(), (100 - c.low.y()) / 10, 1e-6);
        EXPECT_NEAR(b.low().y(), (50 + c.low.x()) / 10, 1e-6);
        EXPECT_NEAR(b.high().y(), (50 + c.high.x()) / 10, 1e-6);
        EXPECT_NEAR(b.low().z(), (20 + c.low.z()) / 10, 1e-6);
        EXPECT_NEAR(b.high().z(), (20 + c.high.z()) / 10, 1e-6);
        EXPECT_TRUE(m_events.Records().empty());
        // The temporary stream and everything made on the way are gone: only the body's own stream is new.
        EXPECT_EQ(KRV::testing::live_entity_count(), entities + KRV::collect_tree(body).size());
        EXPECT_EQ(KRV::testing::live_stream_count(), streams + 1);
        // Has to come after the two counts above, which expect the body and its stream to be still
        // alive.
        Release(body);
    }
}

// The true argument asks for bodies kept apart by profile. A primitive has no profile, so the
// request must still give one body, paired with an empty second part, and not an empty result.
TEST_F(PrimitiveSolidConversionTest, KeptPerProfilePrimitivesNameNoProfile) {
    GVX::EditableConeSolidData cone(5, 1);
    GVX::EditableProceduralSolid solid(&cone);
    solid.SetLengthUnit(GVX::kUnitKernelModel);
    GVX::ProceduralResult r = GVX::ProceduralSolidConversionUtil::ProceduralSolidToKRV(&solid, true, nullptr, &m_events);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].second.empty());
    EXPECT_NEAR(KRV::testing::volume(r[0].first), kPi * 5 / 3, 1e-9);
    // The apex is at the top of the axis.
    KRV::box b = Box(r[0].first);
    EXPECT_NEAR(b.high().z(), 5.0, 1e-9);
    EXPECT_NEAR(b.low().z(), 0.0, 1e-9);
    Release(r[0].first);
}

// A negative block height is not an invalid dimension here, unlike that of a pyramid, which the
// converter refuses itself. The volume still comes out as +6, so the body is not turned inside
// out.
TEST_F(PrimitiveSolidConversionTest, BlockDimensionsGoToTheKernelAsGiven) {
    // The kernel takes the corners in any order: a negative height reaches down from z = 0.
    GVX::EditableBlockSolidData data(2, 1, -3);
    BODY* body = Convert(&data);
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(KRV::testing::volume(body), 6.0, 1e-9);
    EXPECT_NEAR(Box(body).low().z(), -3.0, 1e-9);
    EXPECT_NEAR(Box(body).high().z(), 0.0, 1e-9);
    // The box alone could not tell whether the converter had sorted the corners first. Looking for
    // the text of the corner (2, 1, -3) in the logged arguments shows that the sign reaches the
    // kernel unchanged.
    auto calls = KRV::testing::calls_of("ZKI_CONSTRUCT::solid_block");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].args.find(KRV::testing::value_text(KRV::position(2, 1, -3))), std::string::npos) << calls[0].args;
    Release(body);
}

// These checks belong to the converter: the warning must name the dimension, and the kernel must
// not have opened a stream. Equal counts before and after would not be enough, since a stream made
// and removed again would also leave them equal.
TEST_F(PrimitiveSolidConversionTest, InvalidDimensionsAreReportedBeforeTheKernelIsAsked) {
    struct Case {
        char const* name;
        std::function<std::unique_ptr<GVX::IPrimitiveSolidData>()> data;
        char const* text;
    };
    // The pyramid is tested in the order depth, height, width, though its constructor takes width
    // first: (0, 0, -1) reports the depth, (0, 2, -1) the height and (0, 2, 3) the width. A radius
    // of 1e-11 is positive but counts as zero, and six decimals print it as 0.000000.
    Case const cases[] = {
        {"cylinder radius 0", [] { return std::make_unique<GVX::EditableCylinderSolidData>(3, 0); },
         "Cylinder radius 0.000000 of CylinderSolidData is invalid"},
        {"cone radius negative", [] { return std::make_unique<GVX::EditableConeSolidData>(3, -1.5); },
         "Cone bottom radius -1.500000 of ConeSolidData is invalid"},
        {"sphere radius below the zero tolerance", [] { return std::make_unique<GVX::EditableSphereSolidData>(1e-11); },
         "Revolve radius 0.000000 of ISphereSolidData is invalid"},
        {"pyramid all invalid: depth first", [] { return std::make_unique<GVX::EditablePyramidSolidData>(0, 0, -1); },
         "Depth 0.000000 of IPyramidSolidData is invalid"},
        {"pyramid height", [] { return std::make_unique<GVX::EditablePyramidSolidData>(0, 2, -1); },
         "Height -1.000000 of IPyramidSolidData is invalid"},
        {"pyramid width", [] { return std::make_unique<GVX::EditablePyramidSolidData>(0, 2, 3); },
         "Width 0.000000 of IPyramidSolidData is invalid"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        m_events.Clear();
        // The log keeps adding up across cases, and the check that no stream was created is meant
        // for this conversion alone.
        KRV::testing::clear_call_log();
        std::unique_ptr<GVX::IPrimitiveSolidData> data = c.data();
        std::size_t entities = KRV::testing::live_entity_count();
        std::size_t streams = KRV::testing::live_stream_count();
        EXPECT_EQ(Convert(data.get()), nullptr);
        EXPECT_EQ(m_events.WarningTexts(), std::vector<std::string>{std::string("KRVProceduralSolidConverter: ") + c.text});
        ASSERT_EQ(m_events.Warnings().size(), 1u);
        EXPECT_EQ(m_events.Warnings()[0].role, static_cast<GVX::ComponentRoleEnum>(1));
        EXPECT_EQ(KRV::testing::live_entity_count(), entities);
        EXPECT_EQ(KRV::testing::live_stream_count(), streams);
        EXPECT_EQ(KRV::testing::call_count("ZKI_HISTORY::create"), 0);
    }
}

// The dimensions are all valid here, so a failing getter is the only reason to stop. The expected
// call lists fix both the order of reading and the early stop: with a failing block height, depth
// and height are read but width is not.
TEST_F(PrimitiveSolidConversionTest, FailingGettersStopInTableOrderBeforeAnyStream) {
    struct Case {
        char const* name;
        std::function<std::unique_ptr<GVX::IPrimitiveSolidData>()> data;
        char const* getter;
        char const* text;
        std::vector<std::string> calls;  // the data's getters, in call order
    };
    auto block = [] { return std::make_unique<GVX::EditableBlockSolidData>(1, 1, 1); };
    auto cylinder = [] { return std::make_unique<GVX::EditableCylinderSolidData>(1, 1); };
    auto cone = [] { return std::make_unique<GVX::EditableConeSolidData>(1, 1); };
    auto sphere = [] { return std::make_unique<GVX::EditableSphereSolidData>(1); };
    auto pyramid = [] { return std::make_unique<GVX::EditablePyramidSolidData>(1, 1, 1); };
    Case const cases[] = {
        {"block depth", block, "Depth", "IBlockSolidData::Depth getter failed.", {"Depth"}},
        {"block height", block, "Height", "IBlockSolidData::Height getter failed.", {"Depth", "Height"}},
        {"block width", block, "Width", "IBlockSolidData::Width getter failed.", {"Depth", "Height", "Width"}},
        {"cylinder height", cylinder, "Height", "ICylinderSolidData::Height getter failed.", {"Height"}},
        {"cylinder radius", cylinder, "Radius", "ICylinderSolidData::Radius getter failed.", {"Height", "Radius"}},
        {"cone height", cone, "Height", "IConeSolidData::Height getter failed.", {"Height"}},
        {"cone radius", cone, "BottomRadius", "IConeSolidData::BottomRadius getter failed.", {"Height", "BottomRadius"}},
        {"sphere radius", sphere, "Radius", "ISphereSolidData::Radius failed.", {"Radius"}},
        {"pyramid depth", pyramid, "Depth", "IPyramidSolidData::Depth getter failed.", {"Depth"}},
        {"pyramid height", pyramid, "Height", "IPyramidSolidData::Height getter failed.", {"Depth", "Height"}},
        {"pyramid width", pyramid, "Width", "IPyramidSolidData::Width getter failed.", {"Depth", "Height", "Width"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        m_events.Clear();
        KRV::testing::clear_call_log();
        std::unique_ptr<GVX::IPrimitiveSolidData> data = c.data();
        // Reaches the control side of the same object from its primitive interface. The reference
        // form throws if the type does not support it, so a new case with unsuitable data fails at
        // once.
        auto& control = dynamic_cast<GVX::EditableDataControl&>(*data);
        control.SetStatus(c.getter, GVX::kDataFailure);
        std::size_t streams = KRV::testing::live_stream_count();
        EXPECT_EQ(Convert(data.get()), nullptr);
        EXPECT_EQ(m_events.WarningTexts(), std::vector<std::string>{std::string("KRVProceduralSolidConverter: ") + c.text});
        std::vector<std::string> log = control.CallLog();
        // An empty log would make both front() and begin() + 1 below invalid, so the test ends
        // here in that case.
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), "AcceptVisitor");
        // The leading entry is the visitor call that leads to the right conversion, so it is
        // skipped. The rest must match exactly, which also shows that nothing else, such as the
        // placement, is read before the dimensions have succeeded.
        EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.end()), c.calls);
        EXPECT_EQ(KRV::testing::live_stream_count(), streams);
        EXPECT_EQ(KRV::testing::call_count("ZKI_HISTORY::create"), 0);
    }
}

// Two ways of reporting are pinned. For block, cylinder and cone the creating function posts the
// kernel's error itself, and the converter's own warning follows with nothing after its prefix.
// For sphere and pyramid the text travels back in the error string and appears in a single
// warning.
TEST_F(PrimitiveSolidConversionTest, KernelFailuresArePostedOnceOrCarriedInTheErrorAndLeaveNothing) {
    std::string const badArgument = "100003: an argument is out of range or inconsistent";
    struct Case {
        char const* name;
        std::function<std::unique_ptr<GVX::IPrimitiveSolidData>()> data;
        char const* fault;  // operation made to fail, or null
        // Runs parallel to roles: entry i of one belongs to entry i of the other. The first
        // warning of a pair comes with role 0, the converter's with role 1, so the order of
        // posting matters as well.
        std::vector<std::string> warnings;
        std::vector<int> roles;
    };
    // Width 0 of a block and height 0 of a cylinder need no fault, as the kernel itself rejects
    // them. The other cases use valid dimensions with a named operation made to fail. The pyramid
    // has two, one while its faces get their surfaces and one at the final step, when more has
    // been built that must be undone.
    Case const cases[] = {
        // Dimensions the worker does not test reach the kernel, which refuses them.
        {"block of width 0", [] { return std::make_unique<GVX::EditableBlockSolidData>(0, 2, 3); }, nullptr,
         {"CreateKRVBlockBody: Failed to create KRV body for CSG block! KRV outcome error code " + badArgument,
          "KRVProceduralSolidConverter: "},
         {0, 1}},
        {"cylinder of height 0", [] { return std::make_unique<GVX::EditableCylinderSolidData>(0, 1); }, nullptr,
         {"CreateKRVCylinderOrConeBody: Failed to create KRV body for CSG cylinder or cone! KRV outcome error code " +
              badArgument,
          "KRVProceduralSolidConverter: "},
         {0, 1}},
        {"cone refused", [] { return std::make_unique<GVX::EditableConeSolidData>(2, 1); },
         "ZKI_CONSTRUCT::solid_cylinder_cone",
         {"CreateKRVCylinderOrConeBody: Failed to create KRV body for CSG cylinder or cone! KRV outcome error code "
          "100007: failure injected by a test",
          "KRVProceduralSolidConverter: "},
         {0, 1}},
        {"sphere refused", [] { return std::make_unique<GVX::EditableSphereSolidData>(1); }, "ZKI_CONSTRUCT::solid_sphere",
         {"KRVProceduralSolidConverter: KRVProceduralSolidConverter::ConvertSphereSolidDataToKRVBody: "
          "ZKI_CONSTRUCT::solid_sphere failed!"},
         {1}},
        {"pyramid refused at the end", [] { return std::make_unique<GVX::EditablePyramidSolidData>(1, 1, 1); },
         "ZKI_BREP::post_process", {"KRVProceduralSolidConverter: failure injected by a test"}, {1}},
        {"pyramid refused on a face", [] { return std::make_unique<GVX::EditablePyramidSolidData>(1, 1, 1); },
         "ZKI_BREP::set_surface", {"KRVProceduralSolidConverter: failure injected by a test"}, {1}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        m_events.Clear();
        // A fault from the previous case must not reach this one, above all where fault is null
        // and the kernel's own refusal is expected.
        KRV::testing::clear_faults();
        if (c.fault) KRV::testing::inject_fault(c.fault);
        std::unique_ptr<GVX::IPrimitiveSolidData> data = c.data();
        std::size_t entities = KRV::testing::live_entity_count();
        std::size_t streams = KRV::testing::live_stream_count();
        EXPECT_EQ(Convert(data.get()), nullptr);
        EXPECT_EQ(m_events.WarningTexts(), c.warnings);
        std::vector<int> roles;
        for (auto const& w : m_events.Warnings()) roles.push_back(static_cast<int>(w.role));
        EXPECT_EQ(roles, c.roles);
        // Holds for a refusal of the first kernel call as well as for one in the middle of
        // building the pyramid: the partly built topology, its geometry and the temporary stream
        // have to be gone, with no body returned to release them through.
        EXPECT_EQ(KRV::testing::live_entity_count(), entities);
        EXPECT_EQ(KRV::testing::live_stream_count(), streams);
    }
}

// Volume, counts and box would not reveal a face turned inwards or listed in another position, so
// the faces are examined one by one. The counts agree with Euler's formula: 5 vertices - 8 edges +
// 5 faces = 2.
TEST_F(PrimitiveSolidConversionTest, PyramidHasFourTrianglesThenItsBaseAllFacingOut) {
    GVX::EditablePyramidSolidData data(6, 4, 5);
    BODY* body = Convert(&data);
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(KRV::testing::volume(body), 6 * 4 * 5 / 3.0, 1e-9);
    EXPECT_TRUE(KRV::testing::is_valid(body));
    EXPECT_EQ((KRV::entity_iterator<BODY, EDGE>(body).count()), 8u);
    EXPECT_EQ((KRV::entity_iterator<BODY, VERTEX>(body).count()), 5u);
    KRV::entity_iterator<BODY, FACE> listed(body);
    std::vector<FACE*> faces(listed.begin(), listed.end());
    ASSERT_EQ(faces.size(), 5u);
    // A pyramid's centroid lies at a quarter of its height above the centre of the base, here (3,
    // 2, 1.25). It serves as a point strictly inside, from which each face is seen from behind.
    KRV::position const centre(3, 2, 5.0 / 4);  // the pyramid's centroid
    bool apexFound = false;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        SCOPED_TRACE(i);
        FACE* f = faces[i];
        // Only the first loop is walked below, so a face with a second one would be checked
        // incompletely.
        ASSERT_EQ(f->loops().size(), 1u);
        std::vector<COEDGE*> ring = f->loop()->coedges();
        // The four sides come first in the listing and the base last, so the index alone decides
        // between three and four corners.
        EXPECT_EQ(ring.size(), i < 4 ? 3u : 4u);
        KRV::plane_const_xs plane(f->geometry());
        KRV::vector normal = plane.get_normal();
        // The plane keeps its own normal, and a reversed face points the opposite way. Without
        // this step a correct face on a flipped plane would be reported as pointing inwards.
        if (f->reversed()) normal = -normal;
        // In a convex solid the vector from an inner point to a face's plane has a positive
        // component along the outward normal. For the base at z = 0 with normal (0, 0, -1) this is
        // (0 - 1.25) * -1 = 1.25.
        EXPECT_GT(KRV::dot(plane.get_root_point() - centre, normal), 0.0) << "the normal points into the solid";
        for (COEDGE* c : ring) {
            KRV::position p = c->start()->point();
            if (KRV::same_point(p, KRV::position(3, 2, 5))) apexFound = true;
            // The plane and the corner points are stored separately, so a slanted side could have
            // correct corners and still lie on a wrong plane. This ties the two together for each
            // corner of the ring.
            EXPECT_NEAR(KRV::dot(p - plane.get_root_point(), normal), 0.0, 1e-9) << "a corner off its face's plane";
        }
    }
    EXPECT_TRUE(apexFound);
    EXPECT_NEAR(Box(body).high().z(), 5.0, 1e-9);
    Release(body);
}

// Calls the conversion functions directly, without a solid or a visitor in between. They must
// return false and put the text in the error argument; posting it as a warning is left to the
// caller, so the event list stays empty.
TEST_F(PrimitiveSolidConversionTest, NullDataGivesTheWorkersTexts) {
    GVX::KRVProceduralSolidConverter converter(nullptr, false, nullptr, &m_events);
    using C = GVX::KRVProceduralSolidConverter;
    struct Case {
        std::function<bool(GVX::UTF8String&)> run;
        char const* text;
    };
    Case const cases[] = {
        {[&](GVX::UTF8String& e) { return converter.ConvertBlockSolidDataToKRVBody(nullptr, e); },
         "nullptr passed to ConvertBlockSolidDataToKRVBody"},
        {[&](GVX::UTF8String& e) { return converter.ConvertCylinderSolidDataToKRVBody(nullptr, e); },
         "nullptr passed to ConvertCylinderSolidDataToKRVBody"},
        {[&](GVX::UTF8String& e) { return converter.ConvertConeSolidDataToKRVBody(nullptr, e); },
         "nullptr passed to ConvertConeSolidDataToKRVBody"},
        {[&](GVX::UTF8String& e) { return converter.ConvertSphereSolidDataToKRVBody(nullptr, e); },
         "nullptr passed to KRVProceduralSolidConverter::ConvertSphereSolidDataToKRVBody"},
        {[&](GVX::UTF8String& e) { return converter.ConvertPyramidSolidDataToKRVBody(nullptr, e); },
         "nullptr passed to ConvertPyramidSolidDataToKRVBody"},
    };
    for (Case const& c : cases) {
        // A new string for each case, so that a text left over from an earlier function cannot
        // satisfy the comparison.
        GVX::UTF8String error;
        EXPECT_FALSE(c.run(error));
        EXPECT_EQ(error.Str(), c.text);
    }
    // The visitor ignores null data.
    converter.C::Visit(static_cast<GVX::IBlockSolidData const*>(nullptr));
    // The list is never cleared in this test, so this covers the direct calls above as well as the
    // visit with null. The cast in that visit is needed to choose among the overloads, which a
    // bare nullptr could not do.
    EXPECT_TRUE(m_events.Records().empty());
}

}  // namespace
