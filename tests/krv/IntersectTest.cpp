// ZKI_ICC: crossing, touching, overlapping, parallel and skew curves, splines and arcs, and its failures.
#include "geometry_fixture.h"

#include "krv/bspline.h"
#include "krv/intersect.h"

using KRV::position;
using KRV::vector;

namespace {

// A free-standing straight limited to the segment from a to b.
straight* segment(position const& a, position const& b) {
    // make can give null, in which case there is nothing to limit and the caller gets the null.
    // Otherwise the caller owns the curve and releases it with curve_xs::destroy.
    straight* s = KRV::straight_xs::make(a, b);
    if (s) {
        // A straight made from two points has its parameter 0 at a and grows by length, so [0,
        // distance(a, b)] is exactly the stretch from a to b.
        EXPECT_TRUE(KRV::curve_xs(s).limit(KRV::interval(0.0, KRV::distance(a, b))).ok());
    }
    return s;
}

// Two segments and the points where they must meet. The hits are listed in order along the first
// segment, since they are compared by index; an empty list means no meeting.
struct SegmentPair {
    char const* name;
    position a0, a1, b0, b1;
    std::vector<position> hits;
};

}  // namespace

TEST_F(KrvGeometry, IntersectionOfSegmentsFindsEveryMeetingPoint) {
    // An overlap is reported by its two ends. In the collinear case b runs backwards from 3 to 1,
    // so the hit at x = 1 has parameter 1 on a and 2 on b, and the hit at x = 2 has 2 on a and 1
    // on b.
    std::vector<SegmentPair> const cases = {
        {"crossing", {0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}, {{1, 1, 0}}},
        {"apart", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 2, 0}, {}},
        {"lines cross outside the segments", {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}, {}},
        {"skew", {0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {1, 1, 1}, {}},
        {"end on interior", {0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 0, 0}, {{1, 0, 0}}},
        {"end on end", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 3, 0}, {{1, 0, 0}}},
        {"parallel apart", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {}},
        {"collinear apart", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {}},
        {"collinear overlap", {0, 0, 0}, {2, 0, 0}, {3, 0, 0}, {1, 0, 0}, {{1, 0, 0}, {2, 0, 0}}},
        {"collinear touching", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {{1, 0, 0}}},
    };
    for (SegmentPair const& c : cases) {
        SCOPED_TRACE(c.name);
        straight* a = segment(c.a0, c.a1);
        straight* b = segment(c.b0, c.b1);
        ZKI_ICC icc(a, b);
        ASSERT_TRUE(icc.compute().ok());
        KRV::krv_array<KRV::curve_curve_int> hits;
        // Fills the array and returns the number of hits. The check is fatal because the loop
        // below indexes hits by the expected count.
        ASSERT_EQ(icc.get_intersections(hits), static_cast<int>(c.hits.size()));
        for (std::size_t i = 0; i < c.hits.size(); ++i) {
            EXPECT_TRUE(KRV::same_point(hits[i].point, c.hits[i])) << "hit " << i;
            // Evaluating each parameter on its own curve must lead back to the hit. Swapped
            // parameters would be caught in the collinear overlap, where they differ.
            position on_a, on_b;
            KRV::curve_const_xs(a).evaluate(hits[i].param1, on_a);
            KRV::curve_const_xs(b).evaluate(hits[i].param2, on_b);
            EXPECT_TRUE(KRV::same_point(on_a, c.hits[i])) << "parameter on the first curve";
            EXPECT_TRUE(KRV::same_point(on_b, c.hits[i])) << "parameter on the second curve";
        }
        KRV::curve_xs::destroy(a);
        KRV::curve_xs::destroy(b);
    }
}

