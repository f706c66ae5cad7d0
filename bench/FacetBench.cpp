// The faceter against the engine's mesher: a body of about 10,000 faces (planar,
// cylindrical, conical, spherical, toroidal and a few spline faces) and 1,000 separate
// extruded rectangles with a circular hole, each meshed at the same chordal and
// angular tolerance, the walk over the result included on both sides.
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <stdexcept>
#include <vector>

#include "BenchSupport.h"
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

long mesh_shapes(std::vector<TopoDS_Shape> const& shapes) {
    long triangles = 0;
    for (TopoDS_Shape const& s : shapes) {
        IMeshTools_Parameters p;
        p.Deflection = kTol;
        p.Angle = kAngle;
        p.Relative = Standard_False;
        p.InParallel = Standard_False;
        BRepMesh_IncrementalMesh mesher(s, p);
        double sum = 0;
        for (TopExp_Explorer ex(s, TopAbs_FACE); ex.More(); ex.Next()) {
            TopLoc_Location loc;
            Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc);
            if (tri.IsNull()) continue;
            for (int i = 1; i <= tri->NbNodes(); ++i) {
                sum += tri->Node(i).Transformed(loc.Transformation()).X();
                if (tri->HasUVNodes()) sum += tri->UVNode(i).X();
            }
            for (int i = 1; i <= tri->NbTriangles(); ++i) {
                int a, b, c;
                tri->Triangle(i).Get(a, b, c);
                sum += c;
            }
            triangles += tri->NbTriangles();
        }
        benchmark::DoNotOptimize(sum);
    }
    return triangles;
}

void clean(std::vector<TopoDS_Shape> const& shapes) {
    for (TopoDS_Shape const& s : shapes) BRepTools::Clean(s);
}

void run(benchmark::State& state, std::vector<BODY*>& bodies, std::vector<TopoDS_Shape> const& shapes) {
    long facets = 0, triangles = 0;
    gvxkrv_bench::compare(
        state, [&] { return gvxkrv_bench::timed([&] { facets = facet_bodies(bodies); }); },
        [&] {
            clean(shapes);
            return gvxkrv_bench::timed([&] { triangles = mesh_shapes(shapes); });
        },
        0.10, {"faceter_ms", "brepmesh_ms"});
    state.counters["faceter_facets"] = static_cast<double>(facets);
    state.counters["brepmesh_triangles"] = static_cast<double>(triangles);
}

void BM_Facet_MixedBody_vs_BRepMesh(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    std::vector<BODY*> bodies;
    std::vector<TopoDS_Shape> shapes;
    int faces = 0;
    gvxkrv_bench::mixed_inputs(bodies, shapes, faces);
    run(state, bodies, shapes);
    state.counters["faces"] = faces;
}
BENCHMARK(BM_Facet_MixedBody_vs_BRepMesh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Facet_1000Extrusions_vs_BRepMesh(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    std::vector<BODY*> bodies;
    std::vector<TopoDS_Shape> shapes;
    gvxkrv_bench::extrusion_inputs(bodies, shapes);
    run(state, bodies, shapes);
}
BENCHMARK(BM_Facet_1000Extrusions_vs_BRepMesh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
