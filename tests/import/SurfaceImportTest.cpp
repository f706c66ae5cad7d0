// Every surface kind through its adapter and the kernel's importer: the kernel surface
// holds the framework data's own points; the factory's kind keys; adapter protocol
// points of the surface kinds (defaults on 5, qualified closure, child rules).
#include "ImportFixture.h"

#include <gvxkrv/KRVConversionDerivedSurfaceData.h>
#include <gvxkrv/KRVConversionSurfaceKindData.h>

#include <gvx/EditableDerivedSurfaceData.h>
#include <gvx/EditableSurfaceData.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace ImportTesting;
using GVX::Interval;
using GVX::ParameterBox;
using GVX::Position;
using GVX::Vector;

// Both intervals are finite at both ends, u bounds before v bounds. The result serves as the
// sampling area of a case and as the range of the surfaces that need one given.
ParameterBox Box(double u0, double u1, double v0, double v1) {
    return ParameterBox(Interval(Interval::kIntervalFinite, u0, u1), Interval(Interval::kIntervalFinite, v0, v1));
}

// The framework objects of one case, kept alive together.
struct Built {
    // Owns each object passed to Keep. The surface below only points at one of them, and composed
    // surfaces are given raw pointers to others, so nothing here may go before the import and the
    // sampling are done.
    std::vector<std::unique_ptr<GVX::IBaseData>> parts;
    GVX::ISurfaceData* surface = nullptr;
    // Takes ownership of a freshly allocated object and returns it under its own type, so that the
    // caller can go on setting it up or hand it to another object.
    template <class T>
    T* Keep(T* p) {
        parts.emplace_back(p);
        return p;
    }
};

// A line cut to the parameters 0 to 1. The ruled and revolved cases sample that same span in the
// direction of the segment.
GVX::EditableStraightData* Segment(Built& b, Position const& from, Vector const& along) {
    auto* s = b.Keep(new GVX::EditableStraightData(from, along));
    s->SetRange(Interval(Interval::kIntervalFinite, 0.0, 1.0));
    return s;
}

// A single biquadratic patch: three poles and degree 2 need the six knots given in each direction.
// The pole heights are 1 and -1 at alternating corners and 0 in the middle row and column, so (u,
// v) = (0, 0) lies at (0, 0, 1).
GVX::EditableNurbsSurfaceData* Saddle(Built& b) {
    std::vector<Position> net;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) net.emplace_back(i, j, (i - 1) * (j - 1));
    return b.Keep(new GVX::EditableNurbsSurfaceData(2, 2, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, 3, 3, net));
}

// Sines and cosines have no exact polynomial form, so a spline can only approximate this surface;
// the cases built on it allow 1e-5.
GVX::SurfaceFunction const kWave = [](double u, double v) { return Position(u, v, 0.3 * std::sin(u) * std::cos(v)); };

struct KindCase {
    // Shown in failure traces, and also compared by the test: the name "offset" selects a
    // different point check.
    char const* name;
    char const* key;
    std::function<void(Built&)> build;
    ParameterBox samples;  // framework parameters to sample
    int kernelType;        // KRV::surface_plane ...
    // Strict upper limit for the distance between a framework point and the kernel surface.
    double tolerance;
};

// Finds the kernel parameters of p, evaluates the surface there and measures the gap. Parameters
// are not compared, so the kernel may parametrise the surface differently from the framework. A
// failed parameter search returns 1e9, which exceeds every tolerance in the table.
double Distance(surface const* s, Position const& p) {
    KRV::position q(p.X(), p.Y(), p.Z()), foot;
    KRV::par_pos uv;
    if (!KRV::surface_const_xs(s).param(q, uv)) return 1e9;
    KRV::surface_const_xs(s).evaluate(uv, foot);
    return (foot - q).len();
}

class SurfaceImport : public ImportTest {};

