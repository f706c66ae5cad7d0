// Approximations of kernel curves and surfaces by B-splines in kernel parameters, their
// tolerances and injected failures; curve length and foot points.
#include "geometry_fixture.h"

#include "krv/bspline.h"

using KRV::par_box;
using KRV::par_pos;
using KRV::position;
using KRV::unit_vector;
using KRV::vector;

namespace {
// The kernel's own point at t, the reference for bs_at below; comparing the two at the same t
// tests the parameters as well as the shape.
position curve_at(curve const* c, double t) {
    position p;
    KRV::curve_const_xs(c).evaluate(t, p);
    return p;
}
position bs_at(bs3_curve_def const* bs, double t) {
    position p;
    KRV::bs3_curve_const_xs(bs).evaluate(t, p);
    return p;
}
}  // namespace

TEST_F(KrvGeometry, CurveApproximationsFollowTheKernelParameter) {
    ellipse* circle = KRV::ellipse_xs::make(position(0, 0, 0), unit_vector(0, 0, 1), vector(2, 0, 0), 1.0);
    ASSERT_TRUE(KRV::curve_xs(circle).limit(KRV::interval(0.5, 2.5)).ok());
    KRV::curve_xs(circle).negate();  // range [-2.5, -0.5]
    // Degree 1 asks for a polyline, while 0 leaves the degree to the fit. The tighter tolerance of
    // 1e-7 shows that the fit follows the request and does not stop at the default.
    struct approx_case {
        char const* name;
        int degree;
        double tolerance;
    } const cases[] = {{"fit at the default", 0, 1e-3}, {"fit", 0, 1e-7}, {"polyline", 1, 1e-3}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ZKI_APPROX_CURVE approx(circle);
        approx.set_degree(c.degree);
        approx.set_tolerance(c.tolerance);
        bs3_curve_def* bs = nullptr;
        double achieved = -1;
        ASSERT_TRUE(approx.get_approx(bs, achieved).ok());
        ASSERT_NE(bs, nullptr);
        KRV::bs3_curve_const_xs xs(bs);
        // A circle could be matched exactly by a rational B-spline, so this makes sure that the
        // result is a true approximation without weights.
        EXPECT_FALSE(xs.rational());
        if (c.degree == 1) {
            EXPECT_EQ(xs.degree(), 1);
        }
        EXPECT_NEAR(xs.param_range().start_pt(), -2.5, 1e-9);
        EXPECT_NEAR(xs.param_range().end_pt(), -0.5, 1e-9);
        // The achieved value was preset to -1, which would pass here; the samples below are what
        // really hold the error to the tolerance.
        EXPECT_LE(achieved, c.tolerance);
        for (int i = 0; i <= 20; ++i) {
            // 21 samples with both ends included, 0.1 apart: i = 0 gives -2.5, i = 10 gives -1.5
            // and i = 20 gives -0.5.
            double t = -2.5 + 2.0 * i / 20;
            // On the circle within the tolerance; a fit also at the same parameter.
            EXPECT_NEAR(KRV::distance(bs_at(bs, t), position(0, 0, 0)), 2.0, c.tolerance * 1.01) << t;
            // Along a chord the point at t need not be the circle's point at t, so a polyline is
            // held to its distance from the centre and, below, to its two end points. The factor
            // 1.01 leaves one percent for rounding.
            if (c.degree != 1) {
                EXPECT_LE(KRV::distance(bs_at(bs, t), curve_at(circle, t)), c.tolerance * 1.01) << t;
            }
        }
        if (c.degree == 1) {
            EXPECT_TRUE(KRV::same_point(bs_at(bs, -2.5), curve_at(circle, -2.5)));
            EXPECT_TRUE(KRV::same_point(bs_at(bs, -0.5), curve_at(circle, -0.5)));
        }
        // The approximation hands over a new B-spline on each pass, and the caller destroys it.
        KRV::bs3_curve_xs::destroy(bs);
    }
    ASSERT_TRUE(KRV::curve_xs::destroy(circle).ok());

    // A B-spline intcurve comes back exactly, knots and all.
    position const p[] = {position(0, 0, 0), position(1, 2, 0), position(3, 1, 1), position(4, 0, 0)};
    // Four points of degree 3 need 4 + 3 + 1 = 8 knots. With the end knots repeated four times
    // this is a single span over 0 to 2.
    double const k[] = {0, 0, 0, 0, 2, 2, 2, 2};
    bs3_curve_def* def = KRV::bs3_curve_xs::make(3, false, 4, p, nullptr, 8, k);
    intcurve* c = KRV::intcurve_xs::make(def);
    // The definition is destroyed before the curve is approximated, so the intcurve must not
    // depend on it.
    KRV::bs3_curve_xs::destroy(def);
    bs3_curve_def* back = nullptr;
    double achieved = -1;
    ASSERT_TRUE(ZKI_APPROX_CURVE(c).get_approx(back, achieved).ok());
    // Exactly zero, not merely small: the stored B-spline is handed back and nothing is fitted.
    EXPECT_EQ(achieved, 0.0);
    EXPECT_EQ(KRV::bs3_curve_const_xs(back).num_control_points(), 4);
    position q[4];
    KRV::bs3_curve_const_xs(back).control_points(q);
    EXPECT_TRUE(KRV::same_point(q[2], p[2]));
    KRV::bs3_curve_xs::destroy(back);
    ASSERT_TRUE(KRV::curve_xs::destroy(c).ok());
}

