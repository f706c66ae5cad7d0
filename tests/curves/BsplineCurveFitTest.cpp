// B-spline fitting through points: the fit passes through every point at every degree,
// degree 1 answers the points themselves, and the outputs always describe one curve.
#include "CurvesFixture.h"

#include <gvxkrv/KRVBsplineCurveFitUtil.h>

#include <krv/bspline.h>
#include <krv/errors.h>
#include <krv/curve_fit.h>
#include <krv/geometry.h>

#include <cmath>

namespace {

using GVX::KRVBsplineCurveFitUtil;
using GVX::Position;

// Checks the fitting utility by rebuilding a kernel curve from its poles and knots and measuring
// how far the input points lie from it. Wavy supplies the points and FarthestPoint does the
// measuring. Other tests fill the outputs with stale values first, to show that a successful fit
// replaces them and a failed one leaves them alone. The last test drives the kernel fitter
// directly and reads its error numbers.
class BsplineCurveFitTest : public CurvesTest {};

// Points along a space curve that turns and climbs, uneven steps.
std::vector<Position> Wavy(int n) {
    std::vector<Position> points;
    for (int i = 0; i < n; ++i) {
        // The steps are uneven, about 1.30 and then 0.63, but s keeps growing because the sine
        // term's slope stays within 0.3 * 1.7 = 0.51, below 1. No two points coincide.
        double const s = i + 0.3 * std::sin(1.7 * i);
        points.emplace_back(s, std::sin(0.7 * s) * 3.0, 0.1 * s * s);
    }
    return points;
}

// The largest distance from a point to the curve the outputs describe.
double FarthestPoint(std::vector<Position> const& points, int degree, std::vector<Position> const& poles,
                     std::vector<double> const& knots) {
    std::vector<KRV::position> kp;
    for (Position const& p : poles) kp.emplace_back(p.X(), p.Y(), p.Z());
    bs3_curve_def* bs = KRV::bs3_curve_xs::make(degree, false, static_cast<int>(kp.size()), kp.data(), nullptr,
                                                static_cast<int>(knots.size()), knots.data());
    // A huge distance stands for failure, so the caller's bound rejects poles and knots that make
    // no curve.
    if (!bs) return 1e300;
    curve* c = KRV::intcurve_xs::make(bs);
    // The spline can go at once: the curve made from it is still used below.
    KRV::bs3_curve_xs::destroy(bs);
    double worst = 0.0;
    for (Position const& p : points) {
        KRV::position foot;
        KRV::position const at(p.X(), p.Y(), p.Z());
        // A point with no foot on the curve sets the same huge value, and the max for later points
        // cannot lower it.
        if (!KRV::curve_const_xs(c).point_perp(at, foot)) worst = 1e300;
        else worst = std::max(worst, std::sqrt((foot - at).len_sq()));
    }
    KRV::curve_xs::destroy(c);
    return worst;
}

TEST_F(BsplineCurveFitTest, FitsPassThroughEveryPointAtEveryDegree) {
    for (int count : {4, 5, 9, 20, 50}) {
        for (int degree : {1, 2, 3, 5}) {
            SCOPED_TRACE("points " + std::to_string(count) + " degree " + std::to_string(degree));
            std::vector<Position> const points = Wavy(count);
            std::vector<Position> poles;
            std::vector<double> knots;
            std::vector<double> weights;
            // Starts as true, so the false expected below must come from the fit.
            bool closed = true;
            ASSERT_TRUE(KRVBsplineCurveFitUtil::Fit(points, degree, poles, knots, weights, closed));
            // The degree is cut to what the points allow: 4 points at degree 5 give min(5, 3) = 3,
            // and so 4 + 3 + 1 = 8 knots.
            int const made = std::min(degree, count - 1);
            EXPECT_EQ(poles.size(), points.size());
            EXPECT_EQ(knots.size(), points.size() + made + 1);
            EXPECT_TRUE(weights.empty()) << "a non-rational fit has no weights";
            EXPECT_FALSE(closed);
            EXPECT_LT(FarthestPoint(points, made, poles, knots), 1e-7);
            EXPECT_TRUE(SamePoint({poles.front().X(), poles.front().Y(), poles.front().Z()},
                                  {points.front().X(), points.front().Y(), points.front().Z()}));
            EXPECT_TRUE(SamePoint({poles.back().X(), poles.back().Y(), poles.back().Z()},
                                  {points.back().X(), points.back().Y(), points.back().Z()}));
            if (degree == 1) {
                for (std::size_t i = 0; i < points.size(); ++i) {
                    // The zero tolerance asks for the exact input points, not just close ones.
                    EXPECT_TRUE(SamePoint({poles[i].X(), poles[i].Y(), poles[i].Z()},
                                          {points[i].X(), points[i].Y(), points[i].Z()}, 0.0))
                        << "degree 1 answers the points as control points, point " << i;
                }
            }
        }
    }
}

TEST_F(BsplineCurveFitTest, OutputsAreReplacedAndAClosedListGivesAClosedCurve) {
    // The last point repeats the first, which is what makes the fit report a closed curve.
    std::vector<Position> square = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}};
    std::vector<Position> poles = {{9, 9, 9}, {8, 8, 8}};
    std::vector<double> knots(20, 7.0);
    std::vector<double> weights = {0.5, 0.5, 0.5};
    bool closed = false;
    ASSERT_TRUE(KRVBsplineCurveFitUtil::Fit(square, 3, poles, knots, weights, closed));
    EXPECT_EQ(poles.size(), 5u) << "old control points are not kept";
    // 5 poles at degree 3 need 5 + 3 + 1 = 9 knots, so none of the 20 stale ones may remain.
    EXPECT_EQ(knots.size(), 9u);
    EXPECT_EQ(knots.front(), 0.0);
    EXPECT_EQ(knots.back(), 1.0);
    EXPECT_TRUE(weights.empty()) << "stale weights are dropped";
    EXPECT_TRUE(closed);
    EXPECT_LT(FarthestPoint(square, 3, poles, knots), 1e-7);
}

