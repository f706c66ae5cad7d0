// The evaluator callbacks over framework evaluated curves and surfaces, driven through
// the kernel's external geometry: scaled answers, derivative counts, failures, ranges.

#include "SoliddefFixture.h"
#include "soliddef/SoliddefEvaluated.h"

#include <gvx/EditableCurveData.h>
#include <gvx/EditableDerivedSurfaceData.h>
#include <gvx/Exception.h>
#include <gvx/Interval.h>
#include <gvxkrv/IBrepToLightweightKRVBody.h>
#include <gvxkrv/SoliddefConversion.h>
#include <gvxkrv/SoliddefSettings.h>
#include <krv/ext_facet.h>
#include <krv/geometry.h>
#include <krv/history.h>
#include <krv/testing_geometry.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace GVX;
using soliddef_test::FailureText;

namespace {

// The text of the GeneralException `f` throws ("" when none).
void ExpectNear(KRV::position const& p, double x, double y, double z) {
    EXPECT_NEAR(p.x(), x, 1e-12);
    EXPECT_NEAR(p.y(), y, 1e-12);
    EXPECT_NEAR(p.z(), z, 1e-12);
}
void ExpectNear(KRV::vector const& v, double x, double y, double z) {
    EXPECT_NEAR(v.x(), x, 1e-12);
    EXPECT_NEAR(v.y(), y, 1e-12);
    EXPECT_NEAR(v.z(), z, 1e-12);
}

// The line (1, t, 0) over [0, 2], recording the derivative count it is asked for.
struct CountingLine {
    int calls = 0;
    int asked = -1;
    int answer = 3;  // derivatives it writes at most; -1 fails
    EditableEvaluatedCurveData data{[this](double t, int n, double* v) {
                                        ++calls;
                                        asked = n;
                                        if (answer < 0) return -1;
                                        v[0] = 1, v[1] = t, v[2] = 0;
                                        v[3] = 0, v[4] = 1, v[5] = 0;
                                        for (int i = 6; i < 12; ++i) v[i] = 0;
                                        return std::min(n, answer);
                                    },
                                    Interval(Interval::kIntervalFinite, 0.0, 2.0)};
};

// The paraboloid patch (u, v, u^2 + v^2) over [0, 1] x [-1, 1] with its derivatives,
// recording what it is asked.
class Paraboloid : public EditableSurfaceBase<IEvaluatedSurfaceData> {
public:
    Paraboloid() : EditableSurfaceBase(nullptr) {
        SetRange(ParameterBox(Interval(Interval::kIntervalFinite, 0.0, 1.0), Interval(Interval::kIntervalFinite, -1.0, 1.0)));
    }
    mutable int calls = 0;
    mutable int asked = -1;
    mutable int quadrant = -9;
    DataReturnCodeEnum Degree(int& u, int& v) const override {
        u = v = 2;
        return kDataSuccess;
    }
    DataReturnCodeEnum GetDiscontinuityInfo(int, int, int, double*, double*) override { return kDataSuccess; }
    DataReturnCodeEnum GetDiscontinuityInfo(int, int& u, int& v) override {
        u = v = 0;
        return kDataSuccess;
    }
    DataReturnCodeEnum Evaluate(double u, double v, int n, int q, int& count, double* out) const override {
        ++calls;
        asked = n;
        quadrant = q;
        DataReturnCodeEnum const status = Answer("Evaluate");
        if (status != kDataSuccess) return status;
        double const all[18] = {u, v, u * u + v * v, 1, 0, 2 * u, 0, 1, 2 * v, 0, 0, 2, 0, 0, 0, 0, 0, 2};
        for (int i = 0; i < 18; ++i) out[i] = all[i];
        count = n;
        return kDataSuccess;
    }
    bool PointAt(double u, double v, Position& p) const override {
        p = Position(u, v, u * u + v * v);
        return true;
    }
};

}  // namespace

// Scale 10: positions and derivatives reach the kernel scaled, parameters not; four
// derivatives asked of the kernel curve ask three of the framework.
TEST(SoliddefEvaluated, CurveAnswersTheKernelScaled) {
    CountingLine line;
    line.data.SetDiscontinuities(2, {0.5, 1.5});
    SoliddefEvaluatedCurve evaluator(&line.data, 10.0);
    EXPECT_EQ(evaluator.param_range().start_pt(), 0.0);
    EXPECT_EQ(evaluator.param_range().end_pt(), 2.0);
    int count = 0;
    double breaks[2] = {};
    ASSERT_TRUE(evaluator.discontinuities(2, count));
    EXPECT_EQ(count, 2);
    ASSERT_TRUE(evaluator.discontinuities(2, 2, breaks));
    EXPECT_EQ(breaks[1], 1.5);

    curve* c = ZKI_MAKE_CURVE::make_external_curve(&evaluator);
    ASSERT_NE(c, nullptr);
    KRV::position p;
    KRV::vector d[4];
    int const before = line.calls;
    EXPECT_EQ(KRV::curve_const_xs(c).evaluate(0.0, p, d, 4), 3);
    EXPECT_EQ(line.calls, before + 1);
    EXPECT_EQ(line.asked, 3);
    ExpectNear(p, 10, 0, 0);
    ExpectNear(d[0], 0, 10, 0);
    KRV::curve_const_xs(c).evaluate(0.5, p);
    ExpectNear(p, 10, 5, 0);
    EXPECT_NEAR(KRV::curve_const_xs(c).length(), 20.0, 1e-6);
    KRV::curve_xs::destroy(c);
}