TEST_F(SurfaceImport, EveryKindHoldsTheFrameworkPoints) {
    // For the sample boxes only: the build lambdas capture nothing and use kPi directly.
    double const pi = kPi;
    std::vector<KindCase> const cases = {
        {"plane", "ISurface.Type.Plane.Count",
         [](Built& b) { b.surface = b.Keep(new GVX::EditablePlaneData(Position(1, 2, 3), Vector(0, 0, 1), Vector(2, 0, 0))); },
         Box(-1, 1, -1, 1), KRV::surface_plane, 1e-9},
        {"cone", "ISurface.Type.Cone.Count",
         [](Built& b) {
             b.surface = b.Keep(new GVX::EditableConeData(Position(0, 0, 0), Vector(0, 0, 1), Vector(2, 0, 0), 1.0, 0.3));
         },
         Box(0, 2, 0, 2 * pi), KRV::surface_cone, 1e-7},
        {"elliptic cylinder", "ISurface.Type.Cone.Count",
         [](Built& b) {
             // Shares its count key and kernel type with the cone; a last argument of 0 in place
             // of 0.3 makes it a cylinder.
             b.surface = b.Keep(new GVX::EditableConeData(Position(0, 0, 0), Vector(0, 0, 1), Vector(3, 0, 0), 0.5, 0.0));
         },
         Box(-1, 1, 0, 2 * pi), KRV::surface_cone, 1e-7},
        {"sphere", "ISurface.Type.Sphere.Count",
         [](Built& b) {
             b.surface = b.Keep(new GVX::EditableSphereData(Position(1, 1, 1), 2, Vector(0, 1, 0), Vector(1, 0, 0)));
         },
         Box(-1.5, 1.5, 0, 2 * pi), KRV::surface_sphere, 1e-7},
        {"torus", "ISurface.Type.Torus.Count",
         [](Built& b) { b.surface = b.Keep(new GVX::EditableTorusData(Position(0, 0, 1), Vector(0, 0, 1), 5, 1)); },
         Box(0, 2 * pi, 0, 2 * pi), KRV::surface_torus, 1e-7},
        {"NURBS", "ISurface.Type.Nurbs.Count", [](Built& b) { b.surface = Saddle(b); }, Box(0, 1, 0, 1),
         KRV::surface_spline, 1e-9},
        {"power basis", "ISurface.Type.PowerBasis.Count",
         [](Built& b) {
             // (u, v, u^2) in two patches along u that meet at u = 1.
             std::vector<std::vector<std::vector<Vector>>> c = {
                 {{Vector(0, 0, 0), Vector(0, 1, 0), Vector(1, 0, 0), Vector(0, 0, 0), Vector(0, 0, 1), Vector(0, 0, 0)}},
                 {{Vector(1, 0, 1), Vector(0, 1, 0), Vector(1, 0, 2), Vector(0, 0, 0), Vector(0, 0, 1), Vector(0, 0, 0)}}};
             // Six coefficients per patch, the power of v running fastest. The second patch counts
             // u from 1: at u = 1.5 its height is 1 + 2 * 0.5 + 0.25 = 2.25, which is 1.5 squared.
             b.surface = b.Keep(new GVX::EditablePowerBasisSurfaceData({0, 1, 2}, {0, 1}, 2, 1, c));
         },
         Box(0, 2, 0, 1), KRV::surface_spline, 1e-9},
        {"surface of revolution", "ISurface.Type.Revolved.Count",
         [](Built& b) {
             b.surface = b.Keep(new GVX::EditableRevolvedSurfaceData(Segment(b, Position(2, 0, 0), Vector(1, 0, 2)),
                                                                     Position(0, 0, 0), Vector(0, 0, 1)));
         },
         Box(0, 2 * pi, 0, 1), KRV::surface_spline, 1e-7},
        {"ruled", "ISurface.Type.Ruled.Count",
         [](Built& b) {
             // Both rails lie in the plane y = z, so the ruled surface is flat, yet the kernel
             // type expected is still a spline.
             auto* low = Segment(b, Position(0, 0, 0), Vector(2, 0, 0));
             auto* high = Segment(b, Position(0, 1, 1), Vector(4, 0, 0));
             b.surface = b.Keep(new GVX::EditableRuledSurfaceData(low, high));
         },
         Box(0, 1, 0, 1), KRV::surface_spline, 1e-9},
        {"ruled to a point", "ISurface.Type.Ruled.Count",
         [](Built& b) {
             auto* circle = b.Keep(new GVX::EditableEllipseData(Position(0, 0, 0), Vector(0, 0, 1), Vector(2, 0, 0), 1.0));
             circle->SetRange(Interval(Interval::kIntervalFinite, 0.0, 2 * kPi));
             // No second curve: the apex set next takes its place. Samples stop at v = 0.9, before
             // all u values run together in that point.
             auto* ruled = b.Keep(new GVX::EditableRuledSurfaceData(circle, nullptr));
             ruled->SetApex(Position(0, 0, 3));
             b.surface = ruled;
         },
         Box(0, 2 * pi, 0, 0.9), KRV::surface_spline, 1e-7},
        {"extrusion", "ISurface.Type.Extruded.Count",
         [](Built& b) {
             auto* circle = b.Keep(new GVX::EditableEllipseData(Position(0, 0, 0), Vector(0, 0, 1), Vector(2, 0, 0), 0.5));
             circle->SetRange(Interval(Interval::kIntervalFinite, 0.0, 2 * kPi));
             b.surface = b.Keep(new GVX::EditableExtrudedSurfaceData(circle, Vector(0, 1, 2), -1, 1));
         },
         Box(0, 2 * pi, -1, 1), KRV::surface_spline, 1e-7},
        {"evaluated", "ISurface.Type.Evaluated.Count",
         [](Built& b) { b.surface = b.Keep(new GVX::EditableEvaluatedSurfaceData(kWave, Box(0, 2, 0, 2))); },
         Box(0, 2, 0, 2), KRV::surface_spline, 1e-5},
        {"blend", "ISurface.Type.Blend.Count",
         [](Built& b) {
             auto* e = b.Keep(new GVX::EditableEvaluatedSurfaceData(kWave, Box(0, 2, 0, 2)));
             b.surface = b.Keep(new GVX::EditableBlendSurfaceData(e, 0.5));
         },
         Box(0, 2, 0, 2), KRV::surface_spline, 1e-5},
        {"offset", "ISurface.Type.Offset.Count",
         [](Built& b) {
             auto* base = b.Keep(new GVX::EditableSphereData(Position(0, 0, 0), 2));
             // The sample box and tolerance of this case are not read, because the test measures
             // it from the sphere's centre instead.
             b.surface = b.Keep(new GVX::EditableOffsetSurfaceData(base, 0.5));
         },
         Box(0, 0, 0, 0), KRV::surface_spline, 1e-7},
        {"subsetted, reversed in u", "ISurface.Type.Subsetted.Count",
         [](Built& b) {
             b.surface = b.Keep(new GVX::EditableSubsettedSurfData(Saddle(b), Box(0.2, 0.8, 0.1, 0.9), true, false));
         },
         Box(0.2, 0.8, 0.1, 0.9), KRV::surface_spline, 1e-6},
        {"transformed", "ISurface.Type.Transformed.Count",
         [](Built& b) {
             GVX::Transf const t = GVX::Transf::MakeRotation(Vector(0, 0, 1), 0.5);
             // The rotation shows in the points: the saddle's corner (2, 0, -1) moves to about
             // (1.755, 0.959, -1), well off the unrotated surface.
             b.surface = b.Keep(new GVX::EditableTransformedSurfaceData(Saddle(b), t));
         },
         Box(0, 1, 0, 1), KRV::surface_spline, 1e-9},
        {"plane-to-cylinder deformed", "ISurface.Type.PlaneToCylinderDeformed.Count",
         [](Built& b) {
             auto* base = b.Keep(new GVX::EditablePlaneData(Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0)));
             // Rolls the plane onto a cylinder of radius 2 with its axis at x = 0, z = 2, touching
             // the plane along u = 0. The angle is u / 2, so u stays the arc length: u = 3 gives x
             // of about 1.995 and z of about 1.859.
             auto wrap = [](double u, double v) { return Position(2 * std::sin(u / 2), v, 2 - 2 * std::cos(u / 2)); };
             b.surface = b.Keep(new GVX::EditablePlaneToCylinderDeformedSurfaceData(base, 0.5, wrap, Box(0, 3, 0, 2)));
         },
         Box(0, 3, 0, 2), KRV::surface_spline, 1e-5},
    };
    for (KindCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the root adapter and so destroyed after it: the framework objects
        // outlive the adapter tree.
        Built built;
        c.build(built);
        // A body adapter at the root keeps the statistics (its body is never asked).
        GVX::KRVConversionBodyData root(nullptr, nullptr);
        SurfaceDataInterface* di = GVX::KRVConversionDataUtility::CreateSurfaceDI(built.surface, &root);
        ASSERT_NE(di, nullptr);
        // Read before the importer runs, so creating the adapter must already have counted the
        // kind. A missing key makes at() throw, which also fails the test.
        EXPECT_EQ(root.KRVConvertWorkDataResult()->LocalEntityCountMap().at(c.key), 1u);
        surface* s = nullptr;
        outcome const result = Import::make_surface_from_data_interface(di, s, nullptr);
        // Fatal, since s is used from here on; it ends the whole test, not just this case.
        ASSERT_EQ(result.error_number(), 0) << find_err_ident(result.error_number());
        EXPECT_EQ(KRV::surface_const_xs(s).get_type(), c.kernelType);
        if (std::string(c.name) == "offset") {
            // A sphere of radius 2 moved out by 0.5.
            for (double u : {-1.0, 0.0, 1.0})
                for (double v : {0.0, 2.0, 4.0}) {
                    // These are kernel parameters, not framework ones. Any point of the kernel
                    // surface must satisfy the radius, so no matching of parameters is needed.
                    KRV::position p;
                    KRV::surface_const_xs(s).evaluate(KRV::par_pos(u, v), p);
                    EXPECT_NEAR((p - KRV::position(0, 0, 0)).len(), 2.5, 1e-9);
                }
        } else {
            Interval const& U = c.samples.URange();
            Interval const& V = c.samples.VRange();
            // Five values each way with both ends included, 25 points in all; a range of -1 to 1
            // gives -1, -0.5, 0, 0.5 and 1.
            for (int i = 0; i <= 4; ++i)
                for (int j = 0; j <= 4; ++j) {
                    double const uv[2] = {U.StartPt() + U.Length() * i / 4, V.StartPt() + V.Length() * j / 4};
                    double xyz[3], du[3], dv[3];
                    // The framework's own evaluation is the reference. The derivatives are
                    // received but not compared.
                    ASSERT_EQ(built.surface->Evaluate_ex(uv, xyz, du, dv), GVX::kDataSuccess);
                    EXPECT_LT(Distance(s, Position(xyz[0], xyz[1], xyz[2])), c.tolerance) << uv[0] << ", " << uv[1];
                }
        }
        // The kernel surface is released by the test itself, once per case after its last use.
        KRV::surface_xs::destroy(s);
    }
}

}  // namespace
