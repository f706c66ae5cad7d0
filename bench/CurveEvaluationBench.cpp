// Curve evaluation with the test hooks disarmed: curve_const_xs::evaluate with one
// derivative against Geom_Curve::D1 on the same curves and parameters.
#include <GC_MakeCircle.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <gp_Ax2.hxx>

#include <vector>

#include "BenchSupport.h"
#include "krv/geometry.h"

namespace {

constexpr int kSamples = 10000;

template <class MakeLibrary>
void evaluate_both(benchmark::State& state, MakeLibrary&& make, Handle(Geom_Curve) const& engine, double span) {
    curve* c = make();
    if (!c) {
        state.SkipWithError("no curve");
        return;
    }
    KRV::curve_const_xs xs(c);
    std::vector<double> params;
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
                    sum += p.x() + d1.y();
                }
                benchmark::DoNotOptimize(sum);
            });
        },
        [&] {
            return gvxkrv_bench::timed([&] {
                gp_Pnt p;
                gp_Vec d1;
                double sum = 0;
                for (double t : params) {
                    engine->D1(t, p, d1);
                    sum += p.X() + d1.Y();
                }
                benchmark::DoNotOptimize(sum);
            });
        },
        1.5);
    static_cast<void>(KRV::curve_xs::destroy(c));
}

void BM_EvaluateStraight(benchmark::State& state) {
    Handle(Geom_Curve) line = new Geom_Line(gp_Pnt(1, 2, 3), gp_Dir(1, 0, 0));
    evaluate_both(state, [] { return KRV::straight_xs::make(KRV::position(1, 2, 3), KRV::unit_vector(1, 0, 0)); },
                  line, 10.0);
}
BENCHMARK(BM_EvaluateStraight)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_EvaluateCircle(benchmark::State& state) {
    Handle(Geom_Curve) circle = new Geom_Circle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), 2.0);
    evaluate_both(state,
                  [] {
                      return KRV::ellipse_xs::make(KRV::position(0, 0, 0), KRV::unit_vector(0, 0, 1),
                                                   KRV::vector(2, 0, 0), 1.0);
                  },
                  circle, 6.283185307179586);
}
BENCHMARK(BM_EvaluateCircle)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
