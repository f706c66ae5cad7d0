// The kernel's analytic and spline surfaces: parameter conventions, closure, singular
// ends, handedness, the kind accessors, revolved and offset splines and parameter lines.
#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "geometry_fixture.h"

#include "krv/bspline.h"
#include "krv/transform.h"

using KRV::par_box;
using KRV::par_pos;
using KRV::position;
using KRV::unit_vector;
using KRV::vector;

namespace {
// Evaluates one point and, when d is given, the first derivatives too. The return value of
// evaluate is the number of derivative levels delivered, so 0 or 1 is checked along with it. A
// non-null d needs room for two vectors: d[0] along u and d[1] along v.
position at(surface const* s, double u, double v, vector* d = nullptr) {
    position p;
    EXPECT_EQ(KRV::surface_const_xs(s).evaluate(par_pos(u, v), p, d, d ? 1 : 0), d ? 1 : 0);
    return p;
}

// Compares each coordinate on its own, so a failure names the axis that is off. The bound holds
// per axis, not for the distance between the points.
void expect_point(position const& p, position const& q, double tol = 1e-9) {
    EXPECT_NEAR(p.x(), q.x(), tol);
    EXPECT_NEAR(p.y(), q.y(), tol);
    EXPECT_NEAR(p.z(), q.z(), tol);
}

// Owns the geometry handed to it and destroys it when the test leaves its scope, also when an
// ASSERT returns early. A pointer may be listed only once and must not belong to a body. Null
// entries are skipped, so a result can be added before it is checked.
struct destroy_on_exit {
    std::vector<surface*> surfaces;
    std::vector<curve*> curves;
    ~destroy_on_exit() {
        for (curve* c : curves)
            if (c) {
                EXPECT_TRUE(KRV::curve_xs::destroy(c).ok());
            }
        for (surface* s : surfaces)
            if (s) {
                EXPECT_TRUE(KRV::surface_xs::destroy(s).ok());
            }
    }
};
}  // namespace

TEST_F(KrvGeometry, SpheresHaveLatitudeUAndAPoleAtHalfPi) {
    destroy_on_exit keep;
    // Centre (1, 2, 3) and radius 2 give the points below: u = pi / 2 is the top, (1, 2, 3 + 2),
    // and u = 0 lies on the equator, at x = 1 + 2 for v = 0 and at y = 2 + 2 for v = pi / 2.
    sphere* s = KRV::sphere_xs::make(position(1, 2, 3), 2.0);
    ASSERT_NE(s, nullptr);
    keep.surfaces.push_back(s);
    KRV::sphere_const_xs xs(s);
    EXPECT_EQ(xs.get_type(), KRV::surface_sphere);
    EXPECT_DOUBLE_EQ(xs.get_radius(), 2.0);
    expect_point(xs.get_centre(), position(1, 2, 3));
    expect_point(at(s, kPi / 2, 0.0), position(1, 2, 5));
    expect_point(at(s, 0.0, 0.0), position(3, 2, 3));
    expect_point(at(s, 0.0, kPi / 2), position(1, 4, 3));
    par_box r = xs.param_range();
    EXPECT_NEAR(r.u_range().start_pt(), -kPi / 2, 1e-12);
    EXPECT_NEAR(r.u_range().end_pt(), kPi / 2, 1e-12);
    EXPECT_NEAR(r.v_range().length(), 2 * kPi, 1e-12);
    EXPECT_FALSE(xs.closed_u());
    EXPECT_FALSE(xs.periodic_u());
    EXPECT_TRUE(xs.closed_v());
    EXPECT_TRUE(xs.periodic_v());
    // A direction that does not repeat answers a period of zero, so callers can ask without
    // checking periodic_u first.
    EXPECT_DOUBLE_EQ(xs.param_period_u(), 0.0);
    EXPECT_NEAR(xs.param_period_v(), 2 * kPi, 1e-12);
    // Both u ends are poles, where a whole line of constant u shrinks to a point. The v ends are
    // an ordinary seam and count as closed, not singular.
    EXPECT_TRUE(xs.singular_low_u());
    EXPECT_TRUE(xs.singular_high_u());
    EXPECT_FALSE(xs.singular_low_v());
    EXPECT_FALSE(xs.singular_high_v());
    // Outward normal in latitude-longitude parameters: left-handed, not hollow.
    EXPECT_TRUE(xs.left_handed_uv());
    EXPECT_FALSE(xs.hollow());
    vector d[2];
    at(s, 0.3, 0.4, d);
    unit_vector n = xs.eval_normal(par_pos(0.3, 0.4));
    // The cross product is taken as v by u. At (0, 0) the u derivative points along z and the v
    // derivative along y, and y cross z is x, which is outward there. The order u by v would point
    // inwards, and that is what left-handed means here.
    EXPECT_TRUE(KRV::same_vector(n, KRV::normalise(KRV::cross(d[1], d[0])), 1e-9));
    par_pos uv;
    // Going from parameters to a point and back must give the same pair. The values lie away from
    // the poles, where v would not be determined.
    ASSERT_TRUE(xs.param(at(s, 0.3, 0.4), uv));
    EXPECT_NEAR(uv.u(), 0.3, 1e-9);
    EXPECT_NEAR(uv.v(), 0.4, 1e-9);

    sphere* inside_out = KRV::sphere_xs::make(position(0, 0, 0), 1.0, unit_vector(0, 0, 1), vector(1, 0, 0), true);
    keep.surfaces.push_back(inside_out);
    EXPECT_TRUE(KRV::sphere_const_xs(inside_out).hollow());
    // Turning the sphere inside out reverses the normal while the parameters stay, so the
    // handedness changes with it.
    EXPECT_FALSE(KRV::sphere_const_xs(inside_out).left_handed_uv());
}

