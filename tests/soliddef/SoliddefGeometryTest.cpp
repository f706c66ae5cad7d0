// Curves and surfaces of a solid definition: kind codes, approximation on request (what
// is never approximated, what cannot be, left-handed surfaces turned round in u), the
// pieces a curve owns, surfaces made again from framework data, and the curve made from
// framework data on its own.

#include "SoliddefFixture.h"

#include <gvx/EditableCurveData.h>
#include <gvx/EditableDerivedSurfaceData.h>
#include <gvx/EditableMixInData.h>
#include <gvx/EditableSurfaceData.h>
#include <gvx/Exception.h>
#include <krv/bspline.h>
#include <krv/geometry.h>
#include <krv/testing.h>

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

using namespace GVX;
using soliddef_test::FailureText;
using KRV::position;
using KRV::unit_vector;
using KRV::vector;

namespace {

constexpr double kPi = std::numbers::pi;

using SoliddefGeometry = soliddef_test::KernelGeometryTest;

curve* Arc() {
    ellipse* e = KRV::ellipse_xs::make(position(0, 0, 0), unit_vector(0, 0, 1), vector(2, 0, 0), 1.0);
    KRV::curve_xs(e).limit(KRV::interval(0.0, kPi / 2)).set_checked();
    return e;
}

curve* Segment() { return KRV::straight_xs::make(position(0, 0, 0), position(3, 0, 0)); }

}  // namespace

