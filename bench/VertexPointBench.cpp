// Reading the point of every vertex: ZKI_QUERY::get_point against the engine's vertex point on
// the same polyline's vertices.
#include <vector>

#include "BenchSupport.h"
#include "VertexPointBare.h"
#include "krv/accessors.h"
#include "krv/operations.h"
#include "krv/testing_geometry.h"

namespace {

// Both sides read the points of one open polyline, through ZKI_QUERY::get_point on the body's
// vertices and through the bare engine on its own copy built from the same list.
void BM_GetPointOfEveryVertex(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    int const n = static_cast<int>(state.range(0));
    std::vector<KRV::position> points;
    // x grows by 1 at each step, so no two points coincide; y cycles through 0, 0.25 and 0.5, so i
    // = 4 gives (4, 0.25, 0).
    for (int i = 0; i < n; ++i) points.emplace_back(i, (i % 3) * 0.25, 0.0);
    BODY* body = KRV::testing::build_wire_body(points, false);
    KRV::entity_iterator<BODY, VERTEX> vertices(body);
    auto const engine_vertices = bare_engine::make_engine_polyline(points);
    // An open wire through n points has n vertices; any other count on either side would time
    // unequal work, so the run stops here.
    if (static_cast<int>(vertices.count()) != n || bare_engine::vertex_count(*engine_vertices) != n) {
        state.SkipWithError("inputs differ");
        return;
    }
    gvxkrv_bench::compare(
        state,
        [&] {
            return gvxkrv_bench::timed([&] {
                KRV::position p;
                double sum = 0;
                for (VERTEX* v : vertices) {
                    static_cast<void>(ZKI_QUERY::get_point(v, p));
                    sum += p.x();
                }
                // Using the sum keeps the compiler from dropping the reads whose time is measured.
                benchmark::DoNotOptimize(sum);
            });
        },
        [&] { return bare_engine::read_every_vertex_point(*engine_vertices); },
        0.0);
}
BENCHMARK(BM_GetPointOfEveryVertex)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