TEST_F(KrvGeometry, ConesKeepSineExpandingAndRatio) {
    destroy_on_exit keep;
    // The sign of the half angle says whether the cone widens along its axis. A zero angle is a
    // cylinder, which counts as not expanding, and a ratio below 1 makes the base an ellipse.
    struct cone_case {
        char const* name;
        double half_angle, ratio;
        bool expanding;
    } const cases[] = {
        {"expanding cone", 0.5, 1.0, true},
        {"narrowing cone", -0.5, 1.0, false},
        {"cylinder", 0.0, 1.0, false},
        {"elliptic cylinder", 0.0, 0.5, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        cone* k = KRV::cone_xs::make(position(0, 0, 1), unit_vector(0, 0, 1), vector(2, 0, 0), c.ratio, c.half_angle);
        ASSERT_NE(k, nullptr);
        keep.surfaces.push_back(k);
        KRV::cone_const_xs xs(k);
        EXPECT_EQ(xs.get_type(), KRV::surface_cone);
        // The sine is given without its sign: 0.5 and -0.5 both answer about 0.479, so expanding
        // is needed to tell the two cones apart.
        EXPECT_NEAR(xs.get_sine_angle(), std::sin(std::fabs(c.half_angle)), 1e-12);
        EXPECT_EQ(xs.expanding(), c.expanding);
        EXPECT_NEAR(xs.get_radius_ratio(), c.ratio, 1e-12);
        expect_point(xs.get_centre(), position(0, 0, 1));
        EXPECT_TRUE(KRV::same_vector(xs.get_axis(), vector(0, 0, 1)));
        EXPECT_TRUE(KRV::same_vector(xs.get_major_axis(), vector(2, 0, 0)));
        EXPECT_FALSE(xs.hollow());
        // (0, 0) on the base ellipse at the major axis; v a quarter turn at the minor one.
        expect_point(at(k, 0.0, 0.0), position(2, 0, 1));
        // The minor axis is the major radius times the ratio, so the elliptic cylinder passes
        // through (0, 2 * 0.5, 1) = (0, 1, 1) and the round ones through (0, 2, 1).
        expect_point(at(k, 0.0, kPi / 2), position(0, 2 * c.ratio, 1));
        EXPECT_TRUE(xs.periodic_v());
        EXPECT_FALSE(xs.periodic_u());
        // Without a limit the surface has no ends along its axis, so code that samples u must set
        // bounds of its own first.
        EXPECT_EQ(xs.param_range().u_range().type(), KRV::interval_infinite);
        par_pos uv;
        ASSERT_TRUE(xs.param(at(k, 1.5, 2.0), uv));
        // The way back from a point to parameters is held to 1e-7 here, looser than the 1e-12
        // asked of the stored values.
        EXPECT_NEAR(uv.u(), 1.5, 1e-7);
        EXPECT_NEAR(uv.v(), 2.0, 1e-7);
    }
    // An angle of 0.3 combined with a ratio of 0.5 is refused with null, while each of the two
    // alone is accepted in the table above.
    EXPECT_EQ(KRV::cone_xs::make(position(), unit_vector(0, 0, 1), vector(1, 0, 0), 0.5, 0.3), nullptr)
        << "an elliptic cone has no exact form";
}

TEST_F(KrvGeometry, ToriAnswerRadiiAndLemons) {
    destroy_on_exit keep;
    // With radii 3 and 1 the tube clears the axis, so both directions close on themselves. The
    // point at (0, 0) is the outermost one, at 3 + 1 = 4.
    torus* ring = KRV::torus_xs::make(position(0, 0, 0), unit_vector(0, 0, 1), 3.0, 1.0);
    ASSERT_NE(ring, nullptr);
    keep.surfaces.push_back(ring);
    KRV::torus_const_xs xs(ring);
    EXPECT_DOUBLE_EQ(xs.get_major_radius(), 3.0);
    EXPECT_DOUBLE_EQ(xs.get_minor_radius(), 1.0);
    EXPECT_FALSE(xs.lemon());
    EXPECT_FALSE(xs.hollow());
    EXPECT_TRUE(xs.periodic_u() && xs.periodic_v());
    EXPECT_NEAR(xs.param_period_u(), 2 * kPi, 1e-12);
    EXPECT_NEAR(xs.param_period_v(), 2 * kPi, 1e-12);
    expect_point(at(ring, 0.0, 0.0), position(4, 0, 0));
    expect_point(at(ring, kPi / 2, 0.0), position(3, 0, 1));  // u about the tube
    expect_point(at(ring, 0.0, kPi / 2), position(0, 4, 0));  // v about the axis

    // The minor radius exceeds the major one, so the tube crosses the axis. Along v = 0 the
    // distance is 1 + 2 cos u, which is zero where cos u = -0.5. Those two places split the circle
    // into an outer part, the apple, and an inner part, the lemon.
    torus* apple = KRV::torus_xs::make(position(0, 0, 0), unit_vector(0, 0, 1), 1.0, 2.0);
    torus* lemon = KRV::torus_xs::make(position(0, 0, 0), unit_vector(0, 0, 1), 1.0, 2.0, vector(), true);
    ASSERT_NE(apple, nullptr);
    ASSERT_NE(lemon, nullptr);
    keep.surfaces.push_back(apple);
    keep.surfaces.push_back(lemon);
    // A ring torus has no inner part to select, so asking for a lemon with radii 3 and 1 gives
    // null.
    EXPECT_EQ(KRV::torus_xs::make(position(), unit_vector(0, 0, 1), 3.0, 1.0, vector(), true), nullptr);
    for (torus* t : {apple, lemon}) {
        KRV::torus_const_xs txs(t);
        SCOPED_TRACE(txs.lemon() ? "lemon" : "apple");
        // Each part stops where it meets the axis instead of going round the tube, so u has two
        // ends, both singular, and no period.
        EXPECT_FALSE(txs.periodic_u());
        EXPECT_TRUE(txs.singular_low_u());
        EXPECT_TRUE(txs.singular_high_u());
        EXPECT_FALSE(txs.hollow());
        par_box r = txs.param_range();
        // Both u ends lie on the axis.
        EXPECT_NEAR(std::hypot(at(t, r.u_range().start_pt(), 0.3).x(), at(t, r.u_range().start_pt(), 0.3).y()), 0.0,
                    1e-9);
    }
    EXPECT_TRUE(KRV::torus_const_xs(lemon).lemon());
    // The lemon's middle is the inner spindle, the apple's the outer bulge.
    EXPECT_NEAR(at(lemon, KRV::torus_const_xs(lemon).param_range().u_range().mid_pt(), 0.0).x(), -1.0, 1e-9);
    // At u = 0 the same formula gives 1 + 2 = 3.
    EXPECT_NEAR(at(apple, 0.0, 0.0).x(), 3.0, 1e-9);
}

TEST_F(KrvGeometry, PlanesKeepTheLengthOfTheirUAxis) {
    destroy_on_exit keep;
    // The u axis is given with length 3, and a step of 1 in u covers that length: u = 1 lands at x
    // = 1 + 3 = 4.
    plane* p = KRV::plane_xs::make(position(1, 1, 1), unit_vector(0, 0, 1), vector(3, 0, 0));
    ASSERT_NE(p, nullptr);
    keep.surfaces.push_back(p);
    vector d[2];
    expect_point(at(p, 1.0, 0.0, d), position(4, 1, 1));
    EXPECT_NEAR(d[0].len(), 3.0, 1e-12);
    // The v axis takes over the length of the u axis and is the normal crossed with it: z cross
    // (3, 0, 0) is (0, 3, 0).
    EXPECT_TRUE(KRV::same_vector(d[1], vector(0, 3, 0)));
    KRV::plane_const_xs xs(p);
    expect_point(xs.get_root_point(), position(1, 1, 1));
    EXPECT_TRUE(KRV::same_vector(xs.get_normal(), vector(0, 0, 1)));
    EXPECT_FALSE(xs.left_handed_uv());
    par_pos uv;
    // The point lies 8 above the plane, and the answer is that of its foot on the plane: u = (7 -
    // 1) / 3 = 2 and v = (4 - 1) / 3 = 1.
    ASSERT_TRUE(xs.param(position(7, 4, 9), uv));
    EXPECT_NEAR(uv.u(), 2.0, 1e-12);
    EXPECT_NEAR(uv.v(), 1.0, 1e-12);
    ASSERT_TRUE(KRV::surface_xs(p).limit(par_box(KRV::interval(0, 1), KRV::interval(-1, 2))).ok());
    // The limit was set through another wrapper, and xs sees it because both refer to the same
    // plane. The range is in parameters, not in lengths along the scaled axes.
    EXPECT_NEAR(xs.param_range().v_range().start_pt(), -1.0, 1e-12);
    EXPECT_NEAR(xs.param_range().u_range().end_pt(), 1.0, 1e-12);
}

TEST_F(KrvGeometry, LimitsAndUnlimitKeepKernelParameters) {
    destroy_on_exit keep;
    sphere* s = KRV::sphere_xs::make(position(0, 0, 0), 1.0);
    keep.surfaces.push_back(s);
    KRV::surface_xs xs(s);
    // This patch reaches neither pole and covers 1.5 of the 2 pi in v, so it loses the periodic
    // and singular properties that the whole sphere has.
    ASSERT_TRUE(xs.limit(par_box(KRV::interval(0.0, 1.0), KRV::interval(0.5, 2.0))).ok());
    par_box r = xs.param_range();
    EXPECT_NEAR(r.u_range().end_pt(), 1.0, 1e-12);
    EXPECT_NEAR(r.v_range().start_pt(), 0.5, 1e-12);
    EXPECT_FALSE(xs.periodic_v()) << "a limited sphere no longer spans its period";
    EXPECT_FALSE(xs.singular_low_u()) << "the limit moved the boundary off the pole";
    EXPECT_FALSE(xs.singular_high_u()) << "u = 1 is not a pole either";
    ASSERT_TRUE(xs.unlimit().ok());
    // Removing the limit brings back the full range and, with it, the period, so both are taken
    // from the current range and not lost by limiting.
    EXPECT_TRUE(xs.periodic_v());
    EXPECT_NEAR(xs.param_range().u_range().start_pt(), -kPi / 2, 1e-12);
}

TEST_F(KrvGeometry, ParameterLinesFollowTheKernelDirections) {
    destroy_on_exit keep;
    cone* cyl = KRV::cone_xs::make(position(0, 0, 0), unit_vector(0, 0, 1), vector(2, 0, 0), 1.0, 0.0);
    sphere* s = KRV::sphere_xs::make(position(0, 0, 0), 1.0);
    keep.surfaces = {cyl, s};
    curve* along_u = nullptr;
    curve* along_v = nullptr;
    // The name says which parameter runs: u_param_line holds v fixed at the given value and
    // v_param_line holds u fixed.
    ASSERT_TRUE(ZKI_MAKE_CURVE::u_param_line(cyl, 0.0, along_u).ok());
    ASSERT_TRUE(ZKI_MAKE_CURVE::v_param_line(cyl, 1.0, along_v).ok());
    keep.curves = {along_u, along_v};
    EXPECT_EQ(KRV::curve_const_xs(along_u).get_type(), KRV::curve_straight) << "u runs along the axis";
    EXPECT_EQ(KRV::curve_const_xs(along_v).get_type(), KRV::curve_ellipse) << "v runs about the axis";
    position p;
    KRV::curve_const_xs(along_v).evaluate(kPi / 2, p);
    // On this cylinder u is the height, so the line at u = 1 is a circle of radius 2 at z = 1, and
    // a quarter turn ends at (0, 2, 1).
    expect_point(p, position(0, 2, 1));

    curve* meridian = nullptr;
    ASSERT_TRUE(ZKI_MAKE_CURVE::u_param_line(s, 0.0, meridian).ok());
    keep.curves.push_back(meridian);
    // A meridian goes from pole to pole, so its parameter covers pi and not the whole circle.
    EXPECT_NEAR(KRV::curve_const_xs(meridian).param_range().length(), kPi, 1e-12);
    curve* pole = nullptr;
    EXPECT_EQ(ZKI_MAKE_CURVE::v_param_line(s, kPi / 2, pole).error_number(), KRV::err::bad_geometry);
    EXPECT_EQ(pole, nullptr) << "the line at the pole is a point";

    // Arms the injected result for the next call: the outcome is ok and yet the curve stays null.
    // Code that uses these functions therefore has to check the pointer as well as the outcome.
    KRV::testing::inject_failure(KRV::testing::points::param_line_null, 1);
    curve* none = nullptr;
    EXPECT_TRUE(ZKI_MAKE_CURVE::u_param_line(cyl, 0.0, none).ok());
    EXPECT_EQ(none, nullptr);
}

TEST_F(KrvGeometry, RevolvedSplinesRevolveInTheDirectionAsked) {
    destroy_on_exit keep;
    // A quarter circle from the axis outwards, revolved about z: a hemisphere-like cap
    // whose profile starts on the axis.
    ellipse* arc = KRV::ellipse_xs::make(position(0, 0, 0), unit_vector(0, 1, 0), vector(0, 0, 1), 1.0);
    // The arc starts at (0, 0, 1) on the axis. About y, a quarter turn takes z to x, so it ends at
    // (1, 0, 0), the point the profile is checked against below.
    ASSERT_TRUE(KRV::curve_xs(arc).limit(KRV::interval(0.0, kPi / 2)).ok());
    keep.curves.push_back(arc);
    // The same shape is made twice with the roles of u and v exchanged, and each question below is
    // put to the direction that fits.
    for (bool in_u : {true, false}) {
        SCOPED_TRACE(in_u ? "revolves in u" : "revolves in v");
        spline* rev = KRV::spline_xs::make_revolved(arc, position(0, 0, 0), unit_vector(0, 0, 1), in_u);
        ASSERT_NE(rev, nullptr);
        keep.surfaces.push_back(rev);
        KRV::spline_const_xs xs(rev);
        EXPECT_EQ(xs.get_type(), KRV::surface_spline);
        position axis_point;
        unit_vector axis;
        // Starts as the opposite of the expected answer, so the check of flag fails unless
        // is_revolved writes it.
        bool flag = !in_u;
        ASSERT_TRUE(xs.is_revolved(axis_point, axis, flag));
        EXPECT_EQ(flag, in_u);
        EXPECT_TRUE(KRV::same_vector(axis, vector(0, 0, 1)));
        // The direction that goes round the axis has the period; the singular end belongs to the
        // other one, which runs along the profile.
        EXPECT_EQ(in_u ? xs.periodic_u() : xs.periodic_v(), true);
        EXPECT_EQ(in_u ? xs.singular_low_v() : xs.singular_low_u(), true) << "the profile starts on the axis";
        // The profile is the line across the revolution at its start.
        curve* profile = nullptr;
        // Fixing the revolution parameter at its start leaves the profile's own parameter to run,
        // so the kind of line asked for is the opposite of in_u.
        outcome o = in_u ? ZKI_MAKE_CURVE::v_param_line(rev, xs.param_range().u_range().start_pt(), profile)
                         : ZKI_MAKE_CURVE::u_param_line(rev, xs.param_range().v_range().start_pt(), profile);
        ASSERT_TRUE(o.ok());
        keep.curves.push_back(profile);
        position end;
        KRV::curve_const_xs(profile).evaluate(KRV::curve_const_xs(profile).param_range().end_pt(), end);
        expect_point(end, position(1, 0, 0));
    }
    position ap;
    unit_vector ad;
    bool flag = false;
    sphere* s = KRV::sphere_xs::make(position(), 1.0);
    keep.surfaces.push_back(s);
    // A sphere could be drawn by revolving an arc, but it is stored by its centre and radius, and
    // is_revolved does not answer true for it.
    EXPECT_FALSE(KRV::surface_const_xs(s).is_revolved(ap, ad, flag));
}

TEST_F(KrvGeometry, OffsetSplinesKnowTheirBase) {
    destroy_on_exit keep;
    plane* base = KRV::plane_xs::make(position(0, 0, 1), unit_vector(0, 0, 1));
    keep.surfaces.push_back(base);
    // The base plane lies at z = 1 with its normal along z, so the offset lies at 1 + 0.5 = 1.5
    // while u and v keep the base's meaning.
    spline* off = KRV::spline_xs::make_offset(base, 0.5);
    ASSERT_NE(off, nullptr);
    // Both the base and the offset are handed over for destruction. That is sound because the
    // offset holds its own copy of the base; the pointer from is_offset is part of the offset and
    // must not be destroyed here.
    keep.surfaces.push_back(off);
    KRV::spline_const_xs xs(off);
    EXPECT_EQ(xs.get_type(), KRV::surface_spline);
    surface const* b = nullptr;
    double distance = 0.0;
    ASSERT_TRUE(xs.is_offset(b, distance));
    EXPECT_DOUBLE_EQ(distance, 0.5);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, base) << "the offset keeps a copy of its base";
    EXPECT_EQ(KRV::surface_const_xs(b).get_type(), KRV::surface_plane);
    expect_point(at(off, 2.0, 3.0), position(2, 3, 1.5));

    // Over a hollow sphere the kernel normal points inwards: a positive offset shrinks it.
    sphere* hollow = KRV::sphere_xs::make(position(), 2.0, unit_vector(0, 0, 1), vector(1, 0, 0), true);
    keep.surfaces.push_back(hollow);
    spline* inner = KRV::spline_xs::make_offset(hollow, 0.5);
    keep.surfaces.push_back(inner);
    // The offset follows the normal towards the centre, so the radius becomes 2 - 0.5 = 1.5, while
    // is_offset still reports the distance as the positive 0.5 that was given.
    EXPECT_NEAR(KRV::distance(at(inner, 0.2, 0.3), position()), 1.5, 1e-9);
    ASSERT_TRUE(KRV::spline_const_xs(inner).is_offset(b, distance));
    EXPECT_DOUBLE_EQ(distance, 0.5);

    // The copy of an offset carries its own base.
    surface* copy = xs.make_copy();
    // The copy is a surface of its own and is destroyed separately from the offset it was made
    // from.
    keep.surfaces.push_back(copy);
    surface const* copied_base = nullptr;
    ASSERT_TRUE(KRV::spline_const_xs(copy).is_offset(copied_base, distance));
    EXPECT_NE(copied_base, b);
    // The question can be put to a surface that is no spline; a plane answers false.
    EXPECT_FALSE(KRV::spline_const_xs(base).is_offset(b, distance));
}

