// Half spaces as kernel blocks: the block over a box on either side of a plane
// (MakeHalfSpace), the three half-space kinds through ConvertHalfSpaceToKRVBody with
// their cut-downs and units, and their failures with the texts they post.
#include "ProceduralData.h"
#include "ProceduralFixture.h"

#include <gvxkrv/KRVBoolean.h>
#include <gvxkrv/KRVUtil.h>

#include <gvx/EditableHalfSpaceData.h>
#include <gvx/EditableSurfaceData.h>
#include <gvx/MathUtil.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "procedural/KRVHalfSpaceUtil.h"

namespace {

using GVX::Position;
using GVX::UnitVector;
using KRV::position;

// The caller's box is [0, 10]^3 cm throughout; g is 1 % of its diagonal, by which the
// box grows once in the world and once more in the plane's frame.
double const g = 0.01 * std::sqrt(300.0);
// NaN marks an expected value that a case leaves open. It has to be detected with std::isnan,
// because NaN compares unequal even to itself, and it must be skipped before EXPECT_NEAR, which
// would fail on it.
double const kNoCheck = std::numeric_limits<double>::quiet_NaN();

// Measures a block in two ways: by its own volume and box, which show exactly how far it was
// grown, and by the volume it shares with the caller's box, which does not depend on the growth.
// For a plane at z = 4 and the normal's side the first is s * s * (6 + 2g), the second a round
// 600.
class HalfSpaceTest : public ProceduralTest {
protected:
    // EXPECT is used because a fatal ASSERT cannot return from a function that has a result. After
    // a failed query the failure is recorded and the box is returned as it stands.
    static KRV::box BoxOf(BODY* body) {
        KRV::box box;
        EXPECT_TRUE(ZKI_BBOX::get_box(body, box).ok());
        return box;
    }
    // Each bound is checked on its own, so a case can fix just some of them: the box touching the
    // plane gives z alone and leaves x and y at kNoCheck. The axis printed on a failure is 0, 1 or
    // 2 for x, y or z.
    static void ExpectBox(BODY* body, position const& low, position const& high) {
        KRV::box const box = BoxOf(body);
        for (int axis = 0; axis < 3; ++axis) {
            if (!std::isnan(low.coordinate(axis))) {
                EXPECT_NEAR(box.low().coordinate(axis), low.coordinate(axis), 1e-6) << axis;
            }
            if (!std::isnan(high.coordinate(axis))) {
                EXPECT_NEAR(box.high().coordinate(axis), high.coordinate(axis), 1e-6) << axis;
            }
        }
    }
    // The volume of the body inside the caller's box.
    double Covered(BODY* body) {
        // The probe is the tool and the body under test the blank. DoBoolean works on copies, so
        // the body is unchanged afterwards and its box can still be measured.
        BODY* probe = Block(position(0, 0, 0), position(10, 10, 10));
        // No event manager is passed, so a warning from this helper boolean does not end up in
        // m_events, whose contents the tests compare exactly.
        BODY* common = GVX::KRVBoolean(nullptr, GVX::kComponentRoleUnspecified)
                           .DoBoolean(probe, body, GVX::KRVBoolean::kIntersect);
        // A missing result counts as zero volume. That is what the cases with the caller's box
        // wholly on the other side of the plane expect.
        double const volume = common ? KRV::testing::volume(common) : 0.0;
        Release(common);
        return volume;
    }
    // A block handed out alone in one new stream, with its volume (unless kNoCheck), the
    // volume it covers of the caller's box and its box; then released.
    void ExpectHandedOut(BODY* body, std::size_t streamsBefore, double volume, double covered, position const& low,
                         position const& high) {
        // The fatal check leaves this helper alone, not the test that called it, so a loop over
        // cases goes on with its next case after a missing block.
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(AloneInNewStream(body));
        // One stream more than before the call means that the block's own stream is the sole one
        // left behind; a temporary stream that survived would make it two. The default stream must
        // also be the caller's again, or later bodies would be created in the wrong place.
        EXPECT_EQ(KRV::testing::live_stream_count(), streamsBefore + 1);
        EXPECT_EQ(KRV::testing::default_stream(), m_caller);
        if (!std::isnan(volume)) {
            EXPECT_NEAR(KRV::testing::volume(body), volume, 1e-6);
        }
        // The covered volume and the box have to be taken while the block is alive; Release comes
        // last and takes the block's stream with it.
        EXPECT_NEAR(Covered(body), covered, 1e-6);
        ExpectBox(body, low, high);
        Release(body);
    }
    // Reorders the arguments of the real function so that the corners and the two units can be
    // left out: there the point's unit follows the x axis and the corners' unit follows the
    // corners. The units are separate because the plane and the box may be given in different
    // ones.
    static BODY* MakeHalfSpace(Position const& point, UnitVector const& normal, std::optional<UnitVector> xAxis,
                               bool agreement, GVX::EventManager const* events, Position const& low = Position(0, 0, 0),
                               Position const& high = Position(10, 10, 10),
                               GVX::UnitTypeEnum pointUnit = GVX::kUnitCentimetre,
                               GVX::UnitTypeEnum cornerUnit = GVX::kUnitCentimetre) {
        return GVX::KRVHalfSpaceUtil::MakeHalfSpace(point, normal, xAxis, pointUnit, agreement, low, high, cornerUnit,
                                                    events);
    }
};

// The cases cover the three outcomes of comparing the box with the plane: cut in two, wholly on
// the wanted side, and wholly on the other side. With agreement false the block lies on the side
// the normal points to, with true on the opposite side. Having no overlap with the caller's box is
// a success too: a block is still returned.
TEST_F(HalfSpaceTest, BlockCoversTheBoxOnItsSideOfThePlane) {
    // Each growth adds g at both ends, so two of them add 4g to a side of 10: g is about 0.173 and
    // s about 10.693. For a plane at z = 4 the normal's side is then 10 + 2g - 4 = 6 + 2g high and
    // the opposite side 4 + 2g.
    double const s = 10 + 4 * g;  // the twice grown box's side
    // The corners and units have defaults, so a case names them just when it departs from the
    // caller's box in centimetres. The expected volumes and boxes are in centimetres whatever the
    // input units: a plane at 0.04 m and corners at 100 mm must give the same block as 4 and 10.
    struct Case {
        char const* name;
        Position point;
        UnitVector normal;
        bool agreement;
        double volume;   // of the block
        double covered;  // of the caller's box on the half space's side
        position low, high;
        Position corner1 = Position(0, 0, 0), corner2 = Position(10, 10, 10);
        GVX::UnitTypeEnum pointUnit = GVX::kUnitCentimetre, cornerUnit = GVX::kUnitCentimetre;
    };
    // clang-format off
    Case const cases[] = {
        {"cut, normal's side", {0, 0, 4}, {0, 0, 1}, false, s * s * (6 + 2 * g), 600,
         {-2 * g, -2 * g, 4}, {10 + 2 * g, 10 + 2 * g, 10 + 2 * g}},
        {"cut, opposite side", {0, 0, 4}, {0, 0, 1}, true, s * s * (4 + 2 * g), 400,
         {-2 * g, -2 * g, -2 * g}, {10 + 2 * g, 10 + 2 * g, 4}},
        {"cut, corners swapped", {0, 0, 4}, {0, 0, 1}, false, s * s * (6 + 2 * g), 600,
         {-2 * g, -2 * g, 4}, {10 + 2 * g, 10 + 2 * g, 10 + 2 * g}, {10, 0, 10}, {0, 10, 0}},
        {"cut, plane in metres, corners in millimetres", {0, 0, 0.04}, {0, 0, 1}, false, s * s * (6 + 2 * g), 600,
         {-2 * g, -2 * g, 4}, {10 + 2 * g, 10 + 2 * g, 10 + 2 * g}, {0, 0, 0}, {100, 100, 100},
         GVX::kUnitMetre, GVX::kUnitMillimetre},
        // Wholly on the half space's side: the once grown box itself.
        {"box on the normal's side", {0, 0, -5}, {0, 0, 1}, false, std::pow(10 + 2 * g, 3), 1000,
         {-g, -g, -g}, {10 + g, 10 + g, 10 + g}},
        {"box on the opposite side", {0, 0, 20}, {0, 0, 1}, true, std::pow(10 + 2 * g, 3), 1000,
         {-g, -g, -g}, {10 + g, 10 + g, 10 + g}},
        // Wholly on the other side: a slab of the local box's height against the plane.
        {"box below, normal's side wanted", {0, 0, 20}, {0, 0, 1}, false, s * s * s, 0,
         {-2 * g, -2 * g, 20}, {10 + 2 * g, 10 + 2 * g, 30 + 4 * g}},
        {"box above, opposite side wanted", {0, 0, -5}, {0, 0, 1}, true, s * s * s, 0,
         {-2 * g, -2 * g, -15 - 4 * g}, {10 + 2 * g, 10 + 2 * g, -5}},
        // The grown local box starts exactly on the plane: it lies on the normal's side.
        {"box touching from the normal's side", {0, 0, -2 * g}, {0, 0, 1}, true, s * s * s, 0,
         {kNoCheck, kNoCheck, -10 - 6 * g}, {kNoCheck, kNoCheck, -2 * g}},
        {"normal along -x", {3, 0, 0}, {-1, 0, 0}, false, s * s * (3 + 2 * g), 300,
         {-2 * g, -2 * g, -2 * g}, {3, 10 + 2 * g, 10 + 2 * g}},
    };
    // clang-format on
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The x axis must be perpendicular to the normal: (1, 0, 0) for the normals along z, (0,
        // 1, 0) for the one along -x. Both keep the plane's frame parallel to the world axes, so
        // the second growth adds g along x, y and z and the expected boxes stay exact.
        std::optional<UnitVector> xAxis = UnitVector(c.normal.Z() != 0 ? 1 : 0, c.normal.Z() != 0 ? 0 : 1, 0);
        // Counted afresh before each call, as the reference for the one stream the block may add.
        std::size_t const streams = KRV::testing::live_stream_count();
        BODY* block = MakeHalfSpace(c.point, c.normal, xAxis, c.agreement, &m_events, c.corner1, c.corner2, c.pointUnit,
                                    c.cornerUnit);
        ExpectHandedOut(block, streams, c.volume, c.covered, c.low, c.high);
    }
    // Neither swapped corners nor a box that misses the half space counts as a problem worth a
    // warning.
    EXPECT_TRUE(m_events.Warnings().empty());
}

// The plane passes through the centre of the box, so by symmetry both sides have equal volumes and
// each covers half of the 1000 cubic centimetres. This holds for whichever x axis is used, while
// the size of the blocks depends on it.
TEST_F(HalfSpaceTest, TiltedPlanesSplitTheGrownBoxIntoComplementaryParts) {
    // Through the centre along the diagonal x + y = 10; with and without an x axis.
    double const s = 10 + 2 * g;
    // The once grown box is a cube of side s. Seen in a frame turned by 45 degrees about z it
    // spans s along z and sqrt(2) * s in the other two directions, and the second growth adds 2g
    // to each: about 10.69 * 14.98 * 14.98, or 2399.
    double const local = (s + 2 * g) * std::pow(std::sqrt(2.0) * s + 2 * g, 2);  // the twice grown local box
    for (std::optional<UnitVector> xAxis :
         {std::optional<UnitVector>(UnitVector(0, 0, 1)), std::optional<UnitVector>()}) {
        SCOPED_TRACE(xAxis ? "x axis given" : "no x axis");
        double volumes[2] = {0, 0};
        for (bool agreement : {false, true}) {
            BODY* block = MakeHalfSpace(Position(5, 5, 5), UnitVector(1, 1, 0), xAxis, agreement, &m_events);
            ASSERT_NE(block, nullptr);
            EXPECT_NEAR(Covered(block), 500, 1e-6);
            // The flag serves as the index: false goes to slot 0, the normal's side, and true to
            // slot 1, the opposite side.
            volumes[agreement] = KRV::testing::volume(block);
            Release(block);
        }
        EXPECT_NEAR(volumes[0], volumes[1], 1e-6);
        // The sum is known just for the given x axis along z, which fixes how the local box is
        // turned. Without one the frame is left to the code under test, so the two volumes are
        // merely compared with each other.
        if (xAxis) {
            EXPECT_NEAR(volumes[0] + volumes[1], local, 1e-6);
        }
    }
    EXPECT_TRUE(m_events.Warnings().empty());
}

// A zero normal and a refused block both give null and one warning, and leave no stream behind. A
// refused placement is different: it posts its warning but still hands out the block.
TEST_F(HalfSpaceTest, MakeHalfSpaceFailuresPostTheirTextsAndLeaveNoStream) {
    std::size_t const streams = KRV::testing::live_stream_count();
    EXPECT_EQ(MakeHalfSpace(Position(0, 0, 4), UnitVector(0, 0, 0), std::nullopt, false, &m_events), nullptr);
    KRV::testing::inject_fault("ZKI_CONSTRUCT::solid_block", 4713);
    EXPECT_EQ(MakeHalfSpace(Position(0, 0, 4), UnitVector(0, 0, 1), std::nullopt, false, &m_events), nullptr);
    EXPECT_EQ(KRV::testing::live_stream_count(), streams);
    KRV::testing::clear_faults();
    // The texts come in the order of the calls. The size is asserted first because the lines below
    // index into the vector.
    std::vector<std::string> texts = m_events.WarningTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "KRVHalfSpaceUtil::MakeHalfSpace: The plane normal is zero!");
    // rfind with start position 0 can match just at the beginning, so this is a test for a prefix.
    // The kernel's own description after the error code is left open.
    EXPECT_EQ(texts[1].rfind("MakeBox: ZKI_CONSTRUCT::solid_block failed! KRV outcome error code 4713: ", 0), 0u);

