// GVXPolyline: closure, self-intersection and planarity tables, transform, copies, checked access.
#include "CurvesFixture.h"

#include <cmath>

#include <gvx/MathUtil.h>
#include <gvxkrv/GVXPolyline.h>

using GVX::GVXPoint;
using GVX::GVXPolyline;
using GVX::GVXVector;

namespace {
GVXPolyline Make(std::vector<GVXPoint> points) { return GVXPolyline(std::move(points)); }
}  // namespace

TEST_F(CurvesTest, PolylineIsClosedWhenItReturnsToItsStartAfterGoingSomewhere) {
    GVXPoint a(0, 0, 0), b(1, 0, 0), c(1, 1, 0);
    // Half the tolerance counts as back at the start; 3 * half is 1.5 times the tolerance and does
    // not.
    double half = GVX::MathUtil::kLINEARTOLERANCE / 2;
    struct Case {
        char const* name;
        std::vector<GVXPoint> points;
        // Ending at the start is not enough. The points a, b, a are too few, and a, b, a, a has
        // four points but is still open, so the number of points alone does not decide either.
        bool closed;
    } const cases[] = {
        {"three points never close", {a, b, a}, false},
        {"triangle back to A", {a, b, c, a}, true},
        {"out and back", {a, b, a, a}, false},
        {"end within tolerance of A", {a, b, c, GVXPoint(half, 0, 0)}, true},
        {"open", {a, b, c, GVXPoint(0, 1, 0)}, false},
        {"end just beyond tolerance", {a, b, c, GVXPoint(3 * half, 0, 0)}, false},
    };
    for (Case const& k : cases) {
        EXPECT_EQ(Make(k.points).Closed(), k.closed) << k.name;
        // Closing a polyline does not make it periodic: the answer is false for closed and open
        // rows alike.
        EXPECT_FALSE(Make(k.points).Periodic()) << k.name;
    }
}

TEST_F(CurvesTest, PolylineSelfIntersectionTable) {
    struct Case {
        char const* name;
        // The pairs are points in the plane z = 0, and a closed polyline repeats its first pair at
        // the end.
        std::vector<std::pair<double, double>> xy;
        // Neighbouring segments may share their vertex, and so may the closing and the first
        // segment; a repeated point adds no crossing. Other contact counts, even a touch. In the
        // figure eight the segments (0,0)-(2,2) and (2,0)-(0,2) cross at (1, 1), and in the
        // closing segment row (3,0)-(0,0) meets (2,1)-(2,-1) at (2, 0).
        bool crossing;
    } const cases[] = {
        {"two points", {{0, 0}, {1, 1}}, false},
        {"open zigzag", {{0, 0}, {1, 1}, {2, 0}, {3, 1}}, false},
        {"open collinear run", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false},
        {"figure eight", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, true},
        {"closed square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, false},
        {"closed triangle", {{0, 0}, {1, 0}, {0, 1}, {0, 0}}, false},
        {"closing segment crosses segment 1", {{0, 0}, {2, 1}, {2, -1}, {3, 0}, {0, 0}}, true},
        {"closed bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}, {0, 0}}, true},
        {"vertex touches a far segment", {{0, 0}, {2, 0}, {2, 1}, {1, 0}}, true},
        {"collinear doubling back over segment 0", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 0}, {2, 0}}, true},
        {"repeated vertex", {{0, 0}, {1, 0}, {1, 0}, {2, 1}}, false},
        {"closed square with a repeated corner", {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}}, false},
        {"closed square repeating its start", {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, false},
        {"spiral that never meets itself", {{0, 0}, {4, 0}, {4, 4}, {1, 4}, {1, 1}, {3, 1}, {3, 3}}, false},
    };
    for (Case const& k : cases) EXPECT_EQ(Make(PlanePoints(k.xy)).IsSelfIntersect(), k.crossing) << k.name;
}