TEST_F(BsplineCurveFitTest, FailedFitsTouchNoOutput) {
    struct Case {
        char const* what;
        std::vector<Position> points;
        int degree;
    };
    // The repeated point has three entries but one distinct position, so counting entries alone
    // would not reject it.
    std::vector<Case> const cases = {
        {"no points", {}, 3},
        {"one point", {{1, 2, 3}}, 1},
        {"one point repeated", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, 2},
        {"degree 0", {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Recognisable values go into each output; a fit that cleared or wrote them before failing
        // would show below.
        std::vector<Position> poles = {{9, 9, 9}};
        std::vector<double> knots = {7.0};
        std::vector<double> weights = {0.5};
        bool closed = true;
        EXPECT_FALSE(KRVBsplineCurveFitUtil::Fit(c.points, c.degree, poles, knots, weights, closed));
        EXPECT_EQ(poles.size(), 1u);
        EXPECT_EQ(knots, std::vector<double>{7.0});
        EXPECT_EQ(weights, std::vector<double>{0.5});
        EXPECT_TRUE(closed);
    }
}

TEST_F(BsplineCurveFitTest, KernelFitCountsRepeatedPointsOnceAndReportsItsFailures) {
    KRV::position const pts[5] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}};
    ZKI_BS3_CURVE_FIT fit;
    fit.set_degree(1);
    fit.set_point_array(5, pts);
    EXPECT_TRUE(fit.fit().ok());
    bs3_curve_def* bs = nullptr;
    fit.get_bs3_curve(bs);
    ASSERT_NE(bs, nullptr);
    // Five points with one repeated neighbour leave four distinct ones, and degree 1 gives one
    // control point for each.
    EXPECT_EQ(KRV::bs3_curve_const_xs(bs).num_control_points(), 4);
    EXPECT_EQ(KRV::bs3_curve_const_xs(bs).degree(), 1);
    KRV::bs3_curve_xs::destroy(bs);

    fit.set_degree(0);
    EXPECT_EQ(fit.fit().error_number(), KRV::err::bad_argument);
    // bs still holds the destroyed curve's address, so null here also shows that the getter writes
    // its argument on failure.
    fit.get_bs3_curve(bs);
    EXPECT_EQ(bs, nullptr) << "a failed fit drops the earlier result";
    // The degree is valid again, leaving the single point as the cause of the failure and of its
    // different error number.
    fit.set_degree(2);
    fit.set_point_array(1, pts);
    EXPECT_EQ(fit.fit().error_number(), KRV::err::bad_geometry);
}

}  // namespace
