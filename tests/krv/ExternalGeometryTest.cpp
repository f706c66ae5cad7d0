// External curves and surfaces: kernel geometry that evaluates, approximates and
// imports by calling back a host evaluator, with the callbacks counted.
#include <algorithm>
#include <memory>

#include "geometry_fixture.h"
#include "krv/bspline.h"
#include "krv/evaluator.h"
#include "krv/import.h"
#include "krv/import_data.h"
#include "krv/testing_import.h"

using KRV::interval;
using KRV::par_box;
using KRV::par_pos;
using KRV::position;
using KRV::vector;

namespace {

// A half circle of radius 2 about the z axis, t in [0, pi]; records what it is asked.
struct arc_evaluator : curve_evaluator_interface {
    mutable int calls = 0;
    mutable int last_nd = -1;
    mutable int last_side = 99;
    mutable int highest_nd = -1;
    int levels = 3;  // derivatives it answers at most
    bool fail = false;
    interval param_range() const override { return interval(0.0, kPi); }
    bool periodic() const override { return false; }
    bool discontinuities(int, int, double*) const override { return true; }
    bool discontinuities(int, int& count) const override {
        count = 0;
        return true;
    }
    int evaluate(double t, position& p, vector* d, int nd, int side) const override {
        ++calls;
        last_nd = nd;
        last_side = side;
        highest_nd = std::max(highest_nd, nd);
        if (fail) return -1;
        double const c = 2.0 * std::cos(t), s = 2.0 * std::sin(t);
        p = position(c, s, 0);
        vector const all[3] = {vector(-s, c, 0), vector(-c, -s, 0), vector(s, -c, 0)};
        int const k = std::min(nd, levels);
        for (int i = 0; i < k; ++i) d[i] = all[i];
        return k;
    }
};

// A quarter cylinder of radius 3: P(u, v) = (3 cos u, 3 sin u, v), u in [0, pi/2], v in [0, 2].
struct cylinder_evaluator : surface_evaluator_interface {
    mutable int calls = 0;
    mutable int last_nd = -1;
    mutable int last_quadrant = 99;
    bool fail = false;
    par_box param_range() const override { return par_box(interval(0.0, kPi / 2), interval(0.0, 2.0)); }
    bool periodic_u() const override { return false; }
    bool periodic_v() const override { return false; }
    bool discontinuities(int, int, int, double*, double*) const override { return true; }
    bool discontinuities(int, int& nu, int& nv) const override {
        nu = nv = 0;
        return true;
    }
    int evaluate(double const* uv, position& p, vector* d, int nd, int quadrant) const override {
        ++calls;
        last_nd = nd;
        last_quadrant = quadrant;
        if (fail) return -1;
        double const c = 3.0 * std::cos(uv[0]), s = 3.0 * std::sin(uv[0]);
        p = position(c, s, uv[1]);
        if (nd >= 1) {
            d[0] = vector(-s, c, 0);
            d[1] = vector(0, 0, 1);
        }
        if (nd >= 2) {
            d[2] = vector(-c, -s, 0);
            d[3] = vector(0, 0, 0);
            d[4] = vector(0, 0, 0);
        }
        return std::min(nd, 2);
    }
};

// Import data interfaces over ready kernel geometry, and a straight to import beside them.
struct ready_curve_di : KRVCurveDataInterface {
    explicit ready_curve_di(curve* c) : KRVCurveDataInterface(nullptr), c(c) {}
    curve* c;
    curve* get_curve() const override { return c; }
};
struct ready_surface_di : KRVSurfaceDataInterface {
    explicit ready_surface_di(surface* s) : KRVSurfaceDataInterface(nullptr), s(s) {}
    surface* s;
    unsigned long surfaceId() const override { return 0; }
    surface* get_surface() const override { return s; }
};
struct line_di : StraightDataInterface {
    explicit line_di(bool broken = false) : StraightDataInterface(nullptr), broken(broken) {}
    bool broken;
    errCode StartPoint(double& x, double& y, double& z) const override {
        x = 1, y = 0, z = 0;
        return broken ? failure : success;
    }
    errCode Tangent(double& x, double& y, double& z) const override {
        x = 0, y = 1, z = 0;
        return success;
    }
    errCode ParameterRange(double& a, double& b) const override {
        a = 0, b = 1;
        return success;
    }
};

void expect_near(position const& a, position const& b, double tol) {
    EXPECT_NEAR(a.x(), b.x(), tol);
    EXPECT_NEAR(a.y(), b.y(), tol);
    EXPECT_NEAR(a.z(), b.z(), tol);
}
void expect_near(vector const& a, vector const& b, double tol) {
    EXPECT_NEAR(a.x(), b.x(), tol);
    EXPECT_NEAR(a.y(), b.y(), tol);
    EXPECT_NEAR(a.z(), b.z(), tol);
}

}  // namespace

