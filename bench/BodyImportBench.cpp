// A framework body of 1,000 and of 10,000 planar faces (a grid of boxes, a lump each)
// imported through KRVConversionBodyData into a kernel body, against the bare engine
// building the same vertices, edges, faces, shells and solids with BRep_Builder. The
// ratio compares the import (its adapters released) with the bare build, whose timed
// round also releases its shapes; the body's deletion, timed apart, gives the ratio of
// both sides building and releasing alike. The 10,000-face run also reports the import's
// growth over all the 1,000-face rounds.
#include <gvxkrv/KRVConversionBodyData.h>

#include "BenchSupport.h"
#include "BodyImportBare.h"
#include "krv/entity.h"
#include "krv/import.h"
#include "krv/topology.h"
#include "support/BodyDataBuilders.h"

namespace {

int BoxesFor(int faces) { return (faces + 5) / 6; }

// The library's 1,000-face rounds, over every repetition.
double g_small_seconds = 0.0;
int g_small_rounds = 0;

void BM_BodyImport(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    GVX::EditableDataControl::SetCallRecording(false);
    int const faces = static_cast<int>(state.range(0));
    int const boxes = BoxesFor(faces);
    GVX::EditableBodyData data;
    BodyBuilders::BoxGrid(data, boxes);
    double library_total = 0.0, release_total = 0.0, bare_total = 0.0;
    int rounds = 0;
    gvxkrv_bench::compare(
        state,
        [&] {
            BODY* body = nullptr;
            double const s = gvxkrv_bench::timed([&] {
                GVX::KRVConversionBodyData adapter(&data, nullptr);
                outcome const r = Import::make_body_from_data_interface(&adapter, body, nullptr);
                benchmark::DoNotOptimize(r);
            });
            if (body)
                release_total += gvxkrv_bench::timed([&] { static_cast<void>(KRV::delete_entity_tree(body)); });
            else
                state.SkipWithError("the import failed");
            stream.clear();
            library_total += s;
            ++rounds;
            return s;
        },
        [&] {
            double const b = bare_engine::box_grid_seconds(boxes);
            gvxkrv_bench::settle_heap();  // as after the library's round: neither pays the other's frees
            bare_total += b;
            return b;
        },
        2.0);
    if (rounds == 0) return;
    state.counters["body_release_ms"] = release_total * 1e3 / rounds;
    if (bare_total > 0) state.counters["ratio_with_release"] = (library_total + release_total) / bare_total;
    if (faces <= 1000) {
        g_small_seconds += library_total;
        g_small_rounds += rounds;
    } else if (g_small_rounds > 0) {
        state.counters["growth_from_1000"] = (library_total / rounds) / (g_small_seconds / g_small_rounds);
        state.counters["growth_target"] = 12.0;
    }
}
// The 1,000-face round lasts a few milliseconds: more of them for a steady figure.
BENCHMARK(BM_BodyImport)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_BodyImport)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