// Both segments pass x = y = 1, the first at z = 0 and the other at z = 1, so a test that dropped
// z would wrongly report a crossing.
TEST_F(CurvesTest, PolylineSkewSegmentsDoNotIntersect) {
    // Segments 0 and 2 cross in the xy-projection but pass one above the other.
    GVXPolyline skew = Make({{0, 0, 0}, {2, 2, 0}, {2, 0, 1}, {0, 2, 1}});
    EXPECT_FALSE(skew.IsSelfIntersect());
}

namespace {
// Axis `row` of a placement (row 3 is the origin).
GVXVector Row(GVX::Matrix3d const& m, int row) { return {m.Element(row, 0), m.Element(row, 1), m.Element(row, 2)}; }
}  // namespace

TEST_F(CurvesTest, PolylinePlanarityTableWithItsFrame) {
    struct Case {
        char const* name;
        std::vector<GVXPoint> points;
        bool planar;
        // The unit direction from the first point to the first point that differs from it. Leading
        // repeats are passed over: (0,0,0), (0,0,0), (0,2,0) gives (0, 1, 0).
        GVXVector xAxis;
        // The normal follows the cross product of the x-axis and the direction to the first point
        // off that line, so its sign depends on the point order: (0, 1, 0) x (1, 2, 0) gives (0,
        // 0, -1). Collinear points have no such point, yet they count as planar and get a normal
        // perpendicular to the line. Rows that are not planar leave both vectors empty, and they
        // are not read.
        GVXVector normal;
    } const cases[] = {
        {"one point", {{1, 1, 1}}, false, {}, {}},
        {"two equal points", {{1, 1, 1}, {1, 1, 1}}, false, {}, {}},
        {"two points", {{1, 2, 3}, {1, 2, 5}}, true, {0, 0, 1}, {1, 0, 0}},
        {"triangle", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true, {1, 0, 0}, {0, 0, 1}},
        {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true, {1, 0, 0}, {0, 0, 1}},
        {"square lifted at its end", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}}, false, {}, {}},
        {"collinear, also behind the start", {{0, 0, 0}, {2, 0, 0}, {-1, 0, 0}}, true, {1, 0, 0}, {0, 0, -1}},
        {"all points at the start", {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, false, {}, {}},
        {"first direction found late", {{0, 0, 0}, {0, 0, 0}, {0, 2, 0}, {1, 2, 0}}, true, {0, 1, 0}, {0, 0, -1}},
        {"tilted plane x + y + z = 1",
         {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5, 0.5, 0}},
         true,
         {-std::sqrt(0.5), M_SQRT1_2, 0},
         {1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0)}},
        {"repeated points after the off-line point", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}}, true, {1, 0, 0},
         {0, 0, 1}},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.name);
        // Preset to a recognisable placement, so that a write to the frame in the cases that are
        // not planar would show.
        GVX::Matrix3d frame = Translation(9, 9, 9);
        ASSERT_EQ(Make(k.points).IsPlanar(frame), k.planar);
        if (!k.planar) {
            EXPECT_EQ(frame, Translation(9, 9, 9)) << "the frame is written only for a planar polyline";
            continue;
        }
        EXPECT_TRUE(SameVector(Row(frame, 0), k.xAxis)) << "x-axis along the first direction";
        EXPECT_TRUE(SameVector(Row(frame, 2), k.normal)) << "z-axis is the normal";
        GVXVector y = Row(frame, 1);
        GVXVector n = k.normal, x = k.xAxis;
        // The axes form a right-handed frame. For the square, n = (0, 0, 1) and x = (1, 0, 0) give
        // y = (0, 1, 0).
        EXPECT_TRUE(SameVector(y, {n.y * x.z - n.z * x.y, n.z * x.x - n.x * x.z, n.x * x.y - n.y * x.x}))
            << "y = normal x x-axis";
        // The frame sits at the first point, stored in row 3 of the matrix.
        GVXPoint origin = k.points[0];
        EXPECT_TRUE(SamePoint({frame.Element(3, 0), frame.Element(3, 1), frame.Element(3, 2)}, origin));
    }
}