TEST_F(KrvGeometry, ExternalCurveEvaluatesThroughItsEvaluator) {
    arc_evaluator arc;
    curve* c = ZKI_MAKE_CURVE::make_external_curve(&arc);
    ASSERT_NE(c, nullptr);
    KRV::curve_xs xs(c);
    EXPECT_EQ(xs.get_type(), KRV::curve_intcurve);
    EXPECT_NEAR(xs.param_range().start_pt(), 0.0, 1e-12);
    EXPECT_NEAR(xs.param_range().end_pt(), kPi, 1e-12);
    EXPECT_TRUE(KRV::testing::is_free_standing(c));

    // Point and derivatives come from the evaluator; four asked, three at most passed on;
    // the side reaches it as the kernel gave it.
    position p;
    vector d[4];
    int const before = arc.calls;
    EXPECT_EQ(xs.evaluate(kPi / 2, p, d, 4, -1), 3);
    EXPECT_EQ(arc.calls, before + 1);
    EXPECT_EQ(arc.last_nd, 3);
    EXPECT_EQ(arc.last_side, -1);
    expect_near(p, position(0, 2, 0), 1e-12);
    expect_near(d[0], vector(-2, 0, 0), 1e-12);
    expect_near(d[1], vector(0, -2, 0), 1e-12);
    expect_near(d[2], vector(2, 0, 0), 1e-12);
    // An evaluator answering fewer derivatives makes the kernel answer that many; a
    // failing one makes it answer -1.
    arc.levels = 1;
    EXPECT_EQ(xs.evaluate(1.0, p, d, 2, 0), 1);
    arc.levels = 3;
    arc.fail = true;
    EXPECT_EQ(xs.evaluate(1.0, p, d, 1, 0), -1);
    EXPECT_EQ(xs.evaluate(1.0, p), -1);
    arc.fail = false;

    // Queries the engine answers from the evaluator: length, foot point, a reversed copy.
    EXPECT_NEAR(xs.length(), 2.0 * kPi, 1e-6);
    position foot;
    double t = 0.0;
    ASSERT_TRUE(xs.point_perp(position(5, 5, 1), foot, &t));
    EXPECT_NEAR(t, kPi / 4, 1e-6);
    expect_near(foot, position(std::sqrt(2.0), std::sqrt(2.0), 0), 1e-6);
    // Reversed, the kernel's side is turned for the evaluator.
    KRV::curve_xs(c).negate();
    EXPECT_EQ(xs.evaluate(-kPi / 2, p, d, 1, 1), 1);
    EXPECT_EQ(arc.last_side, -1);  // above -t on the reversed curve is below t on the evaluator
    expect_near(p, position(0, 2, 0), 1e-12);
    expect_near(d[0], vector(2, 0, 0), 1e-12);
    KRV::curve_xs(c).negate();

    // A copy is fitted when it is made and outlives the evaluator.
    auto scoped = std::make_unique<arc_evaluator>();
    curve* external = ZKI_MAKE_CURVE::make_external_curve(scoped.get());
    curve* copy = KRV::curve_const_xs(external).make_copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(KRV::curve_const_xs(copy).get_type(), KRV::curve_intcurve);
    EXPECT_TRUE(KRV::curve_xs::destroy(external).ok());
    scoped.reset();
    for (double t : {0.0, 1.0, 2.5}) {
        KRV::curve_const_xs(copy).evaluate(t, p);
        expect_near(p, position(2 * std::cos(t), 2 * std::sin(t), 0), 1e-6);
    }
    EXPECT_TRUE(KRV::curve_xs::destroy(copy).ok());
    EXPECT_TRUE(KRV::curve_xs::destroy(c).ok());
}

