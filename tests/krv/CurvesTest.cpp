// Curves and surfaces: kinds, the kernel's parameter convention on reversal, limits,
// evaluation, copies, handedness and the injected evaluation failures.
#include <functional>
#include <utility>
#include <vector>

#include "geometry_fixture.h"
#include "krv/curve_transform.h"

using KRV::position;
using KRV::vector;

namespace {
// The evaluation answers with the number of derivative levels it delivered, or -1 on failure. The
// helper asks for one level just when the caller wants the tangent, and checks that exactly this
// many came back.
position at(curve const* c, double t, vector* d1 = nullptr) {
    position p;
    EXPECT_EQ(KRV::curve_const_xs(c).evaluate(t, p, d1, d1 ? 1 : 0), d1 ? 1 : 0);
    return p;
}
}  // namespace

TEST_F(KrvGeometry, StraightsEvaluateAndNegateInTheKernelConvention) {
    straight* line = KRV::straight_xs::make(position(1, 0, 0), position(1, 0, 4));
    ASSERT_NE(line, nullptr);
    KRV::straight_const_xs xs(line);
    EXPECT_EQ(xs.get_type(), KRV::curve_straight);
    EXPECT_TRUE(KRV::same_point(xs.get_root_point(), position(1, 0, 0)));
    EXPECT_EQ(xs.param_range().type(), KRV::interval_infinite);
    // The parameter of a straight is the distance from its root point, so t = 4 reaches the second
    // point it was made from.
    EXPECT_TRUE(KRV::same_point(at(line, 4.0), position(1, 0, 4)));
    double t = 0;
    // The point is off the line; the parameter is that of its foot on the line, so x and y drop
    // out and z = 2.5 remains.
    ASSERT_TRUE(xs.param(position(3, 5, 2.5), t));
    EXPECT_NEAR(t, 2.5, 1e-12);
    EXPECT_TRUE(xs.test_point_tol(position(1, 0, -7), 0.0));
    EXPECT_FALSE(xs.test_point_tol(position(1, 0.1, 1), 0.01));

    KRV::curve_xs w(line);
    // With a range of [0, 2] the reversal can be seen in the limits too: it has to become [-2, 0].
    ASSERT_TRUE(w.limit(KRV::interval(0.0, 2.0)).ok());
    vector before;
    position p_before = at(line, 1.5, &before);
    // The reversal happens in place and returns the same pointer, so xs, made before it, reads the
    // reversed line from here on.
    EXPECT_EQ(w.negate(), line) << "negate reverses the curve itself";
    vector after;
    position p_after = at(line, -1.5, &after);
    EXPECT_TRUE(KRV::same_point(p_before, p_after)) << "t on the old curve is -t on the reversed one";
    // Replacing t by -t changes the sign of the first derivative while the point stays the same.
    EXPECT_TRUE(KRV::same_vector(after, -before));
    EXPECT_NEAR(xs.param_range().start_pt(), -2.0, 1e-12);
    EXPECT_NEAR(xs.param_range().end_pt(), 0.0, 1e-12);
    EXPECT_TRUE(KRV::same_vector(xs.get_direction(), vector(0, 0, -1)));
    ASSERT_TRUE(xs.param(position(1, 0, 0.5), t));
    EXPECT_NEAR(t, -0.5, 1e-12);
    // A range open at one end is refused. Lifting the limits altogether goes through unlimit
    // instead.
    EXPECT_EQ(w.limit(KRV::interval(KRV::interval_finite_below, 0.0)).error_number(), KRV::err::bad_argument);
    ASSERT_TRUE(w.unlimit().ok());
    EXPECT_EQ(xs.param_range().type(), KRV::interval_infinite);

    // Two equal points give no direction, so nothing is made.
    EXPECT_EQ(KRV::straight_xs::make(position(1, 1, 1), position(1, 1, 1)), nullptr);
    ASSERT_TRUE(KRV::curve_xs::destroy(line).ok());
}