TEST(SoliddefEvaluated, FailingEvaluationsAnswerTheKernel) {
    // A curve answers the count the framework left: -1 when it left none.
    CountingLine line;
    SoliddefEvaluatedCurve curveEvaluator(&line.data, 1.0);
    KRV::position p(7, 7, 7);
    KRV::vector d[3];
    line.answer = -1;
    EXPECT_EQ(curveEvaluator.evaluate(1.0, p, d, 2, 0), -1);
    ExpectNear(p, 7, 7, 7);  // untouched
    line.answer = 3;
    line.data.SetStatus("Evaluate", kDataFailure);
    EXPECT_EQ(curveEvaluator.evaluate(1.0, p, d, 2, 0), 2);
    ExpectNear(p, 7, 7, 7);

    // A surface answers -1; three levels asked of it ask the framework for two; the
    // kernel's quadrants 0 to 3 pass as they are, others become 4.
    Paraboloid patch;
    SoliddefEvaluatedSurface surfaceEvaluator(&patch, 10.0);
    double const uv[2] = {0.5, -0.5};
    KRV::vector sd[5];
    EXPECT_EQ(surfaceEvaluator.evaluate(uv, p, sd, 3, 2), 2);
    EXPECT_EQ(patch.asked, 2);
    EXPECT_EQ(patch.quadrant, 2);
    ExpectNear(p, 5, -5, 5);
    ExpectNear(sd[0], 10, 0, 10);
    ExpectNear(sd[1], 0, 10, -10);
    ExpectNear(sd[2], 0, 0, 20);
    ExpectNear(sd[4], 0, 0, 20);
    surfaceEvaluator.evaluate(uv, p, sd, 0, 7);
    EXPECT_EQ(patch.quadrant, 4);
    patch.SetStatus("Evaluate", kDataFailure);
    EXPECT_EQ(surfaceEvaluator.evaluate(uv, p, sd, 1, 1), -1);
}

TEST(SoliddefEvaluated, ExternalSurfaceEvaluatesThroughTheFramework) {
    Paraboloid patch;
    SoliddefEvaluatedSurface evaluator(&patch, 10.0);
    surface* s = ZKI_MAKE_SURFACE::make_external_surface(&evaluator);
    ASSERT_NE(s, nullptr);
    KRV::par_box const box = KRV::surface_const_xs(s).param_range();
    EXPECT_EQ(box.u_range().end_pt(), 1.0);  // parameters as the framework gave them
    EXPECT_EQ(box.v_range().start_pt(), -1.0);
    int const before = patch.calls;
    KRV::position p;
    KRV::vector d[2];
    EXPECT_EQ(KRV::surface_const_xs(s).evaluate(KRV::par_pos(1.0, 1.0), p, d, 1), 1);
    EXPECT_EQ(patch.calls, before + 1);
    ExpectNear(p, 10, 10, 20);
    ExpectNear(d[0], 10, 0, 20);
    KRV::surface_xs::destroy(s);
}

