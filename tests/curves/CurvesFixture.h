#pragma once
// Fixture of the curve tests: a running kernel, an enabled and zeroed assertion hook,
// and a check that no kernel geometry outlives the test; point, placement and
// exception helpers.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gvx/Matrix3d.h>
#include <gvxkrv/GVXCurve.h>

class CurvesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::size_t m_liveEntities = 0;
};

// Points of a polyline in the plane z = 0 from (x, y) pairs.
std::vector<GVX::GVXPoint> PlanePoints(std::vector<std::pair<double, double>> const& xy);

GVX::Matrix3d Translation(double x, double y, double z);
// A quarter turn about the z-axis through the origin.
GVX::Matrix3d QuarterTurnZ();

::testing::AssertionResult SamePoint(GVX::GVXPoint const& a, GVX::GVXPoint const& b, double tol = 1e-9);
::testing::AssertionResult SameVector(GVX::GVXVector const& a, GVX::GVXVector const& b, double tol = 1e-9);

// `call` throws std::out_of_range with the library's text "invalid vector subscript".
::testing::AssertionResult ThrowsOutOfRange(std::function<void()> const& call);
// `call` throws GVX::GeneralException with exactly `text`.
::testing::AssertionResult ThrowsGeneral(std::function<void()> const& call, std::string const& text);

// A curve's parameter range, preset to -7 so that an unwritten end shows.
struct Range {
    double t0 = -7, t1 = -7;
};
Range RangeOf(GVX::GVXCurve const& c);

namespace GVX {
class GVXNurbsCurve;
}
// The quadratic Bezier (0,0,0), (1,2,0), (2,0,0) over [0, 1].
GVX::GVXNurbsCurve Arch();

// A shear x' = x + y (the shear flag set), no translation.
GVX::Matrix3d ShearXY();