// The disarmed fast path of a straight reads a copy of the engine line: it must follow
// every way the line changes (negation, limits, transforms, copies) exactly as the
// armed path through the engine does.
TEST_F(KrvGeometry, StraightsEvaluateAlikeWithTheHooksArmedOrNot) {
    auto fresh = [] { return KRV::straight_xs::make(position(1, 2, 3), KRV::unit_vector(0, 0.6, 0.8)); };
    // The wrapper is a temporary, but negate hands back the curve it wraps, which lives on after
    // the wrapper is gone.
    auto negated = [&] { return KRV::curve_xs(fresh()).negate(); };
    auto moved = [&] {
        curve* c = negated();
        KRV::curve_xs xs(c);
        xs *= KRV::rotate_transf(0.7, vector(1, 1, 0)) * KRV::translate_transf(vector(5, -1, 2));
        return c;
    };
    auto copied = [&] {
        curve* source = moved();
        curve* c = KRV::curve_const_xs(source).make_copy();
        // The source is destroyed before the copy is evaluated, so a copy still leaning on its
        // source would show in the comparison.
        EXPECT_TRUE(KRV::curve_xs::destroy(source).ok());
        return c;
    };
    // Limiting first and reversing second turns [-1, 3] into [-3, 1]. The sample t = 1.25 then
    // lies outside the limits, where the two paths must agree as well.
    auto limited = [&] {
        curve* c = fresh();
        EXPECT_TRUE(KRV::curve_xs(c).limit(KRV::interval(-1.0, 3.0)).ok());
        return KRV::curve_xs(c).negate();
    };
    // The makers have different return types, straight or curve; std::function converts them to
    // one type so that they fit in one list.
    std::vector<std::pair<char const*, std::function<curve*()>>> const cases = {
        {"fresh", fresh}, {"negated", negated}, {"moved", moved}, {"copied", copied}, {"limited", limited}};
    for (auto const& [name, make] : cases) {
        SCOPED_TRACE(name);
        curve* c = make();
        ASSERT_NE(c, nullptr);
        for (double t : {-2.5, 0.0, 1.25}) {
            vector fast_d1, slow_d1;
            position fast = at(c, t, &fast_d1);
            // Switching the call log on arms the hooks and sends the next evaluation through the
            // engine. It goes off again right after, or the fast evaluation for the next t would
            // take the slow path too and the test would compare it with itself.
            KRV::testing::set_call_log_enabled(true);
            position slow = at(c, t, &slow_d1);
            KRV::testing::set_call_log_enabled(false);
            EXPECT_NEAR((fast - slow).len(), 0.0, 1e-12) << "t " << t;
            EXPECT_NEAR((fast_d1 - slow_d1).len(), 0.0, 1e-12) << "t " << t;
        }
        EXPECT_TRUE(KRV::curve_xs::destroy(c).ok());
    }
}

