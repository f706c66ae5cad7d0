/*
 * Checks the small value types used by the geometry code: transforms, matrices, intervals, boxes,
 * parameter boxes and vectors. Each test builds its values from literals and shares no state with
 * the others, so they can run in any order. Where many combinations matter, a table of cases is
 * walked in a loop and a label or the ends are printed with a failure. Exact comparisons mark
 * results that must come through without rounding, and tolerances mark those that are computed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "krv/values.h"

using namespace KRV;

namespace {

// The tolerance is absolute and applies to each coordinate by itself. It absorbs the rounding of a
// rotation, where the cosine of a quarter turn comes out near 6e-17 instead of 0.
void expect_point(position const& p, double x, double y, double z) {
    EXPECT_NEAR(p.x(), x, 1e-12);
    EXPECT_NEAR(p.y(), y, 1e-12);
    EXPECT_NEAR(p.z(), z, 1e-12);
}

// Takes the nine numbers in reading order, so a call looks like the written matrix and each group
// of three becomes one row.
matrix rows(double a, double b, double c, double d, double e, double f, double g, double h, double i) {
    return matrix(vector(a, b, c), vector(d, e, f), vector(g, h, i));
}

}  // namespace

// The identity answer comes from the affine part, the translation and the scale, and not from the
// three flags: the second case sets them all and is still an identity. The comparison has no
// tolerance either, since a shift of 1e-9 or a scale of 1 + 1e-15 is enough to lose it.
TEST(KrvValues, TransfIdentityFlagFollowsTheParts) {
    struct Case {
        char const* what;
        matrix affine;
        vector translation;
        double scaling;
        bool rotate, reflect, shear;
        bool identity;
    } const cases[] = {
        {"identity parts", matrix(), vector(), 1.0, false, false, false, true},
        {"identity parts, flags set", matrix(), vector(), 1.0, true, true, true, true},
        {"translated", matrix(), vector(0, 0, 1e-9), 1.0, false, false, false, false},
        {"scaled", matrix(), vector(), 2.0, false, false, false, false},
        {"scale near one", matrix(), vector(), 1.0 + 1e-15, false, false, false, false},
        {"rotated", rows(0, 1, 0, -1, 0, 0, 0, 0, 1), vector(), 1.0, true, false, false, false},
        {"sheared", rows(1, 0.5, 0, 0, 1, 0, 0, 0, 1), vector(), 1.0, false, false, true, false},
    };
    for (Case const& c : cases) {
        transf t(c.affine, c.translation, c.scaling, c.rotate, c.reflect, c.shear);
        EXPECT_EQ(t.identity(), c.identity) << c.what;
        transf copy(t);  // the copy keeps every part
        EXPECT_EQ(copy.identity(), c.identity) << c.what;
        EXPECT_EQ(copy.rotate(), c.rotate) << c.what;
        EXPECT_EQ(copy.reflect(), c.reflect) << c.what;
        EXPECT_EQ(copy.shear(), c.shear) << c.what;
        EXPECT_EQ(copy.scaling(), c.scaling) << c.what;
        // A tolerance of 0.0 asks for rows that are equal to the last bit, so the copy may not
        // recompute or normalise them.
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(same_vector(copy.affine().row(i), c.affine.row(i), 0.0)) << c.what << " row " << i;
    }
    EXPECT_TRUE(transf().identity());
    EXPECT_TRUE(scale_transf(1.0).identity());
    EXPECT_FALSE(scale_transf(2.0).identity());
}

TEST(KrvValues, MatrixRowsStayRows) {
    // The last entry is 10 because 9 would make the matrix singular. Expanding along the first row
    // gives 1*(50-48) - 2*(40-42) + 3*(32-35) = 2 + 4 - 9 = -3.
    matrix m = rows(1, 2, 3, 4, 5, 6, 7, 8, 10);
    EXPECT_EQ(m.row(1).x(), 4);
    EXPECT_EQ(m.row(1).z(), 6);
    EXPECT_EQ(m.column(0).z(), 7);
    EXPECT_EQ(m.element(2, 2), 10);
    EXPECT_NEAR(m.determinant(), -3.0, 1e-12);
    bool ok = false;
    matrix product = m * m.inverse(&ok);
    EXPECT_TRUE(ok);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(product.element(i, j), i == j ? 1.0 : 0.0, 1e-12);
    // The second row is twice the first, so no inverse exists. The flag is still true from the
    // call above, which means the failing call has to write false itself.
    rows(1, 2, 3, 2, 4, 6, 0, 0, 1).inverse(&ok);
    EXPECT_FALSE(ok);
}

TEST(KrvValues, TransformsActOnPointsAndCompose) {
    // Points stand on the left of the transform as row vectors. A quarter turn about +z therefore
    // takes the x axis to the y axis.
    transf quarter = rotate_transf(std::numbers::pi / 2, vector(0, 0, 1));
    EXPECT_TRUE(quarter.rotate());
    expect_point(position(1, 0, 0) * quarter, 0, 1, 0);

    transf move = translate_transf(vector(1, 2, 3));
    transf grow = scale_transf(2.0);
    // Applied left to right: first scale, then move.
    expect_point(position(1, 1, 1) * (grow * move), 3, 4, 5);
    // In this order the shift is scaled as well: (1+1)*2 = 4, (1+2)*2 = 6 and (1+3)*2 = 8. The
    // other order gives 1*2+1 = 3 for x.
    expect_point(position(1, 1, 1) * (move * grow), 4, 6, 8);
    // Vectors ignore the translation.
    vector v = vector(1, 0, 0) * (grow * move);
    // Only the scale acts, so x is 2. With the shift it would be 3, and y would be 2 instead of 0.
    EXPECT_DOUBLE_EQ(v.x(), 2.0);
    EXPECT_DOUBLE_EQ(v.y(), 0.0);

    // Rotation, scale and shift are combined so that the inverse has to undo all three in reverse
    // order to bring the point back.
    transf all = quarter * grow * move;
    bool ok = false;
    transf back = all.inverse(&ok);
    ASSERT_TRUE(ok);
    expect_point(position(0.3, -2, 7) * all * back, 0.3, -2, 7);

    // The normal has length 2 on purpose: z goes from 3 to exactly -3, so the length of the normal
    // must not enter the result.
    transf mirror = reflect_transf(vector(0, 0, 2));
    EXPECT_TRUE(mirror.reflect());
    expect_point(position(1, 2, 3) * mirror, 1, 2, -3);
    // Two reflections restore the handedness, so the flag has to cancel in a product instead of
    // being carried along.
    EXPECT_FALSE((mirror * mirror).reflect());

    // The arguments are the origin, the x axis and the y axis of the frame. Local (1, 0, 0) lands
    // at origin plus x axis, (1, 1, 0), and the z axis follows as x cross y, here (0, 0, 1).
    transf frame = coordinate_transf(position(1, 0, 0), unit_vector(0, 1, 0), unit_vector(-1, 0, 0));
    expect_point(position(1, 0, 0) * frame, 1, 1, 0);
    expect_point(position(0, 0, 1) * frame, 1, 0, 1);
}

TEST(KrvValues, IntervalKinds) {
    double const inf = std::numeric_limits<double>::infinity();
    struct Case {
        char const* what;
        interval range;
        // Kept as an integer so that the table can also hold 7, a value outside the named kinds.
        int type;
        bool finite, below, above, empty;
        // A reversed finite range has a signed length, 1 - 2 = -1, while the default and the
        // unknown kind report 0 and a range with an open side reports infinity.
        double length;
        bool contains_zero;
    } const cases[] = {
        {"default", interval(), 0, false, false, false, true, 0.0, false},
        {"finite", interval(-1.0, 2.0), 1, true, true, true, false, 3.0, true},
        {"finite reversed", interval(2.0, 1.0), 1, true, true, true, true, -1.0, false},
        {"start only", interval(interval_finite_below, 1.0), 2, false, true, false, false, inf, false},
        {"end only", interval(interval_finite_above, 1.0), 3, false, false, true, false, inf, true},
        {"unbounded", interval(interval_infinite), 4, false, false, false, false, inf, true},
        {"type 7", interval(static_cast<interval_type>(7), 1.0, 2.0), 7, false, false, false, true, 0.0, false},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(static_cast<int>(c.range.type()), c.type) << c.what;
        EXPECT_EQ(c.range.finite(), c.finite) << c.what;
        EXPECT_EQ(c.range.bounded_below(), c.below) << c.what;
        EXPECT_EQ(c.range.bounded_above(), c.above) << c.what;
        EXPECT_EQ(c.range.empty(), c.empty) << c.what;
        EXPECT_EQ(c.range.length(), c.length) << c.what;
        EXPECT_EQ(c.range.contains(0.0), c.contains_zero) << c.what;
    }
    // An unknown type keeps both ends for whoever converts it.
    interval seven(static_cast<interval_type>(7), 1.0, 2.0);
    EXPECT_EQ(seven.start_pt(), 1.0);
    EXPECT_EQ(seven.end_pt(), 2.0);
}

TEST(KrvValues, IntervalNegateAndEquality) {
    interval r(1.0, 3.0);
    // The ends change places as well as sign. Changing the signs alone would turn 1..3 into the
    // reversed range -1..-3.
    r.negate();
    EXPECT_EQ(r.start_pt(), -3.0);
    EXPECT_EQ(r.end_pt(), -1.0);
    EXPECT_EQ(r, -interval(1.0, 3.0));
    EXPECT_EQ(-(-interval(1.0, 3.0)), interval(1.0, 3.0));

    interval below(interval_finite_below, 2.0);
    // Everything from 2 upwards becomes everything up to -2, so the kind flips together with the
    // value.
    interval negated = -below;
    EXPECT_EQ(negated.type(), interval_finite_above);
    EXPECT_EQ(negated.end_pt(), -2.0);
    EXPECT_TRUE(negated.contains(-5.0));
    EXPECT_FALSE(negated.contains(0.0));

    EXPECT_EQ(interval(0.0, 1.0), interval(0.0, 1.0 + 1e-9));  // within resolution
    EXPECT_NE(interval(0.0, 1.0), interval(0.0, 1.001));
    // Both carry the numbers 0 and 1, but a different kind is enough to make them unequal.
    EXPECT_NE(interval(0.0, 1.0), interval(interval_finite_below, 0.0, 1.0));
    // Ends a kind does not carry do not count.
    EXPECT_EQ(interval(interval_infinite, 0.0, 1.0), interval(interval_infinite, 5.0, 6.0));
    EXPECT_EQ(interval(interval_finite_below, 2.0, 1.0), interval(interval_finite_below, 2.0, 9.0));

    interval grown(1.0, 2.0);
    // Growing yields one covering range: 1..2 becomes 1..5, and adding -1..0 gives -1..5 with the
    // gap between 0 and 1 filled.
    grown |= 5.0;
    grown |= interval(-1.0, 0.0);
    EXPECT_EQ(grown, interval(-1.0, 5.0));
    // The added range has no lower limit, so the result loses its own, while the larger upper end,
    // 5, stays.
    grown |= interval(interval_finite_above, 0.0);
    EXPECT_EQ(grown.type(), interval_finite_above);
    EXPECT_EQ(grown.end_pt(), 5.0);
}

TEST(KrvValues, BoxesAndParameterBoxes) {
    box b;
    EXPECT_TRUE(b.empty());
    // An empty box reports the reversed ends 1 and 0. They must not mix with the first point
    // added, or the low z below would be less than 3.
    EXPECT_EQ(b.x_range().start_pt(), 1.0);
    EXPECT_EQ(b.x_range().end_pt(), 0.0);
    EXPECT_EQ(b.diameter_sq(), 0.0);
    b |= position(1, 2, 3);
    b |= position(-1, 0, 5);
    EXPECT_FALSE(b.empty());
    expect_point(b.low(), -1, 0, 3);
    expect_point(b.high(), 1, 2, 5);
    EXPECT_DOUBLE_EQ(b.diameter_sq(), 12.0);
    b |= box();  // an empty box adds nothing
    expect_point(b.high(), 1, 2, 5);

    // One empty direction, u or v, makes the whole parameter box empty.
    EXPECT_TRUE(par_box().empty());
    EXPECT_FALSE(par_box(interval(0, 1), interval(0, 2)).empty());
    EXPECT_TRUE(par_box(interval(1, 0), interval(0, 2)).empty());
    EXPECT_TRUE(par_box(interval(0, 1), interval(3, 2)).empty());
    EXPECT_FALSE(par_box(interval(interval_infinite), interval(0, 2)).empty());
}

TEST(KrvValues, ContainmentAndSingleValues) {
    struct Case {
        interval outer, inner;
        bool holds;
    };
    Case const cases[] = {
        {interval(0, 10), interval(2, 3), true},
        {interval(0, 10), interval(0, 10 + 1e-9), true},  // within resolution
        {interval(0, 10), interval(-1, 3), false},
        {interval(0, 10), interval(2, 11), false},
        {interval(interval_infinite), interval(-1e9, 1e9), true},
        {interval(interval_finite_below, 0.0), interval(interval_finite_below, 1.0), true},
        {interval(0, 10), interval(interval_finite_below, 1.0), false},
        {interval(0, 10), interval(3, 2), true},  // empty inner
        {interval(), interval(1, 2), false},
    };
    for (Case const& c : cases) EXPECT_EQ(c.outer >> c.inner, c.holds) << c.inner.start_pt() << " " << c.inner.end_pt();
    // Both directions have to hold. The second check fails on v alone, because 7 lies past 6.3.
    par_box unlimited(interval(interval_infinite), interval(0, 6.3));
    EXPECT_TRUE(unlimited >> par_box(interval(-5, 5), interval(1, 2)));
    EXPECT_FALSE(unlimited >> par_box(interval(-5, 5), interval(1, 7)));

    EXPECT_TRUE(interval(2, 2).scalar());
    EXPECT_TRUE(interval(2, 2 + 1e-9).scalar());
    EXPECT_FALSE(interval(2, 2.1).scalar());
    EXPECT_FALSE(interval(interval_finite_below, 2.0).scalar());
}

TEST(KrvValues, ParameterTransformReversesU) {
    double u0 = 0.5, u1 = 2.0;
    // Scales u by -1 and then shifts it by u0 + u1 = 2.5, which maps 0.5..2 onto itself in
    // reverse: 0.5 goes to 2, and 0.75 goes to 1.75.
    par_transf flip(-1.0, 1.0, u0 + u1, 0.0);
    EXPECT_FALSE(flip.identity());
    par_pos p = par_pos(0.75, 3.0) * flip;
    EXPECT_DOUBLE_EQ(p.u(), u0 + u1 - 0.75);
    EXPECT_DOUBLE_EQ(p.v(), 3.0);
    EXPECT_TRUE(par_transf().identity());
}

TEST(KrvValues, VectorHelpers) {
    unit_vector u = normalise(vector(3, 0, 4));
    EXPECT_DOUBLE_EQ(u.len(), 1.0);
    EXPECT_DOUBLE_EQ(u.x(), 0.6);
    // A zero vector has no direction and comes back as exact zero, not as the result of a division
    // by zero.
    EXPECT_TRUE(normalise(vector()).is_zero(0.0));
    // Between two vectors % is the dot product, 4 + 10 + 18 = 32, and * is the cross product.
    EXPECT_DOUBLE_EQ(vector(1, 2, 3) % vector(4, 5, 6), 32.0);
    EXPECT_TRUE(same_vector(vector(1, 0, 0) * vector(0, 1, 0), vector(0, 0, 1)));
    for (vector v : {vector(1, 0, 0), vector(0, 3, 0), vector(1, 1, 1), vector(0, 0, -2)})
        EXPECT_NEAR(dot(v.orthogonal(), v), 0.0, 1e-12);
    // The plain test accepts the same direction only, the anti test the opposite one, and the bi
    // test either. A zero vector has no direction and fails even the last.
    EXPECT_TRUE(parallel(vector(1, 1, 0), vector(2, 2, 0)));
    EXPECT_FALSE(parallel(vector(1, 1, 0), vector(-2, -2, 0)));
    EXPECT_TRUE(antiparallel(vector(1, 1, 0), vector(-2, -2, 0)));
    EXPECT_TRUE(biparallel(vector(1, 1, 0), vector(-2, -2, 0)));
    EXPECT_FALSE(biparallel(vector(), vector(1, 0, 0)));
    EXPECT_TRUE(perpendicular(vector(1, 0, 0), vector(0, 0, 5)));
    vector d = position(1, 2, 3) - position(0, 2, 5);
    EXPECT_DOUBLE_EQ(d.x(), 1.0);
    EXPECT_DOUBLE_EQ(d.z(), -2.0);
    EXPECT_TRUE(same_point(position(0, 0, 0), position(0, 0, 1e-7)));
    EXPECT_FALSE(same_point(position(0, 0, 0), position(0, 0, 1e-5)));
}