    // A refused placement leaves the block in the plane's frame.
    m_events.Clear();
    // The block is built in the plane's frame first and moved into the world afterwards, so
    // refusing the transform fails the last step alone.
    KRV::testing::inject_fault("ZKI_EUCLIDEAN_TRANSFORM::set_transform", 4714);
    BODY* block = MakeHalfSpace(Position(0, 0, 4), UnitVector(0, 0, 1), UnitVector(1, 0, 0), false, &m_events);
    ASSERT_NE(block, nullptr);
    // The frame's origin is the plane point (0, 0, 4) and its axes are parallel to the world's.
    // The unmoved block therefore starts at z = 0 instead of 4 and ends at 6 + 2g instead of 10 +
    // 2g, while x and y are the same as after a placement.
    ExpectBox(block, position(-2 * g, -2 * g, 0), position(10 + 2 * g, 10 + 2 * g, 6 + 2 * g));
    texts = m_events.WarningTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("TranformKRVBody: ZKI_EUCLIDEAN_TRANSFORM::set_transform failed! KRV outcome error code "
                             "4714: ",
                             0),
              0u);
    Release(block);
}

// ---- the half-space kinds ------------------------------------------------------------------

// Half-space data with the planes and curves they are made of.
class Kinds {
public:
    // The objects are built from raw pointers to one another, so every builder here passes its
    // object to Keep and hands out a plain pointer, valid as long as this Kinds object lives.
    GVX::EditablePlaneData* Plane(Position const& centre, GVX::Vector const& normal, GVX::Vector const& uAxis) {
        return Keep(std::make_shared<GVX::EditablePlaneData>(centre, normal, uAxis));
    }
    GVX::EditableHalfSpaceData* Plain(GVX::ISurfaceData* base, bool agrees) {
        return Keep(std::make_shared<GVX::EditableHalfSpaceData>(base, agrees));
    }
    GVX::EditableBoxedHalfSpaceData* Boxed(GVX::ISurfaceData* base, bool agrees, Position const& low,
                                           Position const& high) {
        return Keep(std::make_shared<GVX::EditableBoxedHalfSpaceData>(base, agrees, low, high));
    }
    GVX::EditablePolygonalBoundedHalfSpaceData* Polygonal(GVX::ISurfaceData* base, bool agrees,
                                                          GVX::ICurveData* boundary,
                                                          GVX::Matrix3d const& placement = GVX::Matrix3d()) {
        return Keep(std::make_shared<GVX::EditablePolygonalBoundedHalfSpaceData>(base, agrees, boundary, placement));
    }
    // Storing the pointer as shared_ptr<void> lets one vector own objects of unrelated types: the
    // control block remembers the original type and destroys each object correctly.
    template <class T>
    T* Keep(std::shared_ptr<T> p) {
        m_objects.push_back(p);
        return p.get();
    }
    ProceduralData::Store store;

private:
    std::vector<std::shared_ptr<void>> m_objects;
};