TEST_F(KrvGeometry, AnalyticFacesRoundTripWithTheirParameterisation) {
    KRV::testing::body_builder b;
    surface* s = KRV::testing::make_sphere_surface(position(0, 0, 0), 2.0);
    // The face covers the whole sphere and is given no loops, so nothing but the surface itself
    // defines its parameters after the round trip.
    FACE* f = b.face(b.shell(b.lump()), s);
    BODY* again = nullptr;
    ASSERT_TRUE(KRV::testing::round_trip(b.body(), again).ok());
    surface const* copy = all<FACE>(again).front()->geometry();
    KRV::surface_const_xs xs(copy);
    EXPECT_EQ(xs.get_type(), KRV::surface_sphere);
    // Compared with the source face and not with a fixed value, so what is tested is that the
    // handedness is kept. The pole below shows the same for the directions of u and v.
    EXPECT_EQ(xs.left_handed_uv(), KRV::surface_const_xs(f->geometry()).left_handed_uv());
    expect_point(at(copy, kPi / 2, 0.0), position(0, 0, 2));
    EXPECT_TRUE(xs.closed_v());
    EXPECT_FALSE(xs.closed_u());
}

namespace {
// Distance in units in the last place, scaled to the larger magnitude (at least 1).
double ulps_apart(double a, double b) {
    // The floor of 1 avoids a division by zero and keeps rounding noise around zero small: 0
    // against 2.2e-16 counts as about 1, not as an enormous relative error. For 4 against 4 +
    // 8.9e-16 the scale is 4 and the result is again about 1.
    double const scale = std::max({1.0, std::fabs(a), std::fabs(b)});
    return std::fabs(a - b) / (scale * std::numeric_limits<double>::epsilon());
}
// The component that is furthest off decides, so one bad coordinate cannot hide behind two good
// ones.
double ulps_apart(vector const& a, vector const& b) {
    return std::max({ulps_apart(a.x(), b.x()), ulps_apart(a.y(), b.y()), ulps_apart(a.z(), b.z())});
}

// The result of one evaluation, kept whole so that two runs can be compared. The array has room
// for two first and three second derivatives. Entries beyond the delivered level keep their
// default, and levels starts at -1, a value that no successful run leaves there.
struct evaluation {
    int levels = -1;
    position p;
    vector d[5];
    unit_vector n;
};

// Compares the stored bytes and not the values, so 0.0 and -0.0 count as different although ==
// calls them equal, and a NaN matches itself when its bits agree.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// evaluate_steps answers the very numbers of the three evaluations and the normal asked
// one by one: a plane's own normal, any other surface's eval_normal.
void expect_steps_as_single_calls(surface const* s, par_pos uv, double h) {
    KRV::surface_const_xs xs(s);
    position p[3], q[3];
    unit_vector n, m;
    // An ASSERT in a helper returns from the helper only. The test that called it goes on with its
    // next point, with the failure on record.
    ASSERT_TRUE(xs.evaluate_steps(uv, h, p[0], p[1], p[2], n));
    // The three points in the order evaluate_steps returns them: uv itself, one step h along u,
    // and one step h along v. For uv = (0.3, 1.1) and h = 1e-4 the second is (0.3001, 1.1).
    par_pos const at[3] = {uv, par_pos(uv.u() + h, uv.v()), par_pos(uv.u(), uv.v() + h)};
    for (int i = 0; i < 3; ++i) ASSERT_EQ(xs.evaluate(at[i], q[i], nullptr, 0, 4), 0);
    m = xs.get_type() == KRV::surface_plane ? KRV::plane_const_xs(s).get_normal() : xs.eval_normal(uv);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(same_bits(p[i].x(), q[i].x()) && same_bits(p[i].y(), q[i].y()) && same_bits(p[i].z(), q[i].z()))
            << "point " << i;
    EXPECT_TRUE(same_bits(n.x(), m.x()) && same_bits(n.y(), m.y()) && same_bits(n.z(), m.z()));
}

evaluation evaluate_at(surface const* s, par_pos uv, int level) {
    evaluation e;
    KRV::surface_const_xs xs(s);
    // Level 0 passes null for the derivatives, so the form that asks for the position alone is
    // covered as well.
    e.levels = xs.evaluate(uv, e.p, level > 0 ? e.d : nullptr, level);
    e.n = xs.eval_normal(uv);
    return e;
}
}  // namespace