TEST_F(KrvGeometry, IntersectionOfUnboundedStraightAndCircleHonoursTolerance) {
    // Made from a point and a direction and never limited, so the line has no ends.
    straight* line = KRV::straight_xs::make(position(-5, 0, 0), KRV::unit_vector(1, 0, 0));
    // A major axis of length 2 with a ratio of 1.0 makes the ellipse a circle of radius 2.
    ellipse* circle = KRV::ellipse_xs::make(position(0, 0, 0), KRV::unit_vector(0, 0, 1), vector(2, 0, 0), 1.0);
    ZKI_ICC through(line, circle);
    ASSERT_TRUE(through.compute().ok());
    KRV::krv_array<KRV::curve_curve_int> hits;
    ASSERT_EQ(through.get_intersections(hits), 2);
    // Hits come in order along the line, which starts at x = -5: first x = -2 at parameter 3, then
    // x = 2 at parameter 7.
    EXPECT_TRUE(KRV::same_point(hits[0].point, position(-2, 0, 0)));
    EXPECT_TRUE(KRV::same_point(hits[1].point, position(2, 0, 0)));

    // The circle reaches up to y = 2, so this line passes it at a distance of 0.01. That is a miss
    // at first and a hit once the tolerance is 0.02.
    straight* near = KRV::straight_xs::make(position(-5, 2.01, 0), KRV::unit_vector(1, 0, 0));
    ZKI_ICC miss(near, circle);
    ASSERT_TRUE(miss.compute().ok());
    EXPECT_EQ(miss.get_intersections(), 0);
    miss.set_tolerance(0.02);
    // A changed tolerance takes effect through a new compute.
    ASSERT_TRUE(miss.compute().ok());
    EXPECT_GE(miss.get_intersections(), 1) << "a near miss within the tolerance counts";

    EXPECT_EQ(ZKI_ICC(nullptr, circle).compute().error_number(), KRV::err::null_argument);
    KRV::curve_xs::destroy(line);
    KRV::curve_xs::destroy(near);
    KRV::curve_xs::destroy(circle);
}

TEST_F(KrvGeometry, IntersectionOfBoundedCurvesFindsEveryCrossingAndOverlap) {
    // The cubic Bezier (0,0) (1,2) (2,2) (3,0) (x = 3t, y = 6t(1-t)) crosses y = 1 twice.
    position poles[4] = {{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}};
    // A cubic with 4 poles needs 4 + 3 + 1 = 8 knots. With all of them at the two ends there is a
    // single span, which is the Bezier curve itself.
    double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    bs3_curve_def* bs = KRV::bs3_curve_xs::make(3, false, 4, poles, nullptr, 8, knots);
    curve* arch = KRV::intcurve_xs::make(bs);
    // arch is used after its source definition is destroyed, so the curve must not depend on bs.
    KRV::bs3_curve_xs::destroy(bs);
    straight* level = segment(position(-1, 1, 0), position(4, 1, 0));
    ZKI_ICC icc(arch, level);
    ASSERT_TRUE(icc.compute().ok());
    KRV::krv_array<KRV::curve_curve_int> hits;
    ASSERT_EQ(icc.get_intersections(hits), 2);
    // Solving 6t(1-t) = 1 gives t = (1 ± sqrt(1/3)) / 2, about 0.2113 and 0.7887, so the crossings
    // lie near x = 0.634 and x = 2.366.
    double const r = std::sqrt(1.0 / 3.0);
    std::vector<double> const t = {0.5 * (1 - r), 0.5 * (1 + r)};
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(KRV::same_point(hits[i].point, position(3 * t[i], 1, 0))) << i;
        EXPECT_NEAR(hits[i].param1, t[i], 1e-7);
        // level starts at x = -1, so its parameter at x = 3t is 3t + 1, here about 1.634 and
        // 3.366.
        EXPECT_NEAR(hits[i].param2, 3 * t[i] + 1, 1e-7) << "a straight's parameter is its length";
    }

    // Two arcs of one circle overlapping over [1, 2]: the ends of the overlap.
    ellipse* first = KRV::ellipse_xs::make(position(0, 0, 0), KRV::unit_vector(0, 0, 1), vector(2, 0, 0), 1.0);
    ellipse* second = KRV::ellipse_xs::make(position(0, 0, 0), KRV::unit_vector(0, 0, 1), vector(2, 0, 0), 1.0);
    ASSERT_TRUE(KRV::curve_xs(first).limit(KRV::interval(0.0, 2.0)).ok());
    ASSERT_TRUE(KRV::curve_xs(second).limit(KRV::interval(1.0, 3.0)).ok());
    ZKI_ICC arcs(first, second);
    ASSERT_TRUE(arcs.compute().ok());
    // hits still holds the two crossings from above. The call has to replace them, because index 0
    // is expected to be the first end of the overlap.
    ASSERT_EQ(arcs.get_intersections(hits), 2);
    EXPECT_NEAR(hits[0].param1, 1.0, 1e-7);
    EXPECT_NEAR(hits[1].param1, 2.0, 1e-7);
    EXPECT_NEAR(hits[1].param2, 2.0, 1e-7);
    KRV::curve_xs::destroy(arch);
    KRV::curve_xs::destroy(level);
    KRV::curve_xs::destroy(first);
    KRV::curve_xs::destroy(second);
}