TEST_F(KrvGeometry, ExternalGeometryApproximatesFromItsEvaluator) {
    arc_evaluator arc;
    curve* c = ZKI_MAKE_CURVE::make_external_curve(&arc);
    ASSERT_NE(c, nullptr);
    arc.calls = 0;
    bs3_curve_def* bs = nullptr;
    double achieved = 1.0;
    ASSERT_TRUE(ZKI_APPROX_CURVE(c).get_approx(bs, achieved).ok());
    ASSERT_NE(bs, nullptr);
    EXPECT_GT(arc.calls, 0);
    EXPECT_LE(arc.highest_nd, 3);
    intcurve* fitted = KRV::intcurve_xs::make(bs);
    ASSERT_NE(fitted, nullptr);
    for (double t : {0.0, 0.3, 1.4, 2.9, kPi}) {
        position exact, approx;
        KRV::curve_const_xs(c).evaluate(t, exact);
        KRV::curve_const_xs(fitted).evaluate(t, approx);
        expect_near(approx, exact, ZKI_APPROX_CURVE::kDefaultTolerance);
    }
    KRV::bs3_curve_xs::destroy(bs);
    KRV::curve_xs::destroy(fitted);
    KRV::curve_xs::destroy(c);

    cylinder_evaluator cyl;
    surface* s = ZKI_MAKE_SURFACE::make_external_surface(&cyl);
    ASSERT_NE(s, nullptr);
    KRV::surface_const_xs sx(s);
    EXPECT_EQ(sx.get_type(), KRV::surface_spline);
    EXPECT_FALSE(sx.left_handed_uv());
    position p;
    vector d[5];
    EXPECT_EQ(sx.evaluate(par_pos(0.0, 1.0), p, d, 3, 2), 2);
    EXPECT_EQ(cyl.last_nd, 2);
    EXPECT_EQ(cyl.last_quadrant, 2);
    expect_near(p, position(3, 0, 1), 1e-12);
    expect_near(d[0], vector(0, 3, 0), 1e-12);
    expect_near(d[2], vector(-3, 0, 0), 1e-12);
    expect_near(vector(sx.eval_normal(par_pos(0.0, 1.0))), vector(1, 0, 0), 1e-12);
    cyl.fail = true;
    EXPECT_EQ(sx.evaluate(par_pos(0.2, 0.2), p, d, 1), -1);
    cyl.fail = false;

    cyl.calls = 0;
    bs3_surf_def* bss = nullptr;
    ASSERT_TRUE(ZKI_APPROX_SURFACE(s).get_approx(bss, achieved).ok());
    ASSERT_NE(bss, nullptr);
    EXPECT_GT(cyl.calls, 0);
    for (par_pos uv : {par_pos(0.1, 0.2), par_pos(1.2, 1.7), par_pos(kPi / 2, 2.0)}) {
        position exact, approx;
        sx.evaluate(uv, exact);
        KRV::bs3_surface_const_xs(bss).evaluate(uv, approx);
        expect_near(approx, exact, ZKI_APPROX_SURFACE::kDefaultTolerance);
    }
    KRV::bs3_surface_xs::destroy(bss);
    // Its copy too is fitted and calls nothing back.
    surface* copy = sx.make_copy();
    ASSERT_NE(copy, nullptr);
    KRV::surface_xs::destroy(s);
    int const calls = cyl.calls;
    KRV::surface_const_xs(copy).evaluate(par_pos(1.0, 0.5), p);
    EXPECT_EQ(cyl.calls, calls);
    expect_near(p, position(3 * std::cos(1.0), 3 * std::sin(1.0), 0.5), 1e-6);
    KRV::surface_xs::destroy(copy);

    // No usable domain, no external geometry.
    EXPECT_EQ(ZKI_MAKE_CURVE::make_external_curve(nullptr), nullptr);
    EXPECT_EQ(ZKI_MAKE_SURFACE::make_external_surface(nullptr), nullptr);
}

