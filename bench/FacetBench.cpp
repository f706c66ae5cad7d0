// The faceter against the engine's mesher: a body of about 10,000 faces (planar,
// cylindrical, conical, spherical, toroidal and a few spline faces) and 1,000 separate
// extruded rectangles with a circular hole, each meshed at the same chordal and
// angular tolerance, the walk over the result included on both sides.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Poly_Triangulation.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <stdexcept>
#include <vector>

#include "BenchSupport.h"
#include "krv/accessors.h"
#include "krv/boolean.h"
#include "krv/construct.h"
#include "krv/facet.h"
#include "krv/operations.h"
#include "krv/testing_geometry.h"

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

TopoDS_Shape spline_prism() {
    TColgp_Array1OfPnt pts(1, 3);
    pts(1) = gp_Pnt(4, 0, 0);
    pts(2) = gp_Pnt(2, 1.5, 0);
    pts(3) = gp_Pnt(0, 0, 0);
    Handle(Geom_BSplineCurve) arc = GeomAPI_PointsToBSpline(pts, 2, 2).Curve();
    TopoDS_Wire w = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0)),
                                            BRepBuilderAPI_MakeEdge(arc));
    return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(w, Standard_True), gp_Vec(0, 0, 2)).Shape();
}

// One body of many lumps on the kernel side; the same solids in one compound on the
// engine side.
void mixed_inputs(std::vector<BODY*>& bodies, std::vector<TopoDS_Shape>& shapes, int& faces) {
    BODY* all = nullptr;
    BRep_Builder bb;
    TopoDS_Compound compound;
    bb.MakeCompound(compound);
    auto take = [&](BODY* b) {
        if (!b) throw std::runtime_error("construction failed");
        if (!all) {
            all = b;
            return;
        }
        while (!b->lumps().empty()) all->add_lump(b->lumps().front());
        ZKI_DELETE::delete_all(b);
    };
    for (int i = 0; i < 2750; ++i) {
        double x = (i % 50) * 12.0, y = (i / 50) * 12.0;
        BODY* b = nullptr;
        switch (i % 8) {
        case 0: case 1: case 2:
            ZKI_CONSTRUCT::solid_block({x, y, 0}, {x + 4, y + 3, 2}, b);
            bb.Add(compound, BRepPrimAPI_MakeBox(gp_Pnt(x, y, 0), 4, 3, 2).Shape());
            break;
        case 3: case 4:
            ZKI_CONSTRUCT::solid_cylinder_cone({x, y, 0}, {x, y, 3}, 1.5, 1.5, 1.5, nullptr, b);
            bb.Add(compound, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, 0), gp_Dir(0, 0, 1)), 1.5, 3).Shape());
            break;
        case 5:
            ZKI_CONSTRUCT::solid_cylinder_cone({x, y, 0}, {x, y, 3}, 2.0, 2.0, 1.0, nullptr, b);
            bb.Add(compound, BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(x, y, 0), gp_Dir(0, 0, 1)), 2.0, 1.0, 3).Shape());
            break;
        case 6:
            b = KRV::testing::build_sphere_without_loops({x, y, 2}, 2.0);
            bb.Add(compound, BRepPrimAPI_MakeSphere(gp_Pnt(x, y, 2), 2.0).Shape());
            break;
        default:
            b = KRV::testing::build_torus_without_loops({x, y, 1}, KRV::unit_vector(0, 0, 1), 3.0, 1.0);
            bb.Add(compound, BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(x, y, 1), gp_Dir(0, 0, 1)), 3.0, 1.0).Shape());
            break;
        }
        take(b);
    }
    for (int i = 0; i < 4; ++i) {
        take(KRV::testing::build_spline_sided_prism(2.0));
        bb.Add(compound, spline_prism());
    }
    bodies = {all};
    shapes = {compound};
    faces = static_cast<int>(KRV::entity_iterator<BODY, FACE>(all).count());
}

// 10 x 6 rectangles with a hole of radius 1, extruded by 4, each placed on its own.
void extrusion_inputs(std::vector<BODY*>& bodies, std::vector<TopoDS_Shape>& shapes) {
    BODY* first = nullptr;
    BODY* hole = nullptr;
    ZKI_CONSTRUCT::solid_block({0, 0, 0}, {10, 6, 4}, first);
    ZKI_CONSTRUCT::solid_cylinder_cone({5, 3, 0}, {5, 3, 4}, 1.0, 1.0, 1.0, nullptr, hole);
    if (!ZKI_BOOLEAN::do_full_boolean(hole, first, BOOL_TYPE(2)).ok()) throw std::runtime_error("cut failed");
    TopoDS_Shape solid = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 6, 4).Shape(),
                                         BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5, 3, 0), gp_Dir(0, 0, 1)), 1, 4).Shape())
                             .Shape();
    for (int i = 0; i < 1000; ++i) {
        double dx = (i % 40) * 15.0, dy = (i / 40) * 10.0;
        ENTITY* copy = nullptr;
        if (!ZKI_COPY::copy(first, copy).ok()) throw std::runtime_error("copy failed");
        BODY* b = static_cast<BODY*>(copy);
        b->set_transform(KRV::translate_transf(KRV::vector(dx, dy, 0)));
        bodies.push_back(b);
        gp_Trsf t;
        t.SetTranslation(gp_Vec(dx, dy, 0));
        shapes.push_back(BRepBuilderAPI_Transform(solid, t, Standard_True).Shape());
    }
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
    mixed_inputs(bodies, shapes, faces);
    run(state, bodies, shapes);
    state.counters["faces"] = faces;
}
BENCHMARK(BM_Facet_MixedBody_vs_BRepMesh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Facet_1000Extrusions_vs_BRepMesh(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    std::vector<BODY*> bodies;
    std::vector<TopoDS_Shape> shapes;
    extrusion_inputs(bodies, shapes);
    run(state, bodies, shapes);
}
BENCHMARK(BM_Facet_1000Extrusions_vs_BRepMesh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