TEST_F(CurvesTest, PolylineTransformMovesPointsAndTurnsTangents) {
    // One tangent is given for each point. The expected values add up over both transforms, since
    // the second acts on the points already moved by the first.
    GVXPolyline line(PlanePoints({{0, 0}, {1, 0}, {1, 1}}), {{1, 0, 0}, {0, 1, 0}, {0, 1, 0}});
    line.ApplyTransform(Translation(1, 2, 3));
    // (1, 1, 0) moved by (1, 2, 3).
    EXPECT_TRUE(SamePoint(line.PointAt(2), {2, 3, 3}));
    EXPECT_TRUE(SameVector(line.TangentAt(0), {1, 0, 0})) << "tangents ignore the translation";
    line.ApplyTransform(QuarterTurnZ());
    // The start was moved to (1, 2, 3), and the turn about the origin maps (x, y) to (-y, x),
    // which gives (-2, 1, 3). The tangents turn the same way but carry no offset.
    EXPECT_TRUE(SamePoint(line.StartPoint(), {-2, 1, 3}));
    EXPECT_TRUE(SameVector(line.TangentAt(0), {0, 1, 0}));
    EXPECT_TRUE(SameVector(line.TangentAt(1), {-1, 0, 0}));

    GVXPolyline single(PlanePoints({{5, 5}}));
    single.ApplyTransform(Translation(1, 0, 0));
    EXPECT_TRUE(SamePoint(single.PointAt(0), {5, 5, 0})) << "fewer than two points: unchanged";
}

TEST_F(CurvesTest, PolylineCopiesAndCheckedAccess) {
    GVXPolyline source(PlanePoints({{0, 0}, {1, 0}}));
    std::vector<GVXVector> tangents{{1, 0, 0}, {1, 0, 0}};
    source.SetTangents(tangents);
    source.SetClosed(true);
    std::unique_ptr<GVX::GVXCurve> clone(source.Clone());
    ASSERT_NE(clone, nullptr);
    // The source is moved after cloning, so shared points would show: its end is now (1, 5, 0),
    // while the clone's stays (1, 0, 0).
    source.ApplyTransform(Translation(0, 5, 0));
    auto* copy = dynamic_cast<GVXPolyline*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(SamePoint(copy->EndPoint(), {1, 0, 0})) << "the clone keeps its own points";
    EXPECT_TRUE(copy->HasTangents());
    // Preset to 7 so that the zeros are seen to be written; this polyline answers the range [0, 0]
    // although it is valid.
    double t0 = 7, t1 = 7;
    copy->ParameterRange(t0, t1);
    EXPECT_EQ(t0, 0.0);
    EXPECT_EQ(t1, 0.0);

    // A polyline needs two points to be valid. With none or one, Clone() answers null and does not
    // throw, whereas reading a point that does not exist throws.
    GVXPolyline empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.Clone(), nullptr);
    EXPECT_EQ(Make(PlanePoints({{1, 1}})).Clone(), nullptr) << "one point is not a curve";
    EXPECT_FALSE(empty.HasTangents());
    EXPECT_TRUE(ThrowsOutOfRange([&] { empty.StartPoint(); }));
    EXPECT_TRUE(ThrowsOutOfRange([&] { empty.EndPoint(); }));
    // Two points allow the indices 0 and 1. Both the first index past the end and a negative one
    // are refused.
    EXPECT_TRUE(ThrowsOutOfRange([&] { source.PointAt(2); }));
    EXPECT_TRUE(ThrowsOutOfRange([&] { source.PointAt(-1); }));
    // Tangents are optional, and reading one where there are none is checked like a point index.
    EXPECT_TRUE(ThrowsOutOfRange([&] { empty.TangentAt(0); }));
}