TEST_F(KrvGeometry, CurveApproximationFailuresAnswerLikeTheKernel) {
    curve* line = KRV::testing::make_straight_curve(position(0, 0, 0), position(1, 0, 0));
    bs3_curve_def* bs = nullptr;
    double achieved = 0;
    // This call comes before the log is switched on and so is missing from the two calls counted
    // below.
    EXPECT_EQ(ZKI_APPROX_CURVE(line).get_approx(bs, achieved).error_number(), KRV::err::bad_geometry)
        << "an unbounded straight has no B-spline";
    ASSERT_TRUE(KRV::curve_xs(line).limit(KRV::interval(0.0, 3.0)).ok());

    KRV::testing::set_call_log_enabled(true);
    KRV::testing::inject_failure(KRV::testing::points::approx_without_bspline, 1);
    ZKI_APPROX_CURVE first(line);
    first.set_tolerance(2e-4);
    EXPECT_TRUE(first.get_approx(bs, achieved).ok());
    // Callers must therefore test the pointer as well as the outcome before they use the B-spline.
    EXPECT_EQ(bs, nullptr) << "success without a B-spline";
    // The injected failure was armed for one call and is used up, so the same line now succeeds,
    // this time with no tolerance set.
    ASSERT_TRUE(ZKI_APPROX_CURVE(line).get_approx(bs, achieved).ok());
    ASSERT_NE(bs, nullptr);
    KRV::bs3_curve_xs::destroy(bs);
    auto calls = KRV::testing::calls_of("ZKI_APPROX_CURVE::get_approx");
    // The call that gave no B-spline is logged too, with its tolerance of 2e-4 written as 0.0002.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].args.find("0.0002"), std::string::npos) << calls[0].args;
    EXPECT_NE(calls[1].args.find("0.001"), std::string::npos) << "the kernel default: " << calls[1].args;

    // Unlike the failure injected above, this one comes back as an error number.
    KRV::testing::inject_fault("ZKI_APPROX_CURVE::get_approx", KRV::err::approximation_failed, 1);
    EXPECT_EQ(ZKI_APPROX_CURVE(line).get_approx(bs, achieved).error_number(), KRV::err::approximation_failed);
    // The variable still held the address of the B-spline destroyed above, so null here shows that
    // a failing call clears its output.
    EXPECT_EQ(bs, nullptr);
}