TEST(SoliddefEvaluated, RangesMustBeGiven) {
    auto curveWith = [](Interval const& range, bool fails) {
        EditableEvaluatedCurveData data([](double, int, double*) { return 0; }, range);
        if (fails) data.SetStatus("ParameterRange", kDataFailure);
        return FailureText([&] { SoliddefEvaluatedCurve(&data, 1.0); });
    };
    EXPECT_EQ(curveWith(Interval(Interval::kIntervalFinite, 0, 1), true), "Evaluated curve no range");
    EXPECT_EQ(curveWith(Interval(Interval::kIntervalStartOnly, 0.0), false), "Bad range in evaluated curve");
    EXPECT_EQ(curveWith(Interval(Interval::kIntervalEndOnly, 1.0), false), "Bad range in evaluated curve");
    EXPECT_EQ(curveWith(Interval(Interval::kIntervalFinite, 0, 1), false), "");

    Interval const finite(Interval::kIntervalFinite, 0, 1);
    Interval const open(Interval::kIntervalStartOnly, 0.0);
    struct Case {
        char const* name;
        ParameterBox box;
        bool fails;
        char const* text;
    } const cases[] = {
        {"no box", ParameterBox(finite, finite), true, "Evaluated surface no range"},
        {"u open", ParameterBox(open, finite), false, "Bad range in evaluated surface"},
        {"v open", ParameterBox(finite, open), false, "Bad range in evaluated surface"},
        {"closed box", ParameterBox(finite, finite), false, ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Paraboloid patch;
        patch.SetRange(c.box);
        if (c.fails) patch.SetStatus("ParameterRange", kDataFailure);
        EXPECT_EQ(FailureText([&] { SoliddefEvaluatedSurface(&patch, 1.0); }), c.text);
    }
}

// End to end: a face without loops on an evaluated surface becomes a solid definition
// whose external surface the kernel's faceter meshes by calling the framework back; every
// facet vertex lies on the scaled patch, inside its scaled box.
TEST(SoliddefEvaluated, EvaluatedFaceConvertsAndFacetsThroughTheFramework) {
    Paraboloid patch;
    EditableBodyData src;
    src.AddLump()->AddShell()->AddFace()->SetSurface(&patch);
    SoliddefSettings settings;
    settings.SetScaleFactor(2.0);
    SoliddefConversion conversion(&settings);
    KRV::soliddef::sbody const* body = conversion.ConvertIBrepBody(&src);
    ASSERT_NE(body, nullptr);
    int faces = 0;
    KRV::soliddef::sface* const* first = nullptr;
    body->faces(faces, first);
    ASSERT_EQ(faces, 1);

    struct Points : ZKI_EXT_FACET_ENTITY::ext_face_output {
        std::vector<KRV::position> points;
        int facets = 0;
        ZKI_EXT_FACET_ENTITY::callback_outcome output_facet_vertices(int count,
                                                                     ZKI_EXT_FACET_ENTITY::facet_vertex* const* v) override {
            for (int i = 0; i < count; ++i) points.push_back(v[i]->point());
            return ZKI_EXT_FACET_ENTITY::go_on;
        }
        ZKI_EXT_FACET_ENTITY::callback_outcome output_facet(int, ZKI_EXT_FACET_ENTITY::facet_vertex**) override {
            ++facets;
            return ZKI_EXT_FACET_ENTITY::go_on;
        }
    } out;
    int const before = patch.calls;
    ZKI_EXT_FACET_ENTITY facet(1, &body);
    ASSERT_TRUE(facet.compute().ok());
    ASSERT_TRUE(facet.get_face_results(nullptr, out).ok());
    EXPECT_GT(patch.calls, before);
    EXPECT_GT(out.facets, 1);
    ASSERT_FALSE(out.points.empty());
    for (KRV::position const& p : out.points) {
        double const u = p.x() / 2, v = p.y() / 2;
        EXPECT_NEAR(p.z() / 2, u * u + v * v, 1e-9);
        EXPECT_GE(u, -1e-9);
        EXPECT_LE(u, 1 + 1e-9);
        EXPECT_LE(std::fabs(v), 1 + 1e-9);
    }
}

// The kernel body copied from that solid definition keeps a surface of its own: it is
// still the patch once the conversion and its evaluators are gone.
TEST(SoliddefEvaluated, LightweightBodyOutlivesTheEvaluators) {
    HISTORY_STREAM* saved = nullptr;
    HISTORY_STREAM* stream = nullptr;
    ZKI_HISTORY::get_default(saved, false).set_checked();
    ASSERT_TRUE(ZKI_HISTORY::create(stream).ok());
    ASSERT_TRUE(ZKI_HISTORY::set_default(stream).ok());
    Paraboloid patch;
    EditableBodyData src;
    src.AddLump()->AddShell()->AddFace()->SetSurface(&patch);
    BODY* body = nullptr;
    {
        IBrepToLightweightKRVBody convert(&src, nullptr, nullptr);
        body = convert;
    }
    ASSERT_NE(body, nullptr);
    int const calls = patch.calls;
    // The patch's area, sqrt(1 + 4u^2 + 4v^2) over [0, 1] x [-1, 1], by the midpoint rule.
    double expected = 0.0;
    int const n = 400;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double const u = (i + 0.5) / n, v = -1.0 + 2.0 * (j + 0.5) / n;
            expected += std::sqrt(1 + 4 * u * u + 4 * v * v) * (2.0 / (n * n));
        }
    EXPECT_NEAR(KRV::testing::area(body), expected, 1e-3 * expected);
    EXPECT_EQ(patch.calls, calls);  // nothing calls the framework back any more
    ZKI_HISTORY::set_default(saved).set_checked();
    ZKI_HISTORY::clear(stream, true).set_checked();
}
