// Curve evaluation with the test hooks disarmed: curve_const_xs::evaluate with one
// derivative against the engine's D1 on the same curves and parameters.
#include <vector>

#include "BenchSupport.h"
#include "CurveEvaluationBare.h"
#include "krv/geometry.h"

namespace {

// One timed round makes this many evaluations between two clock reads, and both sides go through
// the same parameter list.
constexpr int kSamples = 10000;

// Owns the curve that make() returns and destroys it after the last round. The engine curve passed
// in must have the same shape and parametrisation, or the ratio compares different work. A null
// curve skips the benchmark before any round has run.
template <class MakeLibrary>
void evaluate_both(benchmark::State& state, MakeLibrary&& make, bare_engine::bare_curve const& engine, double span) {
    curve* c = make();
    if (!c) {
        state.SkipWithError("no curve");
        return;
    }
    // Built once, outside the timed part, so its construction is not charged to the evaluations.
    KRV::curve_const_xs xs(c);
    std::vector<double> params;
    // Even steps from 0 up to, but not including, span: a span of 10 gives 0, 0.001 and so on to
    // 9.999.
    for (int i = 0; i < kSamples; ++i) params.push_back(span * i / kSamples);
    gvxkrv_bench::compare(
        state,
        [&] {
            return gvxkrv_bench::timed([&] {
                KRV::position p;
                KRV::vector d1;
                double sum = 0;
                for (double t : params) {
                    xs.evaluate(t, p, &d1, 1);
                    // Uses a component of both the position and the derivative, so that neither
                    // result can be dropped as unused.
                    sum += p.x() + d1.y();
                }
                benchmark::DoNotOptimize(sum);
            });
        },
        [&] { return bare_engine::evaluate_d1(engine, params); },
        1.5);
    static_cast<void>(KRV::curve_xs::destroy(c));
}

void BM_EvaluateStraight(benchmark::State& state) {
    auto const line = bare_engine::make_engine_line(KRV::position(1, 2, 3), KRV::unit_vector(1, 0, 0));
    evaluate_both(state, [] { return KRV::straight_xs::make(KRV::position(1, 2, 3), KRV::unit_vector(1, 0, 0)); },
                  *line, 10.0);
}
BENCHMARK(BM_EvaluateStraight)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_EvaluateCircle(benchmark::State& state) {
    auto const circle = bare_engine::make_engine_circle(KRV::position(0, 0, 0), KRV::unit_vector(0, 0, 1),
                                                        KRV::unit_vector(1, 0, 0), 2.0);
    // A major axis of length 2 with ratio 1.0 makes the ellipse a circle of radius 2, as on the
    // engine side. The span is one full turn, its end left out.
    evaluate_both(state,
                  [] {
                      return KRV::ellipse_xs::make(KRV::position(0, 0, 0), KRV::unit_vector(0, 0, 1),
                                                   KRV::vector(2, 0, 0), 1.0);
                  },
                  *circle, 6.283185307179586);
}
BENCHMARK(BM_EvaluateCircle)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