TEST_F(KrvGeometry, EllipsesArePeriodicAndCheckTheirAxes) {
    ellipse* e = KRV::ellipse_xs::make(position(0, 0, 1), KRV::unit_vector(0, 0, 1), vector(2, 0, 0), 0.5);
    ASSERT_NE(e, nullptr);
    KRV::ellipse_const_xs xs(e);
    EXPECT_EQ(xs.get_type(), KRV::curve_ellipse);
    EXPECT_TRUE(xs.periodic());
    EXPECT_TRUE(xs.closed());
    // The period and the range agree while the ellipse is whole: one full turn of 2 pi.
    EXPECT_NEAR(xs.param_period(), 2 * kPi, 1e-12);
    EXPECT_NEAR(xs.param_range().length(), 2 * kPi, 1e-12);
    EXPECT_NEAR(xs.get_radius_ratio(), 0.5, 1e-12);
    EXPECT_TRUE(KRV::same_point(xs.get_centre(), position(0, 0, 1)));
    EXPECT_TRUE(KRV::same_point(at(e, 0.0), position(2, 0, 1)));
    // The second axis is the normal crossed with the major axis, scaled by the ratio: 0.5 * 2 = 1
    // along +y, added to the centre.
    EXPECT_TRUE(KRV::same_point(at(e, kPi / 2), position(0, 1, 1)));
    double t = 0;
    ASSERT_TRUE(xs.param(position(0, -1, 1), t));
    // The point a quarter turn before the start is answered as 3 pi / 2, inside the range of one
    // turn, and not as -pi / 2.
    EXPECT_NEAR(t, 3 * kPi / 2, 1e-9);

    // A limited copy is neither periodic nor closed; the original keeps its range.
    curve* arc = xs.make_copy();
    ASSERT_TRUE(KRV::curve_xs(arc).limit(KRV::interval(0.0, kPi)).ok());
    EXPECT_FALSE(KRV::curve_const_xs(arc).closed());
    EXPECT_FALSE(KRV::curve_const_xs(arc).periodic());
    EXPECT_TRUE(xs.periodic());
    EXPECT_TRUE(KRV::testing::is_free_standing(arc));
    ASSERT_TRUE(KRV::curve_xs::destroy(arc).ok());
    ASSERT_TRUE(KRV::curve_xs::destroy(e).ok());

    // A major axis must be perpendicular to the normal, and the ratio must be above zero and not
    // above one. These three calls break one rule each and get null: (1, 0, 1) leans out of the
    // plane, 0 flattens the ellipse, 1.5 would make the minor axis the longer one.
    EXPECT_EQ(KRV::ellipse_xs::make(position(0, 0, 0), KRV::unit_vector(0, 0, 1), vector(1, 0, 1), 0.5), nullptr);
    EXPECT_EQ(KRV::ellipse_xs::make(position(0, 0, 0), KRV::unit_vector(0, 0, 1), vector(1, 0, 0), 0.0), nullptr);
    EXPECT_EQ(KRV::ellipse_xs::make(position(0, 0, 0), KRV::unit_vector(0, 0, 1), vector(1, 0, 0), 1.5), nullptr);
}

TEST_F(KrvGeometry, EdgesOnNegatedCurvesMaterialiseAlongTheKernelEdge) {
    // An edge from (0,0,0) to (2,0,0) on a straight that runs the other way and was
    // negated back: the engine edge must still run from start to end.
    KRV::testing::body_builder b;
    WIRE* w = b.wire(b.shell(b.lump()));
    VERTEX* s = b.vertex(position(0, 0, 0));
    VERTEX* e = b.vertex(position(2, 0, 0));
    curve* c = KRV::testing::make_straight_curve(position(2, 0, 0), position(0, 0, 0));
    // The line was made running in -x; reversed in place, it runs in +x like the edge from s to e.
    // The negation comes before the edge is built, so the edge takes its range from the reversed
    // curve.
    KRV::curve_xs(c).negate();
    EDGE* edge = b.edge(s, e, c);
    b.coedge(w, edge);
    KRV::interval range = KRV::EDGE_const_xs(edge).param_range();
    EXPECT_NEAR(range.length(), 2.0, 1e-12);
    // Evaluating at the two ends of the range shows its direction, which the length alone can't: a
    // range laid the wrong way along the line would still be 2 long.
    EXPECT_TRUE(KRV::same_point(at(c, range.start_pt()), position(0, 0, 0)));
    EXPECT_TRUE(KRV::same_point(at(c, range.end_pt()), position(2, 0, 0)));

    BODY* again = nullptr;
    ASSERT_TRUE(KRV::testing::round_trip(b.body(), again).ok());
    EDGE* copy = all<EDGE>(again).front();
    EXPECT_EQ(copy->reversed(), edge->reversed());
    EXPECT_TRUE(KRV::same_point(copy->start()->point(), position(0, 0, 0)));
    KRV::interval copied = KRV::EDGE_const_xs(copy).param_range();
    // The parameters themselves are compared, so a curve restored with the right shape but a
    // shifted or reversed parameter fails here.
    EXPECT_NEAR(copied.start_pt(), range.start_pt(), 1e-12);
    EXPECT_NEAR(copied.end_pt(), range.end_pt(), 1e-12);
    KRV::box box;
    ASSERT_TRUE(ZKI_BBOX::get_box(again, box).ok());
    // The box is a second witness: an edge laid along the wrong stretch of the line would not end
    // at x = 2.
    EXPECT_NEAR(box.high().x(), 2.0, 1e-9);
}