// With the hooks disarmed the analytic kinds are evaluated by the engine's formulas
// without the engine's calls; armed, by the engine. Both must agree to a few ulps for
// every kind, parameterisation (swapped, scaled), handedness (hollow, reflected frames)
// and derivative level, at singular points too, also after moves in place and copies.
TEST_F(KrvGeometry, AnalyticSurfacesEvaluateAlikeWithTheHooksArmedOrNot) {
    destroy_on_exit keep;
    // Moves the surface in place and returns the same pointer, so a moved surface can be made
    // inside the table of cases. Ownership does not change.
    auto moved = [](surface* s, KRV::transf const& t) {
        EXPECT_TRUE(ZKI_EUCLIDEAN_TRANSFORM::apply_transform(s, t, 0).ok());
        return s;
    };
    KRV::transf const turn = KRV::rotate_transf(0.7, vector(1, 2, 0.5)) * KRV::translate_transf(vector(5, -1, 2));
    // A reflection reverses orientation, which a turn with a shift does not, so it is the
    // transform that reaches the mirrored frames.
    KRV::transf const mirror = KRV::reflect_transf(vector(1, -0.5, 0.25));
    // A sphere made by the engine's own construction, moved in place by a bake.
    BODY* ball = nullptr;
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_sphere(position(1, 2, 3), 2.5, ball).ok());
    ASSERT_TRUE(ZKI_EUCLIDEAN_TRANSFORM::set_transform(ball, turn, 0).ok());
    ASSERT_TRUE(ZKI_EUCLIDEAN_TRANSFORM::apply_transform(ball, 0).ok());
    FACE* ball_face = ball->lumps().front()->shells().front()->faces().front();
    // Kept by name because the table holds only a copy of it. It is therefore handed to keep here,
    // while the loop hands over the surfaces that are in the table.
    surface* moved_cone = moved(KRV::cone_xs::make(position(), unit_vector(0, 0, 1), vector(1, 0, 0), 1.0, 0.3), turn);
    keep.surfaces.push_back(moved_cone);
    struct surface_case {
        char const* name;
        surface* s;
    };
    std::vector<surface_case> const cases = {
        {"scaled plane", KRV::plane_xs::make(position(1, 2, 3), unit_vector(0, 0.6, 0.8), vector(2.5, 0, 0))},
        {"reflected plane", moved(KRV::plane_xs::make(position(1, 2, 3), unit_vector(0.3, 0.4, 0.5)), mirror)},
        {"moved plane",
         moved(KRV::plane_xs::make(position(-1, 2, 0), unit_vector(0.1, -0.4, 0.5), vector(0, 0, 0.5)), turn)},
        // Axis directions, whose components' squares sum to exactly 1.
        {"axis plane", KRV::plane_xs::make(position(1, 2, 3), unit_vector(0, 0, -1))},
        {"reflected axis plane",
         moved(KRV::plane_xs::make(position(1, 2, 3), unit_vector(0, 1, 0)), KRV::reflect_transf(vector(1, 0, 0)))},
        {"cylinder", KRV::cone_xs::make(position(0, 0, 1), unit_vector(0, 0, 1), vector(2, 0, 0), 1.0, 0.0)},
        {"hollow moved cylinder",
         moved(KRV::cone_xs::make(position(0, 0, 1), unit_vector(0, 1, 1), vector(1.5, 0, 0), 1.0, 0.0, true), turn)},
        {"reflected cylinder",
         moved(KRV::cone_xs::make(position(0, 0, 1), unit_vector(0, 0, 1), vector(2, 0, 0), 1.0, 0.0), mirror)},
        {"expanding cone", KRV::cone_xs::make(position(0, 0, 1), unit_vector(0, 0, 1), vector(2, 0, 0), 1.0, 0.5)},
        {"narrowing hollow cone",
         KRV::cone_xs::make(position(1, 0, 1), unit_vector(1, 0, 0), vector(0, 3, 0), 1.0, -0.4, true)},
        {"sphere", KRV::sphere_xs::make(position(1, 2, 3), 2.0)},
        {"hollow tilted sphere",
         KRV::sphere_xs::make(position(1, 2, 3), 0.5, unit_vector(0, 0.6, 0.8), vector(1, 0, 0), true)},
        {"reflected sphere", moved(KRV::sphere_xs::make(position(-1, 0, 2), 1.5), mirror)},
        {"ring torus", KRV::torus_xs::make(position(0, 0, 0), unit_vector(0, 0, 1), 3.0, 1.0)},
        {"moved hollow torus",
         moved(KRV::torus_xs::make(position(1, 1, 0), unit_vector(1, 0, 1), 2.0, 0.5, vector(), false, true), turn)},
        {"lemon", KRV::torus_xs::make(position(0, 0, 0), unit_vector(0, 0, 1), 1.0, 2.0, vector(), true)},
        {"apple", KRV::torus_xs::make(position(0, 0, 0), unit_vector(0, 0, 1), 1.0, 2.0)},
        {"copy of a moved cone", KRV::surface_const_xs(moved_cone).make_copy()},
        {"baked sphere", ball_face->geometry()},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.s, nullptr);
        // The baked sphere's surface belongs to the ball's face and goes with the ball at the end.
        // Handing it to keep would destroy it twice.
        if (c.s != ball_face->geometry()) keep.surfaces.push_back(c.s);
        par_box r = KRV::surface_const_xs(c.s).param_range();
        // Pulls a wanted parameter into the range on the sides where the range has an end and
        // leaves it alone on the others. On a sphere u = -1.7 becomes the pole at -pi / 2, about
        // -1.571, while on a cylinder it stays -1.7.
        auto clamp = [](KRV::interval const& i, double t) {
            if (i.bounded_below()) t = std::max(t, i.start_pt());
            if (i.bounded_above()) t = std::min(t, i.end_pt());
            return t;
        };
        // Inside, far out, and the ends of bounded ranges (poles, apex, seams).
        std::vector<par_pos> points = {par_pos(clamp(r.u_range(), 0.3), clamp(r.v_range(), 1.1)),
                                       par_pos(clamp(r.u_range(), -1.7), clamp(r.v_range(), 4.0))};
        if (r.u_range().bounded_below()) points.emplace_back(r.u_range().start_pt(), clamp(r.v_range(), 0.5));
        if (r.u_range().bounded_above()) points.emplace_back(r.u_range().end_pt(), clamp(r.v_range(), 2.5));
        // The expanding cone's apex, where the u derivative vanishes.
        if (std::string(c.name) == "expanding cone") {
            par_pos apex;
            // The base radius is 2 at z = 1 and shrinks by tan(0.5), about 0.546, per unit of
            // height downwards. It reaches zero 2 / 0.546 = 3.66 below the base, so the apex lies
            // near z = -2.66.
            ASSERT_TRUE(KRV::surface_const_xs(c.s).param(position(0, 0, 1 - 2 / std::tan(0.5)), apex));
            points.push_back(apex);
        }
        for (par_pos const& uv : points) {
            // Level 3 is one more than the surfaces deliver; the evaluation is expected to stop at
            // 2 and say so in its return value.
            for (int level : {0, 1, 2, 3}) {
                SCOPED_TRACE(::testing::Message() << "(" << uv.u() << ", " << uv.v() << ") level " << level);
                evaluation fast = evaluate_at(c.s, uv, level);
                // Turning on the call log is what arms the hooks, so the same call now takes the
                // other path. It is turned off again at once, or the fast evaluation of the next
                // round would take that path as well.
                KRV::testing::set_call_log_enabled(true);
                evaluation slow = evaluate_at(c.s, uv, level);
                KRV::testing::set_call_log_enabled(false);
                EXPECT_EQ(fast.levels, std::min(level, 2));
                EXPECT_EQ(fast.levels, slow.levels);
                // Subtracting the origin turns the points into vectors, which is what the
                // three-component overload takes.
                EXPECT_LE(ulps_apart(fast.p - position(), slow.p - position()), 4.0);
                // The number of derivatives to compare follows from the level: none for 0, two for
                // 1, and five for 2. Going further would compare defaults.
                for (int k = 0; k < (fast.levels == 2 ? 5 : 2 * fast.levels); ++k)
                    EXPECT_LE(ulps_apart(fast.d[k], slow.d[k]), 4.0) << "derivative " << k;
                // At a singular point there may be no normal to give. The two paths have to agree
                // on that as well, since a zero normal on one side only would be handled
                // differently by callers.
                EXPECT_EQ(fast.n.is_zero(), slow.n.is_zero());
                EXPECT_LE(ulps_apart(vector(fast.n), vector(slow.n)), 4.0);
                // A plane's own normal is the kernel normal everywhere.
                if (KRV::surface_const_xs(c.s).get_type() == KRV::surface_plane) {
                    EXPECT_LE(ulps_apart(vector(KRV::plane_const_xs(c.s).get_normal()), vector(slow.n)), 4.0);
                }
            }
            // The stepped form is checked on both paths, each against single calls made on that
            // same path. This is why exact bits can be asked for here, when the two paths are
            // compared only to within 4 ulps.
            for (bool armed : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "stepped at (" << uv.u() << ", " << uv.v() << ")"
                                                  << (armed ? " armed" : ""));
                KRV::testing::set_call_log_enabled(armed);
                // At the upper end of a bounded range the step goes past it: from a pole at pi / 2
                // the second point has u = pi / 2 + 1e-4. The answers must still match those of
                // single calls.
                expect_steps_as_single_calls(c.s, uv, 1e-4);
                KRV::testing::set_call_log_enabled(false);
            }
        }
    }
    // Done after the loop because the last case uses the surface of the ball's face.
    ZKI_DELETE::delete_all(ball);
}

