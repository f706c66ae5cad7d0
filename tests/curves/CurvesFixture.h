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

#include <gvx/ICurve.h>
#include <gvx/ICurveData.h>
#include <gvx/MathUtil.h>

#include <memory>

// A framework curve object over borrowed curve data whose unit, names, transform,
// tolerances and styles a test sets field by field.
class TestCurveObject : public GVX::ICurve {
public:
    explicit TestCurveObject(std::vector<GVX::ICurveData*> data, GVX::UnitTypeEnum unit = GVX::kUnitKernelModel)
        : data(std::move(data)), unit(unit) {}

    GVX::UTF8String Id() const override { return id; }
    GVX::UTF16String Label() const override { return label; }
    GVX::IsValueSpecifiedEnum VersionPersistentId(GVX::UTF8String& out) const override {
        if (persistentId.Str().empty()) return GVX::kValueNotSpecified;
        out = persistentId;
        return GVX::kValueSpecified;
    }
    double AngularTolerance() const override { return angular; }
    double LinearTolerance() const override { return linear; }
    double ParamTolerance() const override { return param; }
    bool IsNetVisible() const override { return netVisible; }
    GVX::IdSet Styles() const override { return styles; }
    GVX::IdSet NetStyles() const override { return netStyles; }
    GVX::IdSet Materials() const override { return {}; }
    std::size_t CurveDICount() const override { return data.size(); }
    GVX::ICurveData* CurveDI(std::size_t i) const override { return data.at(i); }
    GVX::Matrix3d const* Transform() const override { return transform.get(); }
    GVX::IsValueSpecifiedEnum LengthUnit(GVX::UnitTypeEnum& u) const override {
        u = unit;
        return GVX::kValueSpecified;
    }
    GVX::IsValueSpecifiedEnum DisplayAngleUnit(GVX::UnitTypeEnum& u) const override {
        u = displayAngle;
        return GVX::kValueSpecified;
    }
    GVX::IsValueSpecifiedEnum DisplayLengthUnit(GVX::UnitTypeEnum& u) const override {
        u = displayLength;
        return GVX::kValueSpecified;
    }
    bool IsVisible() const override { return visible; }

    std::vector<GVX::ICurveData*> data;
    GVX::UnitTypeEnum unit;
    GVX::UTF8String id = "C";
    GVX::UTF16String label;
    GVX::UTF8String persistentId;
    double angular = GVX::MathUtil::kANGULARTOLERANCE;
    double linear = GVX::MathUtil::kLINEARTOLERANCE;
    double param = GVX::MathUtil::kPARAMTOLERANCE;
    bool visible = true;
    bool netVisible = true;
    GVX::IdSet styles;
    GVX::IdSet netStyles;
    std::unique_ptr<GVX::Matrix3d> transform;
    GVX::UnitTypeEnum displayAngle = GVX::kUnitDegree;
    GVX::UnitTypeEnum displayLength = GVX::kUnitMillimetre;
};

class curve;
// A free-standing kernel intcurve over the cubic Bezier (0,0) (1,2) (2,2) (3,0) on [0, 1]:
// x = 3t, y = 6t(1-t). The caller destroys it.
curve* KernelCubicArch();