// Goes through the public conversion instead of MakeHalfSpace, so it also covers the reading of
// the data, the cut-downs by an enclosure or a boundary, and the unit of the data.
class HalfSpaceKindTest : public HalfSpaceTest {
protected:
    // The data's unit and the corners' unit are passed separately, and warnings go to m_events so
    // that the tests can compare them.
    BODY* Convert(GVX::IHalfSpaceData const* data, GVX::UnitTypeEnum unit = GVX::kUnitCentimetre,
                  Position const& corner1 = Position(0, 0, 0), Position const& corner2 = Position(10, 10, 10),
                  GVX::UnitTypeEnum cornerUnit = GVX::kUnitCentimetre) {
        return GVX::KRVUtil::ConvertHalfSpaceToKRVBody(data, unit, corner1, corner2, cornerUnit, -1.0, nullptr,
                                                       &m_events);
    }
    // The plane z = 4 (given in `unit`).
    GVX::EditablePlaneData* PlaneZ4(double unitsPerCm = 1) {
        // The factor turns 4 cm into the unit of the data: 0.01 gives 0.04 for metres, 10 gives 40
        // for millimetres. The plane is thus the same in the kernel whichever unit a case uses.
        return m_kinds.Plane(Position(0, 0, 4 * unitsPerCm), GVX::Vector(0, 0, 1), GVX::Vector(1, 0, 0));
    }
    Kinds m_kinds;
};

