#pragma once
// Inputs of the faceting benchmarks, each made twice: as kernel bodies and as the same
// solids built by the bare engine.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Builder.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopoDS_Compound.hxx>

#include <stdexcept>
#include <vector>

#include "krv/accessors.h"
#include "krv/boolean.h"
#include "krv/construct.h"
#include "krv/operations.h"
#include "krv/testing_geometry.h"

namespace gvxkrv_bench {

inline TopoDS_Shape spline_prism() {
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
inline void mixed_inputs(std::vector<BODY*>& bodies, std::vector<TopoDS_Shape>& shapes, int& faces) {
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
inline void extrusion_inputs(std::vector<BODY*>& bodies, std::vector<TopoDS_Shape>& shapes) {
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

}  // namespace gvxkrv_bench
