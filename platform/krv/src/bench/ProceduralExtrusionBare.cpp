// The bare engine side of bench/ProceduralExtrusionBench.cpp, built only with the benchmarks.
#include "ProceduralExtrusionBare.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <chrono>
#include <vector>

namespace bare_engine {

namespace {

// Keeps the compiler from dropping a result.
template <class T>
void keep(T const& value) {
    asm volatile("" : : "m"(value) : "memory");
}

template <class F>
double timed(F&& f) {
    auto const start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

double time_extrusion_round(int count, double spacing, double tol, double angle, bool mesh) {
    std::vector<TopoDS_Shape> prisms;
    // Reserving first keeps growth of the vector out of the measured time.
    prisms.reserve(count);
    double t = timed([&] {
        for (int i = 0; i < count; ++i) {
            double x = i * spacing;
            // The final argument closes the rectangle, which is 10 by 6 and runs counter-clockwise
            // seen from above. Neighbours stay apart only if spacing exceeds 10.
            BRepBuilderAPI_MakePolygon outline(gp_Pnt(x, 0, 0), gp_Pnt(x + 10, 0, 0), gp_Pnt(x + 10, 6, 0),
                                               gp_Pnt(x, 6, 0), Standard_True);
            // The axis points down so that the circle runs against the outline. An inner wire has
            // to run the opposite way to bound a hole in the face.
            gp_Circ circle(gp_Ax2(gp_Pnt(x + 5, 3, 0), gp_Dir(0, 0, -1)), 1.0);
            TopoDS_Wire hole = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle));
            BRepBuilderAPI_MakeFace face(gp_Pln(gp_Pnt(x, 0, 0), gp_Dir(0, 0, 1)), outline.Wire());
            face.Add(hole);
            BRepPrimAPI_MakePrism prism(face.Face(), gp_Vec(0, 0, 4));
            prisms.push_back(prism.Shape());
            // Without meshing, the time covers only building the outline, face and prism.
            if (!mesh) continue;
            IMeshTools_Parameters p;
            p.Deflection = tol;
            p.Angle = angle;
            p.InParallel = Standard_False;
            // Meshing happens in this constructor and leaves the triangles on the faces of the
            // stored prism, where the loop below counts them.
            BRepMesh_IncrementalMesh mesher(prisms.back(), p);
            long triangles = 0;
            for (TopExp_Explorer ex(prisms.back(), TopAbs_FACE); ex.More(); ex.Next()) {
                TopLoc_Location loc;
                Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc);
                if (!tri.IsNull()) triangles += tri->NbTriangles();
            }
            keep(triangles);
        }
    });
    // The prisms live outside the timed callable, so destroying them does not count towards the
    // result.
    keep(prisms.data());
    return t;
}

}  // namespace bare_engine