// A failing evaluation ends the stepped one with false, whichever of the three points it
// hits; a failure due after them leaves it alone.
TEST_F(KrvGeometry, SteppedEvaluationFailsWithAnyOfItsPoints) {
    destroy_on_exit keep;
    keep.surfaces = {KRV::plane_xs::make(position(1, 2, 3), unit_vector(0, 0.6, 0.8)),
                     KRV::cone_xs::make(position(0, 0, 1), unit_vector(0, 0, 1), vector(2, 0, 0), 1.0, 0.0),
                     KRV::sphere_xs::make(position(1, 2, 3), 2.0)};
    for (surface* s : keep.surfaces) {
        ASSERT_NE(s, nullptr);
        // Calls 1 to 3 hit the point itself, the step in u and the step in v. The fourth lies
        // beyond what one stepped evaluation uses, so that round must succeed.
        for (int call = 1; call <= 4; ++call) {
            SCOPED_TRACE(::testing::Message() << s->type_name() << ", failing call " << call);
            KRV::testing::inject_failure(KRV::testing::points::evaluate_minus_one, call);
            position p, pu, pv;
            unit_vector n;
            EXPECT_EQ(KRV::surface_const_xs(s).evaluate_steps(par_pos(0.3, 0.4), 1e-4, p, pu, pv, n), call > 3);
            // In the fourth round the injected failure has not been used up. Left armed, it would
            // strike an evaluation of a later round and spoil its count.
            KRV::testing::clear_faults();
        }
    }
}
