// The bare engine side of bench/FacetBench.cpp, built only with the benchmarks.
#include "FacetBare.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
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

#include <chrono>
#include <vector>

namespace bare_engine {

struct facet_shapes {
    std::vector<TopoDS_Shape> shapes;
};

void facet_shapes_deleter::operator()(facet_shapes* s) const { delete s; }

namespace {

// A volatile store has to be carried out, so the sums from the walk over the mesh cannot be
// optimised away.
volatile double sink = 0;

TopoDS_Shape spline_prism() {
    TColgp_Array1OfPnt pts(1, 3);
    // The points run from x = 4 back to 0, so the curve takes up where the straight edge ends and
    // closes the outline.
    pts(1) = gp_Pnt(4, 0, 0);
    pts(2) = gp_Pnt(2, 1.5, 0);
    pts(3) = gp_Pnt(0, 0, 0);
    // Minimum and maximum degree are both 2, which fixes the degree of the curve.
    Handle(Geom_BSplineCurve) arc = GeomAPI_PointsToBSpline(pts, 2, 2).Curve();
    TopoDS_Wire w = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0)),
                                            BRepBuilderAPI_MakeEdge(arc));
    return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(w, Standard_True), gp_Vec(0, 0, 2)).Shape();
}

}  // namespace

facet_shapes_ptr mixed_shapes() {
    BRep_Builder bb;
    TopoDS_Compound compound;
    bb.MakeCompound(compound);
    for (int i = 0; i < 2750; ++i) {
        // Fifty shapes to a row, 12 apart: shape 53 is in column 3, row 1, at (36, 12). The widest
        // shape, the torus, spans 8, so neighbours stay clear of each other.
        double x = (i % 50) * 12.0, y = (i / 50) * 12.0;
        // Each run of eight gives three boxes, two cylinders, a cone, a sphere and a torus. Over
        // 2750 shapes that makes 1032, 688, 344, 343 and 343.
        switch (i % 8) {
        case 0: case 1: case 2:
            bb.Add(compound, BRepPrimAPI_MakeBox(gp_Pnt(x, y, 0), 4, 3, 2).Shape());
            break;
        case 3: case 4:
            bb.Add(compound, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, 0), gp_Dir(0, 0, 1)), 1.5, 3).Shape());
            break;
        case 5:
            bb.Add(compound, BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(x, y, 0), gp_Dir(0, 0, 1)), 2.0, 1.0, 3).Shape());
            break;
        case 6:
            bb.Add(compound, BRepPrimAPI_MakeSphere(gp_Pnt(x, y, 2), 2.0).Shape());
            break;
        default:
            bb.Add(compound, BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(x, y, 1), gp_Dir(0, 0, 1)), 3.0, 1.0).Shape());
            break;
        }
    }
    // All four prisms lie at the same place. A compound only groups its members and fuses nothing,
    // so they stay separate solids.
    for (int i = 0; i < 4; ++i) bb.Add(compound, spline_prism());
    facet_shapes_ptr out(new facet_shapes);
    out->shapes = {compound};
    return out;
}

facet_shapes_ptr extrusion_shapes() {
    // The cylinder is as tall as the box, so the hole goes right through. The cut is made once and
    // its result is then copied.
    TopoDS_Shape solid = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 6, 4).Shape(),
                                         BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5, 3, 0), gp_Dir(0, 0, 1)), 1, 4).Shape())
                             .Shape();
    facet_shapes_ptr out(new facet_shapes);
    for (int i = 0; i < 1000; ++i) {
        double dx = (i % 40) * 15.0, dy = (i / 40) * 10.0;
        gp_Trsf t;
        t.SetTranslation(gp_Vec(dx, dy, 0));
        // The last argument asks for a real copy. Without it the shapes would differ only in
        // location and share their faces, and since meshes are stored on faces, meshing the first
        // would serve them all.
        out->shapes.push_back(BRepBuilderAPI_Transform(solid, t, Standard_True).Shape());
    }
    return out;
}

double mesh_shapes(facet_shapes& in, double tol, double angle_radians, long& triangles) {
    // Triangulations stay on the faces after meshing, so a repeated call could reuse the earlier
    // ones instead of doing the work again.
    for (TopoDS_Shape const& s : in.shapes) BRepTools::Clean(s);
    triangles = 0;
    auto const start = std::chrono::steady_clock::now();
    for (TopoDS_Shape const& s : in.shapes) {
        IMeshTools_Parameters p;
        p.Deflection = tol;
        p.Angle = angle_radians;
        // With Relative off, tol is an absolute distance and is not scaled by edge size. With
        // InParallel off, meshing stays on one thread.
        p.Relative = Standard_False;
        p.InParallel = Standard_False;
        // The constructor does the meshing; no further call is needed.
        BRepMesh_IncrementalMesh mesher(s, p);
        double sum = 0;
        for (TopExp_Explorer ex(s, TopAbs_FACE); ex.More(); ex.Next()) {
            TopLoc_Location loc;
            Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc);
            // A face the mesher could not triangulate has no mesh, and is left out of the count.
            if (tri.IsNull()) continue;
            for (int i = 1; i <= tri->NbNodes(); ++i) {
                // Nodes are stored in the face's own frame and numbered from 1; the location
                // brings them to their place in the shape.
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
        sink = sum;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bare_engine
