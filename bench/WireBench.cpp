// Open wires built, and built and rebuilt through the engine bridge: linear in the
// edge count, and against the bare engine building and walking the same polyline.
#include <stdexcept>
#include <vector>

#include "BenchSupport.h"
#include "WireBare.h"
#include "krv/testing_geometry.h"

namespace {

// A zig-zag polyline of n edges in the xy plane.
std::vector<KRV::position> zig_zag(int edges) {
    std::vector<KRV::position> points;
    points.reserve(edges + 1);
    for (int i = 0; i <= edges; ++i) points.emplace_back(i, (i % 2) * 0.5, 0.0);
    return points;
}

// The stand-in's round: build the wire body, materialise it and rebuild it.
double library_round(gvxkrv_bench::kernel_stream& stream, std::vector<KRV::position> const& points) {
    double const s = gvxkrv_bench::timed([&] {
        BODY* wire = KRV::testing::build_wire_body(points, false);
        BODY* rebuilt = nullptr;
        if (!KRV::testing::round_trip(wire, rebuilt).ok()) throw std::runtime_error("round trip failed");
        benchmark::DoNotOptimize(rebuilt);
    });
    stream.clear();
    return s;
}

// Building alone: appending each coedge at the wire's end.
double build_round(gvxkrv_bench::kernel_stream& stream, std::vector<KRV::position> const& points) {
    double const s = gvxkrv_bench::timed([&] { benchmark::DoNotOptimize(KRV::testing::build_wire_body(points, false)); });
    stream.clear();
    return s;
}

// 16,000 edges against 1,000 through the bridge: linear building keeps this at most 20.
void BM_WireBuildRebuild_16k_vs_1k(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    auto const large = zig_zag(16000);
    auto const small = zig_zag(1000);
    gvxkrv_bench::compare(
        state, [&] { return library_round(stream, large); }, [&] { return library_round(stream, small); }, 20.0,
        {"edges_16k_ms", "edges_1k_ms"});
}
BENCHMARK(BM_WireBuildRebuild_16k_vs_1k)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same for building alone, without the engine.
void BM_WireBuild_16k_vs_1k(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    auto const large = zig_zag(16000);
    auto const small = zig_zag(1000);
    gvxkrv_bench::compare(
        state, [&] { return build_round(stream, large); }, [&] { return build_round(stream, small); }, 20.0,
        {"edges_16k_ms", "edges_1k_ms"});
}
BENCHMARK(BM_WireBuild_16k_vs_1k)->UseManualTime()->Unit(benchmark::kMillisecond);

// The bridge against the bare engine on the same polyline.
void BM_WireBuildRebuild_vs_Engine(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    auto const points = zig_zag(static_cast<int>(state.range(0)));
    gvxkrv_bench::compare(
        state, [&] { return library_round(stream, points); }, [&] { return bare_engine::build_and_walk_wire(points); }, 0.0);
}
BENCHMARK(BM_WireBuildRebuild_vs_Engine)->Arg(1000)->Arg(16000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
