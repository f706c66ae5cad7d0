// The library's tessellation of kernel bodies (polygon mesh with face and edge
// segments, shared normals and texture coordinates) against the kernel stand-in's
// faceter called bare on the same bodies, its results walked as any consumer would.
#include <cmath>
#include <stdexcept>
#include <vector>

#include <gvx/KRVTessellationSettings.h>
#include <gvx/PolygonMesh.h>

#include "BenchSupport.h"
#include "FacetInputs.h"
#include "krv/facet.h"
#include "krv/transform.h"
#include "mesh/tessellation/TessellationContext.h"

namespace {

constexpr double kTol = 0.1;
constexpr double kAngleDegrees = 1.0 * 180.0 / M_PI;

// The brep the library reads attributes from.
class BenchBrep : public GVX::IBrep {
public:
    GVX::UTF8String Id() const override { return "bench"; }
    GVX::UTF16String Label() const override { return u"bench"; }
    GVX::Matrix3d const* Transform() const override { return nullptr; }
    GVX::IsValueSpecifiedEnum LengthUnit(GVX::UnitTypeEnum&) const override { return GVX::kValueNotSpecified; }
    GVX::IsValueSpecifiedEnum DisplayAngleUnit(GVX::UnitTypeEnum&) const override { return GVX::kValueNotSpecified; }
    GVX::IsValueSpecifiedEnum DisplayLengthUnit(GVX::UnitTypeEnum&) const override { return GVX::kValueNotSpecified; }
    bool IsVisible() const override { return true; }
    double AngularTolerance() const override { return 0.01; }
    double LinearTolerance() const override { return 1e-6; }
    double ParamTolerance() const override { return 1e-9; }
    bool IsNetVisible() const override { return true; }
    GVX::IdSet Styles() const override { return {}; }
    GVX::IdSet NetStyles() const override { return {}; }
    GVX::IdSet Materials() const override { return {}; }
    GVX::SubEntityToStylesMap* StylesMap() const override { return nullptr; }
    GVX::DataIdToPersistentIdMap* PersistentIDsMap() const override { return nullptr; }
    GVX::IBodyData const* BodyDI() const override { return nullptr; }
    ProducerGeometryTypeEnum SrcGeomType() const override { return kProducerGeometrySolid; }
    BrepTypeEnum BrepType_ex() const override { return kBrepTypeClosedSolid; }
};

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
    BenchBrep brep;
    polygons = 0;
    std::vector<GVX::PolygonMesh*> meshes;
    meshes.reserve(bodies.size());
    double const s = gvxkrv_bench::timed([&] {
        for (BODY* b : bodies) {
            GVX::TessellationContext context;
            context.brep = &brep;
            context.body = b;
            context.settings = &settings;
            meshes.push_back(GVX::FacetKRVBody<GVX::PolygonMesh>(context, &brep, b, &settings, false));
        }
    });
    // The meshes are the host's: releasing them is not part of making them.
    for (GVX::PolygonMesh* mesh : meshes) {
        if (!mesh) throw std::runtime_error("tessellation failed");
        polygons += mesh->PolygonCount();
        mesh->Destroy();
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
    long polygons = 0;
    gvxkrv_bench::compare(
        state, [&] { return library_round(bodies, polygons); }, [&] { return bare_round(bodies); }, 1.10,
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
