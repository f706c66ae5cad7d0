// A framework body of 1,000 and of 10,000 planar faces (a grid of boxes, a lump each)
// imported through KRVConversionBodyData into a kernel body, against the bare engine
// building the same vertices, edges, faces, shells and solids with BRep_Builder. The
// ratio compares the import (its adapters released) with the bare build, whose timed
// round also releases its shapes; the body's deletion, timed apart, gives the ratio of
// both sides building and releasing alike. The growth from 1,000 to 10,000 faces is
// measured in rounds of both sizes taken in turn, so that a change of the machine's
// speed between two runs does not enter it.
#include <gvxkrv/KRVConversionBodyData.h>

#include "BenchSupport.h"
#include "BodyImportBare.h"
#include "krv/entity.h"
#include "krv/import.h"
#include "krv/topology.h"
#include "support/BodyDataBuilders.h"

namespace {

int BoxesFor(int faces) { return (faces + 5) / 6; }

// One import of `data`: answers its seconds and adds the body's deletion (timed apart)
// to `release`; false when the import failed.
bool ImportRound(gvxkrv_bench::kernel_stream& stream, GVX::EditableBodyData& data, double& seconds,
                 double& release) {
    BODY* body = nullptr;
    seconds = gvxkrv_bench::timed([&] {
        GVX::KRVConversionBodyData adapter(&data, nullptr);
        outcome const r = Import::make_body_from_data_interface(&adapter, body, nullptr);
        benchmark::DoNotOptimize(r);
    });
    if (!body) return false;
    release += gvxkrv_bench::timed([&] { static_cast<void>(KRV::delete_entity_tree(body)); });
    stream.clear();
    return true;
}

// One bare build of `boxes` boxes, the heap settled afterwards as after an import.
double BareRound(int boxes) {
    double const b = bare_engine::box_grid_seconds(boxes);
    gvxkrv_bench::settle_heap();
    return b;
}

void BM_BodyImport(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    GVX::EditableDataControl::SetCallRecording(false);
    int const boxes = BoxesFor(static_cast<int>(state.range(0)));
    GVX::EditableBodyData data;
    BodyBuilders::BoxGrid(data, boxes);
    double library_total = 0.0, release_total = 0.0, bare_total = 0.0;
    int rounds = 0;
    gvxkrv_bench::compare(
        state,
        [&] {
            double s = 0.0;
            if (!ImportRound(stream, data, s, release_total)) state.SkipWithError("the import failed");
            library_total += s;
            ++rounds;
            return s;
        },
        [&] {
            double const b = BareRound(boxes);
            bare_total += b;
            return b;
        },
        2.0);
    if (rounds == 0) return;
    state.counters["body_release_ms"] = release_total * 1e3 / rounds;
    if (bare_total > 0) state.counters["ratio_with_release"] = (library_total + release_total) / bare_total;
}
// The 1,000-face round lasts a few milliseconds: more of them for a steady figure.
BENCHMARK(BM_BodyImport)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_BodyImport)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The growth: batches of each size take turns, each in a child process that makes its
// own input (so a size never runs on memory laid out by the other) and opens with one
// untimed round of each side; a batch is ten 1,000-face rounds or one 10,000-face round
// of the import and of the bare build, which go first in turn. Each side's growth is its
// mean 10,000-face round over its mean 1,000-face round of the same run.
void BM_BodyImportGrowth(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    GVX::EditableDataControl::SetCallRecording(false);
    constexpr int kSmallPerLarge = 10;
    // {library seconds, bare seconds} of `rounds` timed rounds after a warm-up.
    auto batch = [&](int faces, int rounds) {
        return gvxkrv_bench::in_child([&] {
            int const boxes = BoxesFor(faces);
            GVX::EditableBodyData data;
            BodyBuilders::BoxGrid(data, boxes);
            double lib = 0, bare = 0, release = 0, s = 0;
            for (int i = 0; i <= rounds; ++i) {
                bool const library_first = i % 2 == 0;
                double b = library_first ? 0.0 : BareRound(boxes);
                if (!ImportRound(stream, data, s, release)) return std::vector<double>{};
                if (library_first) b = BareRound(boxes);
                if (i == 0) continue;
                lib += s;
                bare += b;
            }
            return std::vector<double>{lib, bare};
        });
    };
    double lib_small = 0, lib_large = 0, bare_small = 0, bare_large = 0;
    bool large_first = false;
    for (auto _ : state) {
        std::vector<double> smalls, larges;
        if (large_first) larges = batch(10000, 1);
        smalls = batch(1000, kSmallPerLarge);
        if (!large_first) larges = batch(10000, 1);
        large_first = !large_first;
        if (smalls.size() != 2 || larges.size() != 2) {
            state.SkipWithError("a batch failed");
            return;
        }
        lib_small += smalls[0];
        bare_small += smalls[1];
        lib_large += larges[0];
        bare_large += larges[1];
        state.SetIterationTime(larges[0]);
    }
    if (lib_small <= 0 || bare_small <= 0) return;
    double const n = static_cast<double>(state.iterations());
    double const growth = lib_large / lib_small * kSmallPerLarge;
    state.counters["growth_from_1000"] = growth;
    state.counters["bare_growth_from_1000"] = bare_large / bare_small * kSmallPerLarge;
    state.counters["growth_target"] = 12.0;
    state.counters["library_1000_ms"] = lib_small * 1e3 / (n * kSmallPerLarge);
    state.counters["library_10000_ms"] = lib_large * 1e3 / n;
    state.counters["bare_1000_ms"] = bare_small * 1e3 / (n * kSmallPerLarge);
    state.counters["bare_10000_ms"] = bare_large * 1e3 / n;
    state.SetLabel(growth <= 12.0 ? "within target" : "OVER TARGET");
}
BENCHMARK(BM_BodyImportGrowth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
