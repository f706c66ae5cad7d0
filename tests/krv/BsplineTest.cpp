// B-spline definitions: flat knots and nets read back, one-sided derivatives at knots
// of reduced continuity, the kernel's negation, u reversal, parameter-plane transforms,
// knot clean-up, intcurves and spline surfaces over them, and the kernel array allocator.
#include "geometry_fixture.h"

#include <memory>

#include "krv/bspline.h"

using KRV::par_box;
using KRV::par_pos;
using KRV::position;
using KRV::vector;

namespace {
// Lets unique_ptr hand a definition back to the kernel's destroy, so a failed ASSERT, which
// returns early from the test, still releases it. unique_ptr skips the deleter for a null pointer,
// so a refused make needs no special case.
struct bs3_deleter {
    void operator()(bs3_curve_def* p) const { KRV::bs3_curve_xs::destroy(p); }
};
struct bs2_deleter {
    void operator()(bs2_curve_def* p) const { KRV::bs2_curve_xs::destroy(p); }
};
struct surf_deleter {
    void operator()(bs3_surf_def* p) const { KRV::bs3_surface_xs::destroy(p); }
};
using bs3_ptr = std::unique_ptr<bs3_curve_def, bs3_deleter>;
using bs2_ptr = std::unique_ptr<bs2_curve_def, bs2_deleter>;
using surf_ptr = std::unique_ptr<bs3_surf_def, surf_deleter>;

// Degree 2 with a double knot at 1: C0 there, a kink at P2.
position const kKinkPoints[] = {position(0, 0, 0), position(1, 1, 0), position(2, 0, 0), position(3, 2, 0),
                                position(4, 0, 0)};
// Five points of degree 2 need 5 + 2 + 1 = 8 knots. The inner knot is as multiple as the degree,
// so the curve passes through P2 at t = 1 and each span is a parabola of its own.
double const kKinkKnots[] = {0, 0, 0, 1, 1, 2, 2, 2};

// The null pointer stands for the weights, which a non-rational definition does not have.
bs3_ptr kinked() { return bs3_ptr(KRV::bs3_curve_xs::make(2, false, 5, kKinkPoints, nullptr, 8, kKinkKnots)); }

bs3_ptr quarter_circle() {
    position const p[] = {position(1, 0, 0), position(1, 1, 0), position(0, 1, 0)};
    // The middle weight of a circular arc is the cosine of half its angle; for 90 degrees that is
    // cos 45 = sqrt(0.5). With any other weight the curve would be another conic and the radius
    // check would fail.
    double const w[] = {1.0, std::sqrt(0.5), 1.0};
    double const k[] = {0, 0, 0, 1, 1, 1};
    return bs3_ptr(KRV::bs3_curve_xs::make(2, true, 3, p, w, 6, k));
}

// A 4 x 3 net over [0, 3] x [0, 2], bilinear in u with a double knot at u = 1 (degree 1: C0).
surf_ptr net_4x3() {
    // v runs fastest, so point (iu, iv) lands at iu * 3 + iv. The row iu = 1 is raised by 1, which
    // forms a ridge; over this net x equals u and y equals v.
    std::vector<position> pts;
    for (int iu = 0; iu < 4; ++iu)
        for (int iv = 0; iv < 3; ++iv) pts.emplace_back(iu, iv, (iu == 1 ? 1.0 : 0.0) + 0.1 * iv);
    // 4 + 1 + 1 = 6 knots in u and 3 + 2 + 1 = 6 in v. In degree 1 every inner knot leaves no more
    // than C0, so the ridge at u = 1 is a crease.
    double const ku[] = {0, 0, 1, 2, 3, 3};
    double const kv[] = {0, 0, 0, 2, 2, 2};
    return surf_ptr(KRV::bs3_surface_xs::make(1, 2, false, 4, 3, pts.data(), nullptr, 6, ku, 6, kv));
}
}  // namespace

