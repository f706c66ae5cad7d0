// The faceter against the engine's mesher: a body of about 10,000 faces (planar,
// cylindrical, conical, spherical, toroidal and a few spline faces) and 1,000 separate
// extruded rectangles with a circular hole, each meshed at the same chordal and
// angular tolerance, the walk over the result included on both sides.
#include <cmath>
#include <stdexcept>
#include <vector>

#include "BenchSupport.h"
#include "FacetBare.h"
#include "FacetInputs.h"
#include "krv/facet.h"

namespace {

constexpr double kTol = 0.1;
constexpr double kAngle = 1.0;  // radians, as the engine's mesher takes it

// Reads what a consumer reads: every vertex with its normal and parameters, every facet.
class walk_output : public ZKI_FACET_ENTITY::face_output {
public:
    double sum = 0;
    long facets = 0;
    ZKI_FACET_ENTITY::callback_outcome output_facet_vertices(int n, ZKI_FACET_ENTITY::facet_vertex* const* vs) override {
        double x, y, z, u, v;
        for (int i = 0; i < n; ++i) {
            vs[i]->get_normal(x, y, z);
            vs[i]->get_uv(u, v);
            sum += vs[i]->x() + x + u;
        }
        return ZKI_FACET_ENTITY::go_on;
    }
    ZKI_FACET_ENTITY::callback_outcome output_facet(int n, ZKI_FACET_ENTITY::facet_vertex** c) override {
        sum += c[n - 1]->index();
        ++facets;
        return ZKI_FACET_ENTITY::go_on;
    }
};

long facet_bodies(std::vector<BODY*>& bodies) {
    long facets = 0;
    for (BODY* b : bodies) {
        ZKI_FACET_ENTITY facet(1, &b);
        facet.set_tol(kTol);
        facet.set_normal_tol(kAngle * 180.0 / M_PI);
        if (!facet.compute().ok()) throw std::runtime_error("faceting failed");
        walk_output out;
        facet.get_face_results(nullptr, out);
        benchmark::DoNotOptimize(out.sum);
        facets += out.facets;
    }
    return facets;
}

void run(benchmark::State& state, std::vector<BODY*>& bodies, bare_engine::facet_shapes& shapes) {
    long facets = 0, triangles = 0;
    gvxkrv_bench::compare(
        state, [&] { return gvxkrv_bench::timed([&] { facets = facet_bodies(bodies); }); },
        [&] { return bare_engine::mesh_shapes(shapes, kTol, kAngle, triangles); },
        0.10, {"faceter_ms", "brepmesh_ms"});
    state.counters["faceter_facets"] = static_cast<double>(facets);
    state.counters["brepmesh_triangles"] = static_cast<double>(triangles);
}

void BM_Facet_MixedBody_vs_BRepMesh(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    std::vector<BODY*> bodies;
    int faces = 0;
    gvxkrv_bench::mixed_bodies(bodies, faces);
    bare_engine::facet_shapes_ptr shapes = bare_engine::mixed_shapes();
    run(state, bodies, *shapes);
    state.counters["faces"] = faces;
}
BENCHMARK(BM_Facet_MixedBody_vs_BRepMesh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Facet_1000Extrusions_vs_BRepMesh(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    std::vector<BODY*> bodies;
    gvxkrv_bench::extrusion_bodies(bodies);
    bare_engine::facet_shapes_ptr shapes = bare_engine::extrusion_shapes();
    run(state, bodies, *shapes);
}
BENCHMARK(BM_Facet_1000Extrusions_vs_BRepMesh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