TEST_F(SoliddefGeometry, CurveKindsAndApproximation) {
    struct Case {
        char const* name;
        std::function<curve*()> make;
        bool approximate;
        int kind;
        bool replaced;
    } const cases[] = {
        {"straight", Segment, false, 0, false},
        {"straight, approximation wanted", Segment, true, 0, false},
        {"ellipse", Arc, false, 1, false},
        {"ellipse approximated", Arc, true, 2, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        curve* made = c.make();
        position before;
        KRV::curve_const_xs(made).evaluate(0.7, before);
        SoliddefCurve sc(made, nullptr, c.approximate);
        EXPECT_EQ(sc.kind(), c.kind);
        EXPECT_EQ(sc.geometry() != made, c.replaced);
        EXPECT_EQ(KRV::testing::is_alive(made), !c.replaced);  // the exact curve went
        position after;
        KRV::curve_const_xs(sc.geometry()).evaluate(0.7, after);
        EXPECT_NEAR((after - before).len(), 0.0, 1e-3);  // the approximation keeps the parameter
    }
    SoliddefCurve empty(nullptr, nullptr, true);
    EXPECT_EQ(empty.geometry(), nullptr);
    EXPECT_EQ(empty.kind(), 0);
    EXPECT_EQ(empty.user_ptr(), nullptr);
}

TEST_F(SoliddefGeometry, CurveApproximationFailureEndsTheBuild) {
    KRV::testing::inject_fault("ZKI_APPROX_CURVE::get_approx");
    EXPECT_EQ(FailureText([] { SoliddefCurve(Arc(), nullptr, true); }), "Curve approximation fails.");
    KRV::testing::clear_faults();
    KRV::testing::inject_failure(KRV::testing::points::approx_without_bspline);
    EXPECT_EQ(FailureText([] { SoliddefCurve(Arc(), nullptr, true); }), "Curve approximation fails.");
}

// A curve holding three pieces frees its own curve and the second and third piece, each
// once (the fixture counts the kernel's live entities; ASan sees a second free).
TEST_F(SoliddefGeometry, PiecesAreFreedOnce) {
    curve* pieces[3] = {Segment(), Arc(), Segment()};
    auto* sc = new SoliddefCurve(pieces[0], nullptr, false);
    sc->SetPieces({pieces[0], pieces[1], pieces[2]});
    EXPECT_EQ(sc->Pieces().size(), 3u);
    delete sc;
    for (curve* c : pieces) EXPECT_FALSE(KRV::testing::is_alive(c));

    // Handed on, the pieces after the first belong to the taker.
    curve* more[2] = {Segment(), Arc()};
    {
        SoliddefCurve holder(more[0], nullptr, false);
        holder.SetPieces({more[0], more[1]});
        std::vector<curve*> taken = holder.TakePieces();
        EXPECT_TRUE(holder.Pieces().empty());
        ASSERT_EQ(taken.size(), 2u);
        KRV::curve_xs::destroy(taken[1]).set_checked();
    }
    EXPECT_FALSE(KRV::testing::is_alive(more[0]));
}

TEST_F(SoliddefGeometry, SurfaceKindsAndApproximation) {
    struct Case {
        char const* name;
        std::function<surface*()> make;
        bool approximate;
        int kind;
        bool replaced;
    } const cases[] = {
        {"plane", [] { return KRV::plane_xs::make(position(0, 0, 0), unit_vector(0, 0, 1)); }, false, 0, false},
        {"unbounded plane stays", [] { return KRV::plane_xs::make(position(0, 0, 0), unit_vector(0, 0, 1)); }, true, 0,
         false},
        {"sphere", [] { return KRV::sphere_xs::make(position(0, 0, 0), 2.0); }, false, 1, false},
        {"sphere approximated", [] { return KRV::sphere_xs::make(position(0, 0, 0), 2.0); }, true, 4, true},
        {"cylinder", [] { return KRV::cone_xs::make(position(0, 0, 0), unit_vector(0, 0, 1), vector(1, 0, 0), 1, 0); },
         false, 2, false},
        {"unbounded cylinder stays",
         [] { return KRV::cone_xs::make(position(0, 0, 0), unit_vector(0, 0, 1), vector(1, 0, 0), 1, 0); }, true, 2,
         false},
        {"torus", [] { return KRV::torus_xs::make(position(0, 0, 0), unit_vector(0, 0, 1), 3, 1); }, false, 3, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        surface* made = c.make();
        SoliddefSurface ss(made, nullptr, c.approximate);
        EXPECT_EQ(ss.kind(), c.kind);
        EXPECT_EQ(ss.geometry() != made, c.replaced);
        EXPECT_EQ(KRV::testing::is_alive(made), !c.replaced);
    }
}

// An outward sphere is left-handed in the kernel's parameters: its approximation is
// turned round in u so that the spline's normal still points outwards.
TEST_F(SoliddefGeometry, LeftHandedSurfaceApproximatedWithUReversed) {
    surface* s = KRV::sphere_xs::make(position(0, 0, 0), 2.0);
    ASSERT_TRUE(KRV::surface_const_xs(s).left_handed_uv());
    KRV::par_box const box = KRV::surface_const_xs(s).param_range();
    double const a = box.u_range().start_pt(), b = box.u_range().end_pt();
    position exact;
    KRV::surface_const_xs(s).evaluate(KRV::par_pos(0.3, 1.0), exact);
    surface* approx = SoliddefSurface::ApproximateSurface(s);
    ASSERT_NE(approx, nullptr);
    EXPECT_FALSE(KRV::testing::is_alive(s));
    KRV::surface_const_xs const xs(approx);
    EXPECT_EQ(xs.get_type(), KRV::surface_spline);
    position p;
    unit_vector n;
    ASSERT_EQ(xs.evaluate_normal(KRV::par_pos(a + b - 0.3, 1.0), p, n), 1);
    EXPECT_NEAR((p - exact).len(), 0.0, 2e-3);
    vector const outward = p - position(0, 0, 0);
    EXPECT_GT(n % outward, 0.0);
    KRV::surface_xs::destroy(approx).set_checked();
}

TEST_F(SoliddefGeometry, SurfaceMadeAgainFromData) {
    EditablePlaneData plane(Position(1, 2, 3), Vector(0, 0, 1), Vector(1, 0, 0));
    EditableSphereData sphere(Position(0, 0, 0), 1.0);
    EditableTorusData torus(Position(0, 0, 0), Vector(0, 0, 1), 3.0, 1.0);
    EXPECT_EQ(SoliddefSurface::KindFromSurfaceData(&plane), 0);
    EXPECT_EQ(SoliddefSurface::KindFromSurfaceData(&sphere), 1);
    EXPECT_EQ(SoliddefSurface::KindFromSurfaceData(&torus), 3);

    // Scaled like the import of the body; an approximated sphere keeps the kind of its data.
    SoliddefSurface scaled(&plane, 10.0, false);
    ASSERT_NE(scaled.geometry(), nullptr);
    position const root = KRV::plane_const_xs(scaled.geometry()).get_root_point();
    EXPECT_NEAR((root - position(10, 20, 30)).len(), 0.0, 1e-9);
    sphere.SetRange(ParameterBox(Interval(Interval::kIntervalFinite, -1.0, 1.0),
                                 Interval(Interval::kIntervalFinite, 0.0, 3.0)));
    SoliddefSurface approximated(&sphere, 1.0, true);
    ASSERT_NE(approximated.geometry(), nullptr);
    EXPECT_EQ(KRV::surface_const_xs(approximated.geometry()).get_type(), KRV::surface_spline);
    EXPECT_EQ(approximated.kind(), 1);

    // An import failure leaves the object without surface and throws nothing.
    EditablePlaneData broken(Position(0, 0, 0), Vector(0, 0, 0), Vector(1, 0, 0));
    SoliddefSurface none(&broken, 1.0, false);
    EXPECT_EQ(none.geometry(), nullptr);
    EXPECT_EQ(none.kind(), 0);

    // A blend is made over its evaluator surface; without one it cannot be made.
    EditableBlendSurfaceData blend(nullptr, 0.5);
    EXPECT_EQ(FailureText([&] { SoliddefSurface(&blend, 1.0, false); }), "Surface creation fails.");
    EditableEvaluatedSurfaceData evaluated([](double u, double v) { return Position(u, v, 0); },
                                           ParameterBox(Interval(Interval::kIntervalFinite, 0.0, 1.0),
                                                        Interval(Interval::kIntervalFinite, 0.0, 1.0)));
    EditableBlendSurfaceData withEvaluator(&evaluated, 0.5);
    withEvaluator.SetStatus("Evaluator", kDataFailure);
    EXPECT_EQ(FailureText([&] { SoliddefSurface(&withEvaluator, 1.0, false); }), "Surface creation fails.");
    withEvaluator.SetStatus("Evaluator", kDataSuccess);
    SoliddefSurface overEvaluator(&withEvaluator, 2.0, false);
    ASSERT_NE(overEvaluator.geometry(), nullptr);
    EXPECT_EQ(overEvaluator.kind(), 4);
    position p;
    KRV::surface_const_xs(overEvaluator.geometry()).evaluate(KRV::par_pos(0.5, 0.25), p);
    EXPECT_NEAR((p - position(1.0, 0.5, 0)).len(), 0.0, 1e-12);  // the evaluator's point, scaled
}

// The curve made from framework data on its own: kinds from the data, failures.
TEST_F(SoliddefGeometry, CurveMadeFromData) {
    EditableStraightData line(Position(1, 0, 0), Vector(0, 1, 0));
    line.SetRange(Interval(Interval::kIntervalFinite, 0.0, 2.0));
    SoliddefCurve straight(&line, 10.0, false);
    EXPECT_EQ(straight.kind(), 0);
    position p;
    KRV::curve_const_xs(straight.geometry()).evaluate(KRV::curve_const_xs(straight.geometry()).param_range().end_pt(), p);
    EXPECT_NEAR((p - position(10, 20, 0)).len(), 0.0, 1e-9);

    EditableConicData parabola(1, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1.0);
    parabola.SetRange(Interval(Interval::kIntervalFinite, -1.0, 1.0));
    EXPECT_EQ(SoliddefCurve(&parabola, 1.0, false).kind(), 2);
    EditableConicData circle(3, Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1.0);
    EXPECT_EQ(SoliddefCurve(&circle, 1.0, false).kind(), 1);
    circle.SetStatus("ConicType", kDataFailure);
    EXPECT_EQ(FailureText([&] { SoliddefCurve(&circle, 1.0, false); }), "Unknown curve type.");

    int calls = 0;
    EditableEvaluatedCurveData evaluated(
        [&calls](double t, int n, double* v) {
            ++calls;
            double const all[12] = {t, t * t, 0, 1, 2 * t, 0, 0, 2, 0, 0, 0, 0};
            for (int i = 0; i < 12; ++i) v[i] = all[i];
            return n;
        },
        Interval(Interval::kIntervalFinite, 0.0, 1.0));
    SoliddefCurve external(&evaluated, 2.0, false);
    EXPECT_EQ(external.kind(), 2);
    int const before = calls;
    KRV::curve_const_xs(external.geometry()).evaluate(0.5, p);
    EXPECT_EQ(calls, before + 1);
    EXPECT_NEAR((p - position(1.0, 0.5, 0)).len(), 0.0, 1e-12);

    // An intersection curve comes in as its parameter-space curve on its first owning
    // surface (both made first; the model-space curve is not asked for); without a
    // parameter-space curve it cannot be made.
    EditablePlaneData floor(Position(0, 0, 1), Vector(0, 0, 1), Vector(1, 0, 0));
    EditablePlaneData wall(Position(0, 0, 0), Vector(0, 1, 0), Vector(1, 0, 0));
    EditableStraightData across(Position(0, 0.5, 0), Vector(1, 0, 0));  // (u, v) = (t, 0.5)
    across.SetRange(Interval(Interval::kIntervalFinite, 0.0, 2.0));
    EditableIntCurveData intersection(nullptr);
    intersection.SetOwningSurfaces(&floor, 1, &wall, 2);
    EXPECT_EQ(FailureText([&] { SoliddefCurve(&intersection, 1.0, false); }), "Curve creation fails.");
    intersection.SetParameterSpaceCurves(&across, nullptr);
    SoliddefCurve fromIntersection(&intersection, 3.0, false);
    EXPECT_EQ(fromIntersection.kind(), 2);
    ASSERT_NE(fromIntersection.geometry(), nullptr);
    KRV::curve_const_xs const on(fromIntersection.geometry());
    for (double t : {0.0, 0.5, 1.7}) {
        on.evaluate(t, p);
        EXPECT_NEAR((p - position(3 * t, 1.5, 3)).len(), 0.0, 1e-6);  // the surface scaled, not the parameters
    }

    line.SetStatus("StartPoint", kDataFailure);
    EXPECT_EQ(FailureText([&] { SoliddefCurve(&line, 1.0, false); }), "Curve creation fails.");
}