TEST_F(KrvGeometry, BsplineCurvesAnswerTheirDefinition) {
    bs3_ptr kink = kinked();
    ASSERT_NE(kink, nullptr);
    KRV::bs3_curve_const_xs xs(kink.get());
    EXPECT_EQ(xs.degree(), 2);
    EXPECT_EQ(xs.num_control_points(), 5);
    ASSERT_EQ(xs.num_knots(), 8);
    EXPECT_FALSE(xs.rational());
    double knots[8];
    xs.knots(knots);
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(knots[i], kKinkKnots[i]) << i;
    position pts[5];
    xs.control_points(pts);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(KRV::same_point(pts[i], kKinkPoints[i])) << i;
    // The -1 entries are markers: weights() has to leave them alone when the curve is not
    // rational.
    double untouched[5] = {-1, -1, -1, -1, -1};
    xs.weights(untouched);
    EXPECT_EQ(untouched[0], -1.0) << "no weights for a non-rational curve";
    EXPECT_NEAR(xs.param_range().end_pt(), 2.0, 1e-15);
    EXPECT_FALSE(xs.closed());

    bs3_ptr arc = quarter_circle();
    ASSERT_NE(arc, nullptr);
    KRV::bs3_curve_const_xs axs(arc.get());
    EXPECT_TRUE(axs.rational());
    double w[3];
    axs.weights(w);
    EXPECT_NEAR(w[1], std::sqrt(0.5), 1e-15);
    position mid;
    // evaluate answers the number of derivatives it delivered, so a call for the point alone gives
    // 0. At t = 0.5 the weight sum is 0.25 + 0.3536 + 0.25 = 0.8536 and both coordinates are
    // 0.6036 / 0.8536 = 0.7071, which is at distance 1.
    ASSERT_EQ(axs.evaluate(0.5, mid), 0);
    EXPECT_NEAR(KRV::distance(mid, position(0, 0, 0)), 1.0, 1e-12) << "the rational curve is an exact arc";

    struct bad_case {
        char const* name;
        int degree, points, knots;
        double const* flat;
    };
    // The count is right for five points, so the step from 2 back to 1 is the one rule broken.
    double const decreasing[] = {0, 0, 0, 2, 1, 2, 2, 2};
    // The value 1 stands four times, while degree 2 allows three.
    double const too_many[] = {0, 0, 0, 1, 1, 1, 1, 2};
    // The wrong count passes 7 where 5 + 2 + 1 = 8 is needed; the array behind it still holds
    // eight values, so reading seven stays within it.
    for (bad_case c : {bad_case{"decreasing knots", 2, 5, 8, decreasing}, bad_case{"wrong count", 2, 5, 7, kKinkKnots},
                       bad_case{"multiplicity above degree + 1", 2, 5, 8, too_many}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KRV::bs3_curve_xs::make(c.degree, false, c.points, kKinkPoints, nullptr, c.knots, c.flat), nullptr);
    }
    // Count and knots are valid here, which leaves the zero weight in the middle as the reason for
    // the null answer.
    double const zero_weight[] = {1, 0, 1};
    position const p3[] = {position(0, 0, 0), position(1, 0, 0), position(2, 0, 0)};
    double const k6[] = {0, 0, 0, 1, 1, 1};
    EXPECT_EQ(KRV::bs3_curve_xs::make(2, true, 3, p3, zero_weight, 6, k6), nullptr);
}

TEST_F(KrvGeometry, DerivativesAtAC0KnotDependOnTheSide) {
    bs3_ptr kink = kinked();
    KRV::bs3_curve_const_xs xs(kink.get());
    position p;
    vector below, above;
    // The last argument picks the side: -1 takes the span that ends at t, 1 the span that starts
    // there. The answer 1 says that one derivative was delivered.
    ASSERT_EQ(xs.evaluate(1.0, p, &below, 1, -1), 1);
    ASSERT_EQ(xs.evaluate(1.0, p, &above, 1, 1), 1);
    EXPECT_TRUE(KRV::same_point(p, kKinkPoints[2]));
    // End tangents of the two spans: 2 (P2 - P1) / 1 and 2 (P3 - P2) / 1.
    EXPECT_TRUE(KRV::same_vector(below, vector(2, -2, 0), 1e-9));
    EXPECT_TRUE(KRV::same_vector(above, vector(2, 4, 0), 1e-9));
    vector plain;
    xs.evaluate(1.0, p, &plain, 1, 0);
    EXPECT_TRUE(KRV::same_vector(plain, above, 1e-9)) << "side 0 takes the span above";
    vector inside_below, inside_above;
    xs.evaluate(0.5, p, &inside_below, 1, -1);
    xs.evaluate(0.5, p, &inside_above, 1, 1);
    EXPECT_TRUE(KRV::same_vector(inside_below, inside_above, 1e-12)) << "inside a span both sides agree";

    // The same through a kernel curve, also negated: below t is above -t.
    intcurve* c = KRV::intcurve_xs::make(kink.get());
    ASSERT_NE(c, nullptr);
    KRV::curve_const_xs cxs(c);
    EXPECT_EQ(cxs.get_type(), KRV::curve_intcurve);
    vector d;
    ASSERT_EQ(cxs.evaluate(1.0, p, &d, 1, -1), 1);
    EXPECT_TRUE(KRV::same_vector(d, vector(2, -2, 0), 1e-9));
    // The negation works on the curve in place, and cxs looks at the same curve, so its next
    // answers are already those of the reversed one.
    KRV::curve_xs(c).negate();
    // The reversed curve is C(-s), so its derivative is -C'(-s). Just below s = -1 the old
    // parameter is just above 1, where the derivative was (2, 4, 0), hence (-2, -4, 0).
    ASSERT_EQ(cxs.evaluate(-1.0, p, &d, 1, -1), 1);
    EXPECT_TRUE(KRV::same_vector(d, vector(-2, -4, 0), 1e-9)) << "below -1 on the reversed curve is above 1";
    ASSERT_EQ(cxs.evaluate(-1.0, p, &d, 1, 1), 1);
    EXPECT_TRUE(KRV::same_vector(d, vector(-2, 2, 0), 1e-9));
    ASSERT_TRUE(KRV::curve_xs::destroy(c).ok());
}