TEST_F(KrvGeometry, CurveLengthAndFootPoints) {
    curve* line = KRV::testing::make_straight_curve(position(0, 0, 0), position(0, 0, 2));
    // The line is not limited yet, so its length is infinite rather than an error or zero.
    EXPECT_TRUE(std::isinf(KRV::curve_const_xs(line).length()));
    ASSERT_TRUE(KRV::curve_xs(line).limit(KRV::interval(1.0, 6.0)).ok());
    EXPECT_NEAR(KRV::curve_const_xs(line).length(), 5.0, 1e-12);
    position foot;
    double t = 0;
    // The parameter is the distance along z, so the foot of (3, 0, 4) is at t = 4, inside the
    // limits of 1 to 6.
    ASSERT_TRUE(KRV::curve_const_xs(line).point_perp(position(3, 0, 4), foot, &t));
    EXPECT_NEAR(t, 4.0, 1e-12);
    EXPECT_TRUE(KRV::same_point(foot, position(0, 0, 4)));
    // The unbounded line would have its foot at t = 9, which is cut back to the upper limit of 6.
    ASSERT_TRUE(KRV::curve_const_xs(line).point_perp(position(1, 0, 9), foot, &t));
    EXPECT_NEAR(t, 6.0, 1e-12) << "the foot stays inside the range";
    curve* circle = KRV::testing::make_circle_curve(position(0, 0, 0), unit_vector(0, 0, 1), vector(3, 0, 0));
    // A full circle of radius 3 has the length 2 * pi * 3.
    EXPECT_NEAR(KRV::curve_const_xs(circle).length(), 6 * kPi, 1e-9);
}

TEST_F(KrvGeometry, SurfaceApproximationsAreInKernelParameters) {
    cone* cyl = KRV::cone_xs::make(position(0, 0, 0), unit_vector(0, 0, 1), vector(1, 0, 0), 1.0, 0.0);
    bs3_surf_def* bs = nullptr;
    double achieved = 0;
    EXPECT_EQ(ZKI_APPROX_SURFACE(cyl).get_approx(bs, achieved).error_number(), KRV::err::bad_geometry)
        << "an unlimited cylinder has no B-spline";
    // Limiting u bounds the cylinder along its axis, which is what the failed call above lacked; v
    // covers half a turn.
    ASSERT_TRUE(KRV::surface_xs(cyl).limit(par_box(KRV::interval(0.0, 2.0), KRV::interval(0.0, kPi))).ok());
    ASSERT_TRUE(ZKI_APPROX_SURFACE(cyl).get_approx(bs, achieved).ok());
    ASSERT_NE(bs, nullptr);
    KRV::bs3_surface_const_xs xs(bs);
    par_box r = xs.param_range();
    EXPECT_NEAR(r.u_range().end_pt(), 2.0, 1e-9) << "u along the axis, as the cone's";
    EXPECT_NEAR(r.v_range().end_pt(), kPi, 1e-9);
    // Both points lie inside the limits and away from the ends. Comparing at equal (u, v) would
    // catch swapped or rescaled parameters that a test of the shape alone would miss.
    for (par_pos uv : {par_pos(0.5, 0.3), par_pos(1.7, 2.9)}) {
        position a, b;
        xs.evaluate(uv, a);
        KRV::surface_const_xs(cyl).evaluate(uv, b);
        EXPECT_LE(KRV::distance(a, b), ZKI_APPROX_SURFACE::kDefaultTolerance);
    }
    KRV::bs3_surface_xs::destroy(bs);

    // The scripted range replaces the surface's own u range of 0 to 2 in the result, which lets
    // other tests give an approximation a known range.
    KRV::testing::script_approx_u_range(cyl, 0, 10);
    ASSERT_TRUE(ZKI_APPROX_SURFACE(cyl).get_approx(bs, achieved).ok());
    EXPECT_NEAR(KRV::bs3_surface_const_xs(bs).param_range().u_range().end_pt(), 10.0, 1e-9);
    KRV::bs3_surface_xs::destroy(bs);

    KRV::testing::inject_failure(KRV::testing::points::approx_without_bspline, 1);
    EXPECT_TRUE(ZKI_APPROX_SURFACE(cyl).get_approx(bs, achieved).ok());
    // The pointer was left over from the B-spline destroyed just above, so the call itself must
    // have set it to null.
    EXPECT_EQ(bs, nullptr);
    ASSERT_TRUE(KRV::surface_xs::destroy(cyl).ok());
}