// Ready geometry passes the importer as it is (the scale is the evaluator's business),
// beside data it imports and scales; a failed import frees only what it made.
TEST_F(KrvGeometry, ImporterTakesReadyGeometryAsItIs) {
    arc_evaluator arc;
    cylinder_evaluator cyl;
    curve* c = ZKI_MAKE_CURVE::make_external_curve(&arc);
    surface* s = ZKI_MAKE_SURFACE::make_external_surface(&cyl);
    ASSERT_TRUE(c && s);
    ready_curve_di ready_c(c);
    ready_surface_di ready_s(s);
    line_di line;
    Import::ImportSettings settings;
    settings.set_scale_factor(10.0);
    settings.set_evaluated_curve_fit_tol(0.001);
    settings.set_evaluated_surface_fit_tol(0.002);
    KRV::testing::set_call_log_enabled(true);
    KRV::testing::clear_last_import_settings();

    KRV::krv_array<CurveDataInterface const*> curves;
    curves.push_back(&ready_c);
    curves.push_back(&line);
    KRV::krv_array<SurfaceDataInterface const*> surfaces;
    surfaces.push_back(&ready_s);
    KRV::krv_array<KRV::krv_array<curve*>> curves_out;
    KRV::krv_array<surface*> surfaces_out;
    ASSERT_TRUE(Import::make_curves_surfaces_from_data_interfaces(curves, surfaces, curves_out, surfaces_out, &settings)
                    .ok());
    ASSERT_EQ(curves_out.size(), 2u);
    ASSERT_EQ(curves_out[0].size(), 1u);
    EXPECT_EQ(curves_out[0][0], c);
    ASSERT_EQ(surfaces_out.size(), 1u);
    EXPECT_EQ(surfaces_out[0], s);
    position p;
    arc.calls = 0;
    KRV::curve_const_xs(c).evaluate(kPi / 2, p);
    EXPECT_EQ(arc.calls, 1);
    expect_near(p, position(0, 2, 0), 1e-12);  // not scaled again
    ASSERT_EQ(curves_out[1].size(), 1u);
    KRV::curve_const_xs(curves_out[1][0]).evaluate(0.0, p);
    expect_near(p, position(10, 0, 0), 1e-9);  // imported data is scaled
    auto seen = KRV::testing::last_import_settings();
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->get_evaluated_curve_fit_tol(), 0.001);
    EXPECT_EQ(seen->get_evaluated_surface_fit_tol(), 0.002);
    KRV::curve_xs::destroy(curves_out[1][0]);

    // One failing entry: the outputs stay, the straight made before it is freed, the
    // ready geometry is still the caller's.
    line_di broken(true);
    curves.push_back(&broken);
    std::size_t const alive = KRV::testing::live_entity_count();
    KRV::krv_array<KRV::krv_array<curve*>> untouched;
    EXPECT_FALSE(
        Import::make_curves_surfaces_from_data_interfaces(curves, surfaces, untouched, surfaces_out, &settings).ok());
    EXPECT_TRUE(untouched.empty());
    EXPECT_EQ(KRV::testing::live_entity_count(), alive);
    EXPECT_TRUE(KRV::testing::is_alive(c));
    EXPECT_TRUE(KRV::testing::is_alive(s));

    // A ready interface without geometry is bad data.
    ready_curve_di empty(nullptr);
    KRV::krv_array<curve*> one;
    EXPECT_EQ(Import::make_curves_from_data_interface(&empty, one, nullptr).error_number(), KRV::err::bad_geometry);
    KRV::curve_xs::destroy(c);
    KRV::surface_xs::destroy(s);
}

// An intersection curve without model-space curve: its parameter-space curve, taken
// unscaled, on its ready owning surface.
TEST_F(KrvGeometry, IntersectionCurveFromItsParameterSpaceCurveOnASurface) {
    cylinder_evaluator cyl;
    surface* s = ZKI_MAKE_SURFACE::make_external_surface(&cyl);
    ASSERT_NE(s, nullptr);
    struct on_surface_di : IntCurveDataInterface {
        on_surface_di(CurveDataInterface* p, SurfaceDataInterface* s) : IntCurveDataInterface(nullptr), p(p), s(s) {}
        CurveDataInterface* p;
        SurfaceDataInterface* s;
        errCode ModelSpaceCurve(CurveDataInterface*& c) const override {
            c = nullptr;
            return success;
        }
        errCode ParameterSpaceCurves(CurveDataInterface*& a, CurveDataInterface*& b) const override {
            a = p;
            b = nullptr;
            return success;
        }
        unsigned long getFirstOwningSurfaceId() const override { return 0; }
        unsigned long getSecondOwningSurfaceId() const override { return 0; }
        errCode getFirstOwningSurface(SurfaceDataInterface*& surface) const override {
            surface = s;
            return success;
        }
        errCode ParameterSpaceCurvesReversed(bool& a, bool& b) const override {
            a = b = false;
            return success;
        }
    };
    line_di along_v;  // (u, v) = (1, t), t in [0, 1]: a generator of the cylinder
    ready_surface_di ready(s);
    on_surface_di ic(&along_v, &ready);
    Import::ImportSettings settings;
    settings.set_scale_factor(10.0);
    KRV::krv_array<curve*> out;
    ASSERT_TRUE(Import::make_curves_from_data_interface(&ic, out, &settings).ok());
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(KRV::testing::is_alive(s));  // the ready surface stays the caller's
    for (double t : {0.0, 0.5, 1.0}) {
        position p;
        KRV::curve_const_xs(out[0]).evaluate(t, p);
        expect_near(p, position(3 * std::cos(1.0), 3 * std::sin(1.0), t), 1e-6);
    }
    KRV::curve_xs::destroy(out[0]);
    on_surface_di without(nullptr, &ready);
    EXPECT_EQ(Import::make_curves_from_data_interface(&without, out, &settings).error_number(), KRV::err::bad_geometry);
    KRV::surface_xs::destroy(s);
}