TEST_F(KrvGeometry, BsplineNegationMapsTToMinusT) {
    bs3_ptr kink = kinked();
    position before;
    // Sampled before the negation, because negate changes the definition itself and the old curve
    // is gone afterwards.
    KRV::bs3_curve_const_xs(kink.get()).evaluate(0.25, before);
    KRV::bs3_curve_xs xs(kink.get());
    xs.negate();
    KRV::interval r = xs.param_range();
    EXPECT_NEAR(r.start_pt(), -2.0, 1e-15);
    EXPECT_NEAR(r.end_pt(), 0.0, 1e-15);
    position after;
    xs.evaluate(-0.25, after);
    EXPECT_TRUE(KRV::same_point(before, after));
    double knots[8];
    xs.knots(knots);
    // Reversing and negating the knots gives -2, -2, -2, -1, -1, 0, 0, 0, so the double knot
    // starts at index 3.
    EXPECT_DOUBLE_EQ(knots[3], -1.0);
    position first[5];
    xs.control_points(first);
    EXPECT_TRUE(KRV::same_point(first[0], kKinkPoints[4]));

    // A 2-D definition: negation, a parameter-plane transform, knot clean-up.
    par_pos const pp[] = {par_pos(0, 0), par_pos(1, 2), par_pos(3, 2)};
    double const k[] = {0, 0, 0, 1, 1, 1};
    bs2_ptr pc(KRV::bs2_curve_xs::make(2, false, 3, pp, nullptr, 6, k));
    ASSERT_NE(pc, nullptr);
    KRV::bs2_curve_xs p2(pc.get());
    par_pos mid;
    // The point here is (0.25 * 0 + 0.5 * 1 + 0.25 * 3, 0.5 * 2 + 0.25 * 2) = (1.25, 1.5), which
    // the transform takes to (3.75, 1.5).
    p2.evaluate(0.5, mid);
    p2 *= KRV::par_transf(-1.0, 1.0, 5.0, 0.0);  // u -> 5 - u
    par_pos moved;
    p2.evaluate(0.5, moved);
    EXPECT_NEAR(moved.u(), 5.0 - mid.u(), 1e-12);
    EXPECT_NEAR(moved.v(), mid.v(), 1e-12);
    // The transform moved the points and left the range at [0, 1]; the negation turns that into
    // [-1, 0].
    p2.negate();
    EXPECT_NEAR(p2.param_range().start_pt(), -1.0, 1e-15);
}

TEST_F(KrvGeometry, RedundantKnotsGoAndRealOnesStay) {
    // A parabola written with an extra inner knot at 0.5 (removable), and the kinked
    // curve in 2-D (its double knot is not).
    par_pos const parabola[] = {par_pos(0, 0), par_pos(0.5, 1), par_pos(1.5, 1), par_pos(2, 0)};
    // This is the parabola (0, 0), (1, 2), (2, 0) with a knot inserted at 0.5: the two inner
    // points are the midpoints of its legs. Removing the knot therefore gives the same curve back
    // with three points and six knots.
    double const k1[] = {0, 0, 0, 0.5, 1, 1, 1};
    bs2_ptr extra(KRV::bs2_curve_xs::make(2, false, 4, parabola, nullptr, 7, k1));
    ASSERT_NE(extra, nullptr);
    KRV::bs2_curve_xs a(extra.get());
    par_pos before;
    a.evaluate(0.3, before);
    ASSERT_TRUE(a.remove_redundant_knots().ok());
    EXPECT_EQ(a.num_knots(), 6);
    par_pos after;
    a.evaluate(0.3, after);
    EXPECT_TRUE(KRV::same_par_pos(before, after, 1e-9));

    std::vector<par_pos> kink2;
    for (position const& p : kKinkPoints) kink2.emplace_back(p.x(), p.y());
    bs2_ptr kinky(KRV::bs2_curve_xs::make(2, false, 5, kink2.data(), nullptr, 8, kKinkKnots));
    KRV::bs2_curve_xs b(kinky.get());
    ASSERT_TRUE(b.remove_redundant_knots().ok());
    // Dropping one of the two knots at 1 would force equal derivatives there, but they are (2, -2)
    // below and (2, 4) above, so the shape would change.
    EXPECT_EQ(b.num_knots(), 8);

    // Armed after the clean-ups that have to succeed, since the fault hits the next call of that
    // name.
    KRV::testing::inject_fault("bs2_curve_xs::remove_redundant_knots");
    EXPECT_EQ(a.remove_redundant_knots().error_number(), KRV::err::injected_fault);
    EXPECT_EQ(a.num_knots(), 6) << "a failed clean-up leaves the curve usable";
}

