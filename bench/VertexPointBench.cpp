// Reading the point of every vertex: ZKI_QUERY::get_point against BRep_Tool::Pnt on
// the same polyline's vertices.
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>

#include <vector>

#include "BenchSupport.h"
#include "krv/accessors.h"
#include "krv/operations.h"
#include "krv/testing_geometry.h"

namespace {

void BM_GetPointOfEveryVertex(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    int const n = static_cast<int>(state.range(0));
    std::vector<KRV::position> points;
    BRepBuilderAPI_MakePolygon polygon;
    for (int i = 0; i < n; ++i) {
        points.emplace_back(i, (i % 3) * 0.25, 0.0);
        polygon.Add(gp_Pnt(points.back().x(), points.back().y(), points.back().z()));
    }
    BODY* body = KRV::testing::build_wire_body(points, false);
    KRV::entity_iterator<BODY, VERTEX> vertices(body);
    TopTools_IndexedMapOfShape engine_vertices;
    TopExp::MapShapes(polygon.Wire(), TopAbs_VERTEX, engine_vertices);
    if (static_cast<int>(vertices.count()) != n || engine_vertices.Extent() != n) {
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
                benchmark::DoNotOptimize(sum);
            });
        },
        [&] {
            return gvxkrv_bench::timed([&] {
                double sum = 0;
                for (int i = 1; i <= n; ++i) sum += BRep_Tool::Pnt(TopoDS::Vertex(engine_vertices(i))).X();
                benchmark::DoNotOptimize(sum);
            });
        },
        0.0);
}
BENCHMARK(BM_GetPointOfEveryVertex)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