// A boxed half space is the plain block cut down to its enclosure: the plane at 40 mm with
// agreement true and an enclosure from 20 to 80 mm in x and y leave 6 * 6 * 4 cubic centimetres. A
// polygonal one is cut down to the prism over its boundary: a 6 by 4 rectangle keeps the block's
// height of 6 + 2g.
TEST_F(HalfSpaceKindTest, EachKindGivesItsBlockInTheKernelUnit) {
    double const s = 10 + 4 * g;
    // Upright: the boundary's plane is x = 0, its local x runs along y and local y along z.
    GVX::Matrix3d upright(GVX::Transf::CoordinateTransf(Position(0, 0, 0), UnitVector(0, 1, 0), UnitVector(0, 0, 1)));
    // Moving the boundary along the direction of the prism must not change the result, so this
    // case expects the same box as the rectangle at z = 0.
    GVX::Matrix3d farBelow(GVX::Transf::MakeTranslation(GVX::Vector(0, 0, -100)));
    GVX::EditablePlaneData* tilted = m_kinds.Plane(Position(5, 5, 5), GVX::Vector(1, 1, 0), GVX::Vector(0, 0, 1));
    // The u axis supplies the block's x axis. Reporting it as not provided leads to the path
    // without one, where volume and box depend on the axis chosen; the case checks just the 500
    // covered by the half space.
    tilted->SetStatus("UAxis", GVX::kDataNotProvided);
    struct Case {
        char const* name;
        GVX::IHalfSpaceData const* data;
        GVX::UnitTypeEnum unit;
        double volume, covered;
        position low, high;
        Position corner1 = Position(0, 0, 0), corner2 = Position(10, 10, 10);
        GVX::UnitTypeEnum cornerUnit = GVX::kUnitCentimetre;
    };
    // clang-format off
    Case const cases[] = {
        {"plain", m_kinds.Plain(PlaneZ4(), false), GVX::kUnitCentimetre, s * s * (6 + 2 * g), 600,
         {-2 * g, -2 * g, 4}, {10 + 2 * g, 10 + 2 * g, 10 + 2 * g}},
        {"plain, in metres, box in millimetres and swapped", m_kinds.Plain(PlaneZ4(0.01), true), GVX::kUnitMetre,
         s * s * (4 + 2 * g), 400, {-2 * g, -2 * g, -2 * g}, {10 + 2 * g, 10 + 2 * g, 4},
         {100, 100, 0}, {0, 0, 100}, GVX::kUnitMillimetre},
        {"plain, tilted plane without u axis", m_kinds.Plain(tilted, false), GVX::kUnitCentimetre, kNoCheck, 500,
         {kNoCheck, kNoCheck, kNoCheck}, {kNoCheck, kNoCheck, kNoCheck}},
        // The enclosure is the half space's own data, in its unit (millimetres here).
        {"boxed, in millimetres", m_kinds.Boxed(PlaneZ4(10), true, {20, 80, 0}, {80, 20, 100}), GVX::kUnitMillimetre,
         6 * 6 * 4, 6 * 6 * 4, {2, 2, 0}, {8, 8, 4}},
        {"polygonal", m_kinds.Polygonal(PlaneZ4(), false, m_kinds.store.Rectangle(2, 3, 8, 7)), GVX::kUnitCentimetre,
         6 * 4 * (6 + 2 * g), 6 * 4 * 6, {2, 3, 4}, {8, 7, 10 + 2 * g}},
        {"polygonal, in millimetres", m_kinds.Polygonal(PlaneZ4(10), false, m_kinds.store.Rectangle(20, 30, 80, 70)),
         GVX::kUnitMillimetre, 6 * 4 * (6 + 2 * g), 6 * 4 * 6, {2, 3, 4}, {8, 7, 10 + 2 * g}},
        // The boundary a metre below the box: the prism still reaches through it.
        {"polygonal, in metres, boundary far below",
         m_kinds.Polygonal(PlaneZ4(0.01), false, m_kinds.store.Rectangle(0.02, 0.03, 0.08, 0.07), farBelow),
         GVX::kUnitMetre, 6 * 4 * (6 + 2 * g), 6 * 4 * 6, {2, 3, 4}, {8, 7, 10 + 2 * g}},
        // The prism runs along the placement's z axis, through the whole box.
        {"polygonal, upright boundary",
         m_kinds.Polygonal(PlaneZ4(), false, m_kinds.store.Rectangle(2, 3, 8, 7), upright),
         GVX::kUnitCentimetre, 6 * 3 * s, 6 * 3 * 10, {-2 * g, 2, 4}, {10 + 2 * g, 8, 7}},
    };
    // clang-format on
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t const streams = KRV::testing::live_stream_count();
        // The polygonal case with the upright boundary shows the mapping: local x from 2 to 8
        // becomes world y, local y from 3 to 7 becomes world z, and the plane z = 4 leaves 4 to 7.
        // The prism runs along x through the whole grown box, hence 6 * 3 * s.
        BODY* body = Convert(c.data, c.unit, c.corner1, c.corner2, c.cornerUnit);
        ExpectHandedOut(body, streams, c.volume, c.covered, c.low, c.high);
    }
    EXPECT_TRUE(m_events.Warnings().empty());
}