TEST_F(KrvGeometry, BsplineSurfacesKeepAUMajorNet) {
    surf_ptr net = net_4x3();
    ASSERT_NE(net, nullptr);
    KRV::bs3_surface_const_xs xs(net.get());
    EXPECT_EQ(xs.degree_u(), 1);
    EXPECT_EQ(xs.degree_v(), 2);
    EXPECT_EQ(xs.num_control_points_u(), 4);
    EXPECT_EQ(xs.num_control_points_v(), 3);
    EXPECT_EQ(xs.num_knots_u(), 6);
    EXPECT_EQ(xs.num_knots_v(), 6);
    EXPECT_DOUBLE_EQ(xs.knot_u(2), 1.0);
    EXPECT_DOUBLE_EQ(xs.knot_v(5), 2.0);
    std::vector<position> pts(12);
    xs.control_points(pts.data());
    // Entry 5 is iu = 1, iv = 2: on the ridge, with z = 1 + 0.2.
    EXPECT_TRUE(KRV::same_point(pts[5], position(1, 2, 1.2))) << "entry iu * 3 + iv";
    par_box r = xs.param_range();
    EXPECT_NEAR(r.u_range().end_pt(), 3.0, 1e-15);
    EXPECT_NEAR(r.v_range().end_pt(), 2.0, 1e-15);

    // Quadrants at the C0 knot u = 1: the u derivative below and above differ.
    position p;
    vector below[2], above[2];
    // Quadrant 3 takes the u span below and quadrant 4 the one above. The first entry is the u
    // derivative: z climbs from 0 to 1 before the ridge and falls back to 0 after it.
    ASSERT_EQ(xs.evaluate(par_pos(1.0, 0.0), p, below, 1, 3), 1);
    ASSERT_EQ(xs.evaluate(par_pos(1.0, 0.0), p, above, 1, 4), 1);
    EXPECT_TRUE(KRV::same_vector(below[0], vector(1, 0, 1), 1e-9));
    EXPECT_TRUE(KRV::same_vector(above[0], vector(1, 0, -1), 1e-9));

    // Reversing u keeps the range and mirrors the parameter.
    position at_half;
    // Has to be taken before reverse_u, which changes the definition xs looks at. The point is
    // (0.5, 1, 0.6), and 0 + 3 - 0.5 = 2.5 is where it is found afterwards.
    xs.evaluate(par_pos(0.5, 1.0), at_half);
    KRV::bs3_surface_xs(net.get()).reverse_u();
    EXPECT_NEAR(xs.param_range().u_range().start_pt(), 0.0, 1e-15);
    EXPECT_NEAR(xs.param_range().u_range().end_pt(), 3.0, 1e-15);
    position mirrored;
    xs.evaluate(par_pos(2.5, 1.0), mirrored);
    EXPECT_TRUE(KRV::same_point(at_half, mirrored));

    // A spline surface entity over it evaluates the same.
    spline* s = KRV::spline_xs::make(net.get());
    ASSERT_NE(s, nullptr);
    position q;
    KRV::surface_const_xs(s).evaluate(par_pos(2.5, 1.0), q);
    EXPECT_TRUE(KRV::same_point(q, mirrored));
    EXPECT_FALSE(KRV::surface_const_xs(s).periodic_u());
    ASSERT_TRUE(KRV::surface_xs::destroy(s).ok());
}

TEST_F(KrvGeometry, KernelArraysComeFromTheKernelAllocator) {
    KRV::position* pts = KRV::krv_alloc_array<KRV::position>(4);
    ASSERT_NE(pts, nullptr);
    EXPECT_TRUE(KRV::same_point(pts[3], position(0, 0, 0))) << "value-initialised";
    KRV::krv_free_array(pts);
    // An empty request answers null, so a null result alone does not mean that memory ran out.
    EXPECT_EQ(KRV::krv_alloc_array<double>(0), nullptr);
    // The count of 1 makes one allocation fail; the next request of the same size succeeds with
    // nothing reset in between.
    KRV::testing::inject_failure(KRV::testing::points::heap_allocate, 1);
    EXPECT_EQ(KRV::krv_alloc_array<double>(8), nullptr);
    double* again = KRV::krv_alloc_array<double>(8);
    EXPECT_NE(again, nullptr);
    KRV::krv_free_array(again);
}