TEST_F(KrvGeometry, SurfacesEvaluateAndKeepTheirHandedness) {
    plane* p = KRV::plane_xs::make(position(0, 0, 3), KRV::unit_vector(0, 0, 1));
    ASSERT_NE(p, nullptr);
    KRV::surface_const_xs xs(p);
    EXPECT_EQ(xs.get_type(), KRV::surface_plane);
    EXPECT_EQ(xs.param_range().u_range().type(), KRV::interval_infinite);
    KRV::par_pos uv;
    // The point lies 4 above the plane. Its parameters are those of its foot, so evaluating them
    // gives back z = 3, not 7.
    ASSERT_TRUE(xs.param(position(1, 2, 7), uv));
    position on;
    vector d[2];
    ASSERT_EQ(xs.evaluate(uv, on, d, 1), 1);
    EXPECT_TRUE(KRV::same_point(on, position(1, 2, 3)));
    // On a right-handed surface the normal is the u derivative crossed with the v derivative.
    EXPECT_TRUE(KRV::same_vector(KRV::normalise(KRV::cross(d[0], d[1])), xs.eval_normal(uv)));
    ASSERT_TRUE(KRV::surface_xs(p).limit(KRV::par_box(KRV::interval(0, 1), KRV::interval(0, 2))).ok());
    EXPECT_NEAR(xs.param_range().v_range().length(), 2.0, 1e-12);
    ASSERT_TRUE(KRV::surface_xs::destroy(p).ok());

    // A left-handed plane: the kernel normal is -z, so a loop running clockwise seen
    // from +z bounds a face of positive area.
    KRV::testing::body_builder b;
    surface* s = KRV::testing::make_plane_surface(position(0, 0, 0), KRV::unit_vector(0, 0, 1));
    KRV::testing::set_left_handed(s, true);
    EXPECT_TRUE(KRV::same_vector(KRV::surface_const_xs(s).eval_normal(KRV::par_pos(0, 0)), vector(0, 0, -1)));
    FACE* f = b.face(b.shell(b.lump()), s);
    LOOP* loop = b.loop(f);
    // These corners go up y first and then along x, which is clockwise seen from +z and
    // counter-clockwise about the kernel normal -z.
    position corners[4] = {position(0, 0, 0), position(0, 1, 0), position(1, 1, 0), position(1, 0, 0)};
    VERTEX* v[4];
    // The vertices are made before the edges so that neighbouring edges share one; the index (i +
    // 1) % 4 closes the loop back to the first.
    for (int i = 0; i < 4; ++i) v[i] = b.vertex(corners[i]);
    for (int i = 0; i < 4; ++i)
        b.coedge(loop, b.edge(v[i], v[(i + 1) % 4], KRV::testing::make_straight_curve(corners[i], corners[(i + 1) % 4])));
    // A positive area shows that the loop direction was judged against the flipped normal.
    EXPECT_NEAR(KRV::testing::area(f), 1.0, 1e-9);
    BODY* again = nullptr;
    ASSERT_TRUE(KRV::testing::round_trip(b.body(), again).ok());
    FACE* copy = all<FACE>(again).front();
    EXPECT_TRUE(KRV::surface_const_xs(copy->geometry()).left_handed_uv());
    EXPECT_EQ(copy->reversed(), f->reversed());
}

