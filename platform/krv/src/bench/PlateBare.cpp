// The bare engine side of bench/PlateBench.cpp, built only with the benchmarks.
#include "PlateBare.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>

#include <chrono>

namespace bare_engine {

namespace {

// Keeps the compiler from dropping a result.
template <class T>
void keep(T const& value) {
    // The empty assembly claims to read the value from memory, so the compiler has to produce it.
    asm volatile("" : : "m"(value) : "memory");
}

template <class F>
double timed(F&& f) {
    auto const start = std::chrono::steady_clock::now();
    // Locals of the callable are destroyed before it returns, so their clean-up is part of the
    // measured time.
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

struct bare_plate {
    TopoDS_Shape shape;
};

void bare_plate_deleter::operator()(bare_plate* p) const { delete p; }

bare_plate_ptr make_plate(std::vector<KRV::position> const& hole_centres, double radius, double height, double width,
                          double depth, double thickness) {
    // Gathering the cylinders in one compound lets a single cut make all the holes.
    TopoDS_Compound drills;
    BRep_Builder bb;
    bb.MakeCompound(drills);
    // Each cylinder rises from its centre's z. To pierce a plate 10 thick, a centre at z = -1 with
    // height 12 covers -1 to 11.
    for (KRV::position const& p : hole_centres)
        bb.Add(drills,
               BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(p.x(), p.y(), p.z()), gp_Dir(0, 0, 1)), radius, height).Shape());
    bare_plate_ptr plate(new bare_plate);
    plate->shape =
        BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(width, depth, thickness)).Shape(), drills).Shape();
    return plate;
}

double time_plate_box(bare_plate const& plate) {
    return timed([&] {
        Bnd_Box b;
        // The two false flags make the box come from the exact geometry, without triangulations or
        // the shape's tolerances.
        BRepBndLib::AddOptimal(plate.shape, b, Standard_False, Standard_False);
        keep(b);
    });
}

double time_plate_cut(bare_plate const& plate, KRV::position const& at, double radius, double height) {
    TopoDS_Shape drill =
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(at.x(), at.y(), at.z()), gp_Dir(0, 0, 1)), radius, height).Shape();
    return timed([&] {
        // The constructor runs the cut and leaves the plate unchanged, so repeated calls start
        // from the same shape.
        BRepAlgoAPI_Cut cut(plate.shape, drill);
        keep(cut.Shape());
    });
}

}  // namespace bare_engine
