// The library's tessellation of kernel bodies through TessellationUtil, as a host calls
// it on a kernel-backed brep (polygon mesh with face and edge segments, shared normals
// and texture coordinates), against the kernel stand-in's faceter called bare on the
// same bodies, its results walked as any consumer would.
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include <gvx/IPolygonMesh.h>
#include <gvx/KRVTessellationSettings.h>
#include <gvxkrv/KRVBrep.h>
#include <gvxkrv/TessellationUtil.h>

#include "BenchSupport.h"
#include "FacetInputs.h"
#include "krv/facet.h"
#include "krv/transform.h"

namespace {

constexpr double kTol = 0.1;
constexpr double kAngleDegrees = 1.0 * 180.0 / M_PI;

class walk_output : public ZKI_FACET_ENTITY::face_output {
public:
    double sum = 0;
    ZKI_FACET_ENTITY::callback_outcome output_facet_vertices(int n, ZKI_FACET_ENTITY::facet_vertex* const* vs) override {
        for (int i = 0; i < n; ++i) sum += vs[i]->x();
        return ZKI_FACET_ENTITY::go_on;
    }
    ZKI_FACET_ENTITY::callback_outcome output_facet(int n, ZKI_FACET_ENTITY::facet_vertex** c) override {
        double x, y, z, u, v;
        for (int i = 0; i < n; ++i) {
            c[i]->get_normal(x, y, z);
            c[i]->get_uv(u, v);
            sum += c[i]->index() + x + u;
        }
        return ZKI_FACET_ENTITY::go_on;
    }
};

double library_round(std::vector<BODY*>& bodies, long& polygons) {
    GVX::EditableKRVTessellationSettings settings;
    settings.SetSurfaceTolerance(kTol, false);
    settings.SetNormalTolerance(kAngleDegrees);
    std::vector<std::unique_ptr<GVX::KRVBrep>> breps;
    for (BODY* b : bodies)
        breps.push_back(std::make_unique<GVX::KRVBrep>("bench", u"bench", b, GVX::IBrep::kProducerGeometrySolid));
    polygons = 0;
    // The meshes are the host's (the utility's here): releasing them is not part of
    // making them.
    GVX::TessellationUtil util(&settings);
    std::vector<GVX::IGeometry*> meshes;
    meshes.reserve(bodies.size());
    double const s = gvxkrv_bench::timed([&] {
        for (auto const& brep : breps) meshes.push_back(util.TessellateBrep(brep.get()));
    });
    for (GVX::IGeometry* result : meshes) {
        auto const* mesh = dynamic_cast<GVX::IPolygonMesh const*>(result);
        if (!mesh) throw std::runtime_error("tessellation failed");
        polygons += mesh->PolygonCount();
    }
    return s;
}

double bare_round(std::vector<BODY*>& bodies) {
    return gvxkrv_bench::timed([&] {
        for (BODY* b : bodies) {
            ZKI_FACET_ENTITY facet(1, &b);
            facet.set_tol(kTol);
            facet.set_normal_tol(kAngleDegrees);
            if (!facet.compute().ok()) throw std::runtime_error("faceting failed");
            walk_output out;
            facet.get_face_results(nullptr, out);
            benchmark::DoNotOptimize(out.sum);
        }
    });
}

void run(benchmark::State& state, std::vector<BODY*>& bodies) {
    // The library bakes each body's transform into its geometry the first time; done
    // here, untimed, so that both sides facet the same bodies in every round.
    for (BODY* b : bodies)
        if (!ZKI_EUCLIDEAN_TRANSFORM::apply_transform(b, 1).ok()) throw std::runtime_error("transform failed");
    // The kernel makes (and keeps) the engine shapes of a fresh body on its first
    // faceting; made here, untimed, so that the side that happens to go first in the
    // first round does not pay them alone.
    bare_round(bodies);
    long polygons = 0;
    // The library's first rounds take their mesh memory and working arrays fresh from the
    // system (page faults the bare side, which writes no mesh, never meets); one untimed
    // round, as the bare side had, so that the rounds compare a host's steady state.
    library_round(bodies, polygons);
    gvxkrv_bench::settle_heap();
    gvxkrv_bench::compare(
        state,
        [&] {
            double const s = library_round(bodies, polygons);
            // The meshes and breps released after the round: their frees are not charged
            // to whichever round comes next.
            gvxkrv_bench::settle_heap();
            return s;
        },
        [&] { return bare_round(bodies); }, 1.10,
        {"tessellation_ms", "bare_faceter_ms"});
    state.counters["polygons"] = static_cast<double>(polygons);
}

void BM_Tessellation_MixedBody_vs_BareFaceter(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    std::vector<BODY*> bodies;
    int faces = 0;
    gvxkrv_bench::mixed_bodies(bodies, faces);
    run(state, bodies);
    state.counters["faces"] = faces;
}
BENCHMARK(BM_Tessellation_MixedBody_vs_BareFaceter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Tessellation_1000Extrusions_vs_BareFaceter(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    std::vector<BODY*> bodies;
    gvxkrv_bench::extrusion_bodies(bodies);
    run(state, bodies);
}
BENCHMARK(BM_Tessellation_1000Extrusions_vs_BareFaceter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