TEST_F(KrvGeometry, InjectedEvaluationFailuresAnswerLikeTheKernel) {
    curve* c = KRV::testing::make_straight_curve(position(0, 0, 0), position(1, 0, 0));
    surface* s = KRV::testing::make_sphere_surface(position(0, 0, 0), 1.0);
    position p;
    // The count limits the fault to the first call, so the second evaluation works without any
    // clearing.
    KRV::testing::inject_failure(KRV::testing::points::evaluate_minus_one, 1);
    EXPECT_EQ(KRV::curve_const_xs(c).evaluate(0.5, p), -1);
    EXPECT_EQ(KRV::curve_const_xs(c).evaluate(0.5, p), 0) << "only the first call fails";
    KRV::testing::inject_failure(KRV::testing::points::evaluate_wrong_levels);
    vector d[2];
    EXPECT_NE(KRV::surface_const_xs(s).evaluate(KRV::par_pos(0, 0), p, d, 1), 1);
    // Without a count the fault stays on, which is why it hits both the curve's lookup and the
    // surface's, until the faults are cleared.
    KRV::testing::inject_failure(KRV::testing::points::param_not_found);
    double t = 0;
    EXPECT_FALSE(KRV::curve_const_xs(c).param(position(0.5, 0, 0), t));
    KRV::par_pos uv;
    EXPECT_FALSE(KRV::surface_const_xs(s).param(position(1, 0, 0), uv));
    KRV::testing::clear_faults();
    EXPECT_TRUE(KRV::curve_const_xs(c).param(position(0.5, 0, 0), t));
    // A wrapper around no curve answers -1, the same value as a failed evaluation, so callers can
    // treat both alike.
    EXPECT_EQ(KRV::curve_const_xs(nullptr).evaluate(0.0, p), -1);
}

TEST_F(KrvGeometry, ArcLengthsBetweenParametersAndBackRunInTheKernelSense) {
    // A circle of radius 2: arc length is 2 t; negated, the kernel parameter runs the other way.
    for (bool negated : {false, true}) {
        curve* c = KRV::ellipse_xs::make(position(0, 0, 0), KRV::unit_vector(0, 0, 1), vector(2, 0, 0), 1.0);
        ASSERT_NE(c, nullptr);
        KRV::curve_xs xs(c);
        if (negated) xs.negate();
        // The reversed circle has the range [-2 pi, 0]. Starting at -pi keeps the quarter turns
        // used below inside it, so the same checks serve both directions.
        double const t0 = negated ? -kPi : 0.0;
        EXPECT_NEAR(xs.length(t0, t0 + kPi / 2), kPi, 1e-9) << negated;
        // Swapped ends give a negative length. The sign follows the order of the parameters, not
        // the direction in which the curve was first made.
        EXPECT_NEAR(xs.length(t0 + kPi / 2, t0), -kPi, 1e-9) << negated;
        EXPECT_EQ(xs.length(t0, t0), 0.0);
        double t = 0.0;
        ASSERT_TRUE(xs.length_param(t0, kPi, t)) << negated;
        EXPECT_NEAR(t, t0 + kPi / 2, 1e-9) << negated;
        // Walking back a length of pi / 2 on radius 2 takes pi / 4 off the parameter: t0 + pi / 2
        // - pi / 4 = t0 + pi / 4.
        ASSERT_TRUE(xs.length_param(t0 + kPi / 2, -kPi / 2, t)) << negated;
        EXPECT_NEAR(t, t0 + kPi / 4, 1e-9) << negated;
        // The guess is optional; here it is already the answer, since a length of 2 on radius 2 is
        // one radian.
        double const guess = t0 + 1.0;
        ASSERT_TRUE(xs.length_param(t0, 2.0, t, &guess));
        EXPECT_NEAR(t, t0 + 1.0, 1e-9);
        ASSERT_TRUE(KRV::curve_xs::destroy(c).ok());
    }
    double t = 0.0;
    // Without a curve the length is zero and no parameter is found.
    EXPECT_EQ(KRV::curve_const_xs().length(0.0, 1.0), 0.0);
    EXPECT_FALSE(KRV::curve_const_xs().length_param(0.0, 1.0, t));
}
