// Affine transforms of kernel curves (in place and as new curves) and the B-spline
// copies, conics, knot multiplicities and transforms the library's curves use.
#include "geometry_fixture.h"

#include <cmath>

#include "krv/bspline.h"
#include "krv/curve_transform.h"

using KRV::position;
using KRV::vector;

namespace {
// x' = x + y, z' = 2 z.
KRV::transf Shear() {
    // The rows are the images of the axes, so y goes to (1, 1, 0) and leans into x while z is
    // doubled. The translation then lifts the result by 1 in z, after the doubling.
    return KRV::transf(KRV::matrix(vector(1, 0, 0), vector(1, 1, 0), vector(0, 0, 2)), vector(0, 0, 1), 1.0, false,
                       false, true);
}
// The same map written out by hand, as a check independent of the transform class: (1, 1, 1) goes
// to (2, 1, 3).
position Sheared(position const& p) { return position(p.x() + p.y(), p.y(), 2 * p.z() + 1); }
position At(curve const* c, double t) {
    position p;
    KRV::curve_const_xs(c).evaluate(t, p);
    return p;
}
}  // namespace

TEST_F(KrvGeometry, ShearedCurvesKeepTheirKindAndMapEveryPoint) {
    ellipse* arc = KRV::ellipse_xs::make(position(0, 0, 1), KRV::unit_vector(0, 0, 1), vector(2, 0, 0), 0.5);
    // The midpoint and the length of the range are used below, so both curves need finite ranges;
    // an unlimited straight has an infinite one.
    ASSERT_TRUE(KRV::curve_xs(arc).limit(KRV::interval(0.5, 2.5)).ok());
    straight* line = KRV::straight_xs::make(position(0, 1, 0), KRV::unit_vector(1, 0, 0));
    ASSERT_TRUE(KRV::curve_xs(line).limit(KRV::interval(1.0, 3.0)).ok());
    for (curve* c : std::initializer_list<curve*>{arc, line}) {
        KRV::interval before = KRV::curve_const_xs(c).param_range();
        curve* moved = nullptr;
        ASSERT_TRUE(ZKI_MAKE_CURVE::transform(c, Shear(), moved).ok());
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved->type(), c->type());
        KRV::interval after = KRV::curve_const_xs(moved).param_range();
        // The ends and the midpoint of the range land where the transform sends them.
        for (double f : {0.0, 0.5, 1.0}) {
            // Points are compared at equal fractions of the two ranges, not at equal parameters.
            // The shear takes the ellipse's axes to (2, 0, 0) and (1, 1, 0), which are no longer
            // perpendicular, so the new ellipse may start its parameter elsewhere.
            position image = Sheared(At(c, before.start_pt() + f * before.length()));
            EXPECT_TRUE(KRV::same_point(At(moved, after.start_pt() + f * after.length()), image, 1e-9))
                << c->type_name() << " at " << f;
        }
        // The in-place transform has to come after the loop above, which still evaluates c as the
        // untransformed source.
        KRV::curve_xs xs(c);
        xs *= Shear();
        EXPECT_EQ(KRV::curve_const_xs(c).param_range(), after) << "in place gives the same curve";
        EXPECT_TRUE(KRV::same_point(At(c, after.mid_pt()), At(moved, after.mid_pt()), 1e-12));
        KRV::curve_xs::destroy(moved);
    }
    curve* none = nullptr;
    EXPECT_EQ(ZKI_MAKE_CURVE::transform(nullptr, Shear(), none).error_number(), KRV::err::null_argument);
    // A zero third row flattens space onto z = 0. Such a matrix has no inverse, and the call must
    // refuse it without producing a curve.
    KRV::transf flat(KRV::matrix(vector(1, 0, 0), vector(0, 1, 0), vector(0, 0, 0)), vector(), 1.0, false, false,
                     true);
    EXPECT_EQ(ZKI_MAKE_CURVE::transform(arc, flat, none).error_number(), KRV::err::bad_argument);
    EXPECT_EQ(none, nullptr);
    KRV::curve_xs::destroy(arc);
    KRV::curve_xs::destroy(line);
}

TEST_F(KrvGeometry, BsplineCopiesConicsAndTransforms) {
    position const points[3] = {position(1, 0, 0), position(1, 1, 0), position(0, 1, 0)};
    // Six knots are three points plus degree two plus one. The threefold end knots make the curve
    // start and end on its outer control points.
    double const knots[6] = {0, 0, 0, 1, 1, 1};
    bs3_curve_def* arch = KRV::bs3_curve_xs::make(2, false, 3, points, nullptr, 6, knots);
    ASSERT_NE(arch, nullptr);
    EXPECT_EQ(KRV::bs3_curve_const_xs(arch).knot_multiplicity(1.0), 3);
    EXPECT_EQ(KRV::bs3_curve_const_xs(arch).knot_multiplicity(0.5), 0);
    bs3_curve_def* copy = KRV::bs3_curve_const_xs(arch).make_copy();
    KRV::bs3_curve_xs moved(arch);
    // The wrapper works on arch itself, so the evaluation of arch below sees the move.
    moved *= KRV::translate_transf(vector(0, 0, 3));
    position p, q;
    KRV::bs3_curve_const_xs(arch).evaluate(0.5, p);
    KRV::bs3_curve_const_xs(copy).evaluate(0.5, q);
    // At 0.5 the weights of the three points are 1/4, 1/2 and 1/4, so x = 0.25 + 0.5 = 0.75 and y
    // = 0.5 + 0.25 = 0.75. The translation adds the 3 in z.
    EXPECT_TRUE(KRV::same_point(p, position(0.75, 0.75, 3)));
    EXPECT_TRUE(KRV::same_point(q, position(0.75, 0.75, 0))) << "the copy shares nothing";
    KRV::bs3_curve_xs::destroy(arch);
    KRV::bs3_curve_xs::destroy(copy);

    bs3_curve_def* conic = nullptr;
    // The middle weight for a circular arc is the cosine of half its angle, here cos 45 degrees.
    // With it the midpoint is 0.6036 / 0.8536 = 0.7071 in x and y, at distance 1 from the origin.
    ASSERT_TRUE(KRV::bs3_curve_xs::make_conic(points[0], points[1], points[2], std::sqrt(0.5), conic).ok());
    KRV::bs3_curve_const_xs(conic).evaluate(0.5, p);
    EXPECT_TRUE(KRV::same_point(p, position(std::sqrt(0.5), std::sqrt(0.5), 0))) << "a quarter circle";
    EXPECT_TRUE(KRV::bs3_curve_const_xs(conic).rational());
    KRV::bs3_curve_xs::destroy(conic);
    EXPECT_EQ(KRV::bs3_curve_xs::make_conic(points[0], points[1], points[2], 0.0, conic).error_number(),
              KRV::err::bad_argument);
    EXPECT_EQ(conic, nullptr);
}
