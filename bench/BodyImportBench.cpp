// A framework body of 1,000 and of 10,000 planar faces (a grid of boxes, a lump each)
// imported through KRVConversionBodyData into a kernel body, against the bare engine
// building the same vertices, edges, faces, shells and solids with BRep_Builder; the
// 10,000-face run also reports the library's growth over the 1,000-face run.
#include <gvxkrv/KRVConversionBodyData.h>

#include "BenchSupport.h"
#include "BodyImportBare.h"
#include "krv/import.h"
#include "support/BodyDataBuilders.h"

namespace {

int BoxesFor(int faces) { return (faces + 5) / 6; }

double g_small_ms = 0.0;  // the library's time for the 1,000-face run

void BM_BodyImport(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    GVX::EditableDataControl::SetCallRecording(false);
    int const faces = static_cast<int>(state.range(0));
    int const boxes = BoxesFor(faces);
    GVX::EditableBodyData data;
    BodyBuilders::BoxGrid(data, boxes);
    double library_total = 0.0;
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
            if (!body) state.SkipWithError("the import failed");
            stream.clear();
            library_total += s;
            ++rounds;
            return s;
        },
        [&] { return bare_engine::box_grid_seconds(boxes); },
        2.0);
    double const ms = rounds ? library_total * 1e3 / rounds : 0.0;
    if (faces <= 1000) {
        g_small_ms = ms;
    } else if (g_small_ms > 0.0) {
        state.counters["growth_from_1000"] = ms / g_small_ms;
        state.counters["growth_target"] = 12.0;
    }
}
BENCHMARK(BM_BodyImport)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