TEST_F(KrvGeometry, OffsetAndRevolvedSurfacesApproximate) {
    plane* base = KRV::plane_xs::make(position(0, 0, 0), unit_vector(0, 0, 1));
    spline* off = KRV::spline_xs::make_offset(base, 2.0);
    // The plane under the offset is unbounded, so the offset needs limits of its own before it can
    // have a B-spline.
    ASSERT_TRUE(KRV::surface_xs(off).limit(par_box(KRV::interval(0, 1), KRV::interval(0, 1))).ok());
    bs3_surf_def* bs = nullptr;
    double achieved = 0;
    ASSERT_TRUE(ZKI_APPROX_SURFACE(off).get_approx(bs, achieved).ok());
    ASSERT_NE(bs, nullptr);
    position p;
    // The plane's normal is +z, so the offset of 2 lifts the point (0.5, 0.5, 0) to z = 2.
    KRV::bs3_surface_const_xs(bs).evaluate(par_pos(0.5, 0.5), p);
    EXPECT_TRUE(KRV::same_point(p, position(0.5, 0.5, 2.0), 1e-6));
    KRV::bs3_surface_xs::destroy(bs);
    ASSERT_TRUE(KRV::surface_xs::destroy(off).ok());
    ASSERT_TRUE(KRV::surface_xs::destroy(base).ok());

    // A revolved surface limited to a window beyond its first turn keeps its parameters.
    ellipse* arc = KRV::ellipse_xs::make(position(0, 0, 0), unit_vector(0, 1, 0), vector(0, 0, 1), 1.0);
    ASSERT_TRUE(KRV::curve_xs(arc).limit(KRV::interval(0.3, kPi / 2)).ok());
    spline* rev = KRV::spline_xs::make_revolved(arc, position(0, 0, 0), unit_vector(0, 0, 1));
    // The u window runs from about 7.28 to 12.57, inside the second turn, which spans 2 pi to 4
    // pi.
    ASSERT_TRUE(KRV::surface_xs(rev).limit(par_box(KRV::interval(2 * kPi + 1, 4 * kPi), KRV::interval(0.3, 1.5))).ok());
    ASSERT_TRUE(ZKI_APPROX_SURFACE(rev).get_approx(bs, achieved).ok());
    ASSERT_NE(bs, nullptr);
    // A range brought back to the first turn would start at 1 instead of about 7.28.
    EXPECT_NEAR(KRV::bs3_surface_const_xs(bs).param_range().u_range().start_pt(), 2 * kPi + 1, 1e-9);
    position a, b;
    // Here u is about 8.28, one past the start of the window, and v = 0.7 lies between 0.3 and
    // 1.5.
    KRV::bs3_surface_const_xs(bs).evaluate(par_pos(2 * kPi + 2, 0.7), a);
    KRV::surface_const_xs(rev).evaluate(par_pos(2 * kPi + 2, 0.7), b);
    EXPECT_LE(KRV::distance(a, b), ZKI_APPROX_SURFACE::kDefaultTolerance);
    KRV::bs3_surface_xs::destroy(bs);
    ASSERT_TRUE(KRV::surface_xs::destroy(rev).ok());
    ASSERT_TRUE(KRV::curve_xs::destroy(arc).ok());
}
