// Fixture of the curve tests and its helpers.
#include "CurvesFixture.h"

#include <cmath>
#include <stdexcept>

#include <gvx/Assert.h>
#include <gvx/Exception.h>
#include <gvx/Matrix.h>
#include <gvx/Transf.h>
#include <gvxkrv/GVXNurbsCurve.h>
#include <krv/bspline.h>
#include <krv/geometry.h>
#include <krv/modeler.h>
#include <krv/testing.h>

// The kernel is started and its testing state reset before the live count is read, so
// m_liveEntities holds the baseline from just before the test body. Reports are zeroed too, which
// lets a test compare ReportCount() with an exact number.
void CurvesTest::SetUp() {
    ASSERT_TRUE(ZKI_MODELER::start().ok());
    KRV::testing::reset();
    GVX::AssertOption::SetAssertEnabled(true);
    GVX::AssertOption::ResetReports();
    m_liveEntities = KRV::testing::live_entity_count();
}

void CurvesTest::TearDown() {
    // The count is taken before the reset, so it shows what the test body left. Locals of the test
    // are already gone here, while anything it allocated and did not release still counts.
    EXPECT_EQ(KRV::testing::live_entity_count(), m_liveEntities) << "kernel geometry left behind";
    KRV::testing::reset();
}

std::vector<GVX::GVXPoint> PlanePoints(std::vector<std::pair<double, double>> const& xy) {
    std::vector<GVX::GVXPoint> points;
    for (auto const& [x, y] : xy) points.emplace_back(x, y, 0.0);
    return points;
}

GVX::Matrix3d Translation(double x, double y, double z) {
    return GVX::Matrix3d(GVX::Transf::MakeTranslation(GVX::Vector(x, y, z)));
}

// Turns (x, y) into (-y, x), so (1, 0, 0) becomes (0, 1, 0).
GVX::Matrix3d QuarterTurnZ() { return GVX::Matrix3d(GVX::Transf::MakeRotation(GVX::Vector(0, 0, 1), M_PI / 2)); }

namespace {
template <class V>
::testing::AssertionResult Same(V const& a, V const& b, double tol) {
    // Euclidean distance between a and b. A NaN coordinate makes d NaN, the comparison below false
    // and the result a failure.
    double d = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    if (d <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") differs from (" << b.x
                                         << ", " << b.y << ", " << b.z << ") by " << d;
}
}  // namespace

::testing::AssertionResult SamePoint(GVX::GVXPoint const& a, GVX::GVXPoint const& b, double tol) {
    return Same(a, b, tol);
}
::testing::AssertionResult SameVector(GVX::GVXVector const& a, GVX::GVXVector const& b, double tol) {
    return Same(a, b, tol);
}

::testing::AssertionResult ThrowsOutOfRange(std::function<void()> const& call) {
    try {
        call();
    } catch (std::out_of_range const& e) {
        // The text is compared as well as the type, so an out_of_range raised elsewhere with
        // another message does not pass.
        if (std::string(e.what()) == "invalid vector subscript") return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "std::out_of_range with text \"" << e.what() << "\"";
    } catch (...) {
        return ::testing::AssertionFailure() << "another exception";
    }
    return ::testing::AssertionFailure() << "nothing thrown";
}

::testing::AssertionResult ThrowsGeneral(std::function<void()> const& call, std::string const& text) {
    try {
        call();
    } catch (GVX::GeneralException const& e) {
        if (e.Text().Str() == text) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "GeneralException with text \"" << e.Text().Str() << "\"";
    } catch (...) {
        return ::testing::AssertionFailure() << "another exception";
    }
    return ::testing::AssertionFailure() << "nothing thrown";
}

GVX::Matrix3d ShearXY() {
    // The arguments are the images of the three axes: y goes to (1, 1, 0), so the point (2, 3, 0)
    // goes to (5, 3, 0).
    GVX::Matrix affine(GVX::Vector(1, 0, 0), GVX::Vector(1, 1, 0), GVX::Vector(0, 0, 1));
    return GVX::Matrix3d(GVX::Transf(affine, GVX::Vector(0, 0, 0), 1.0, false, false, true));
}

Range RangeOf(GVX::GVXCurve const& c) {
    Range r;
    c.ParameterRange(r.t0, r.t1);
    return r;
}

// Three poles of degree 2 need 3 + 2 + 1 = 6 knots. Each end knot is repeated three times, so the
// curve starts and ends on its outer poles; at t = 0.5 it passes (1, 1, 0).
GVX::GVXNurbsCurve Arch() { return GVX::GVXNurbsCurve(2, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, {}, {0, 0, 0, 1, 1, 1}); }

curve* KernelCubicArch() {
    // Poles at x = 0, 1, 2, 3 make x linear in t. At t = 0.5 the curve is at (1.5, 1.5, 0).
    KRV::position poles[4] = {{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}};
    double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    bs3_curve_def* bs = KRV::bs3_curve_xs::make(3, false, 4, poles, nullptr, 8, knots);
    curve* c = KRV::intcurve_xs::make(bs);
    // The spline definition is released here, which leaves the caller with just the returned curve
    // to destroy.
    KRV::bs3_curve_xs::destroy(bs);
    return c;
}