// The cases follow the conversion from its first checks to the last boolean. Some failures give no
// body and no warning at all: a base surface that is not a plane, a missing enclosure and a
// missing boundary. Their empty text lists pin down that silence.
TEST_F(HalfSpaceKindTest, FailuresPostTheirTextsAndLeaveNoStream) {
    double const s = 10 + 4 * g;
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // Makes a new plane for each case, so a failing getter does not affect the others.
    auto failing = [this](char const* getter) {
        GVX::EditablePlaneData* plane = PlaneZ4();
        plane->SetStatus(getter, GVX::kDataFailure);
        return m_kinds.Plain(plane, false);
    };
    // Returns the pointer with its own type, so that one lambda serves the plain, boxed and
    // polygonal data. The failing getter belongs to the half space here, not to its plane.
    auto withStatus = [](auto* data, char const* getter) {
        data->SetStatus(getter, GVX::kDataFailure);
        return data;
    };
    GVX::EditableSphereData sphere(Position(0, 0, 0), 5);
    GVX::ICurveData* rectangle = m_kinds.store.Rectangle(2, 3, 8, 7);
    struct Case {
        char const* name;
        GVX::IHalfSpaceData const* data;
        char const* fault;               // a kernel operation made to fail, or null
        // Just the refused extrusion expects a body: the block without the cut by the boundary, s
        // * s * (6 + 2g) or about 725.6.
        double volume;                   // of the body still answered; 0: none
        // Listed in the order of posting, inner call first: a refused boolean is reported by
        // KRVBoolean and then again by the conversion that asked for it.
        std::vector<std::string> texts;  // the start of each warning
        Position corner = Position(10, 10, 10);
    };
    std::string const plane = "KRVHalfSpaceSurfaceToBodyConverter::Visit(IPlaneData*): Failed to query the ";
    std::string const boolean =
        "KRVBooleanImpl::DoBoolean: ZKI_BOOLEAN::do_full_boolean failed. KRV outcome error code 4715: ";
    // clang-format off
    Case const cases[] = {
        {"no half space", nullptr, nullptr, 0, {"KRVHalfSpaceToBodyConverter::ConvertToKRVBody: Half space is null!"}},
        {"corner not a number", m_kinds.Plain(PlaneZ4(), false), nullptr, 0,
         {"KRVHalfSpaceToBodyConverter::ConvertToKRVBody: Computed bounding box is empty!"}, Position(nan, 10, 10)},
        {"no base surface", withStatus(m_kinds.Plain(PlaneZ4(), false), "BaseSurface"), nullptr, 0,
         {"KRVHalfSpaceToBodyConverter::ConvertToKRVBody: Failed to query the BaseSurface!"}},
        {"no centre", failing("Center"), nullptr, 0, {plane + "Center!"}},
        {"no normal", failing("Normal"), nullptr, 0, {plane + "Normal!"}},
        {"no agreement", withStatus(m_kinds.Plain(PlaneZ4(), false), "AgreementFlag"), nullptr, 0,
         {plane + "agreement!"}},
        {"base surface not a plane", m_kinds.Plain(&sphere, false), nullptr, 0, {}},
        {"no enclosure", withStatus(m_kinds.Boxed(PlaneZ4(), false, {2, 2, 0}, {8, 8, 10}), "Enclosure"),
         nullptr, 0, {}},
        {"no boundary", withStatus(m_kinds.Polygonal(PlaneZ4(), false, rectangle), "PolygonalBoundary"),
         nullptr, 0, {}},
        {"block not made", m_kinds.Plain(PlaneZ4(), false), "ZKI_CONSTRUCT::solid_block", 0,
         {"MakeBox: ZKI_CONSTRUCT::solid_block failed! KRV outcome error code 4715: "}},
        {"boxed, boolean refused", m_kinds.Boxed(PlaneZ4(), false, {2, 2, 0}, {8, 8, 10}),
         "ZKI_BOOLEAN::do_full_boolean", 0,
         {boolean, "KRVHalfSpaceToBodyConverter::Visit(const IBoxedHalfSpaceData* pData): KRVBoolean::DoBoolean "
                   "failed."}},
        {"polygonal, boolean refused", m_kinds.Polygonal(PlaneZ4(), false, rectangle),
         "ZKI_BOOLEAN::do_full_boolean", 0,
         {boolean, "KRVHalfSpaceToBodyConverter::Visit(const IPolygonalBoundedHalfSpaceData* pData): "
                   "KRVBoolean::DoBoolean failed."}},
        // The unbounded block stands in for a boundary that cannot be extruded.
        {"polygonal, extrusion refused", m_kinds.Polygonal(PlaneZ4(), false, rectangle),
         "ZKI_EXTRUDE::compute", s * s * (6 + 2 * g),
         {"KRVHalfSpaceToBodyConverter::ExtrudeProfile failed. KRV outcome error code 4715: "}},
    };
    // clang-format on
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        m_events.Clear();
        // The fault is set after the data has been built and cleared right after the conversion,
        // so it affects neither the measuring below nor the next case.
        if (c.fault) KRV::testing::inject_fault(c.fault, 4715);
        std::size_t const streams = KRV::testing::live_stream_count();
        BODY* body = Convert(c.data, GVX::kUnitCentimetre, Position(0, 0, 0), c.corner);
        KRV::testing::clear_faults();
        EXPECT_EQ(body != nullptr, c.volume > 0);
        if (body) {
            EXPECT_NEAR(KRV::testing::volume(body), c.volume, 1e-6);
        }
        // Called for null as well, which is what most of the cases return. Releasing before
        // counting makes the expected number of streams the same with and without a body.
        Release(body);
        EXPECT_EQ(KRV::testing::live_stream_count(), streams);
        EXPECT_EQ(KRV::testing::default_stream(), m_caller);
        std::vector<std::string> const texts = m_events.WarningTexts();
        // The exact count catches additional warnings as well as missing ones, and guards the
        // indexing of c.texts in the loop below.
        ASSERT_EQ(texts.size(), c.texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i].rfind(c.texts[i], 0), 0u) << texts[i];
    }
}

}  // namespace
