// A plate with 1,000 holes: ZKI_BBOX::get_box on the cached body against bare
// BRepBndLib::AddOptimal, and ZKI_BOOLEAN subtracting one more hole against bare
// BRepAlgoAPI_Cut, each on the same plate.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>

#include <vector>

#include "BenchSupport.h"
#include "krv/boolean.h"
#include "krv/construct.h"
#include "krv/operations.h"

namespace {

constexpr int columns = 40, rows = 25;  // 1,000 holes
constexpr double radius = 0.3, width = 100.0, depth = 50.0, thickness = 2.0;

KRV::position hole_centre(int k) { return KRV::position(1.25 + 2.5 * (k % columns), 1.0 + 2.0 * (k / columns), -1.0); }

// The plate as a kernel body: one boolean with a tool of 1,000 cylinder lumps.
BODY* kernel_plate() {
    BODY* plate = nullptr;
    static_cast<void>(ZKI_CONSTRUCT::solid_block(KRV::position(0, 0, 0), KRV::position(width, depth, thickness), plate));
    BODY* drills = nullptr;
    for (int k = 0; k < columns * rows; ++k) {
        BODY* c = nullptr;
        KRV::position p = hole_centre(k);
        static_cast<void>(ZKI_CONSTRUCT::solid_cylinder_cone(p, p + KRV::vector(0, 0, thickness + 2), radius, radius,
                                                              radius, nullptr, c));
        if (!drills) {
            drills = c;
        } else {
            drills->add_lump(c->lump());
            static_cast<void>(ZKI_DELETE::delete_all(c));
        }
    }
    if (!ZKI_BOOLEAN::do_full_boolean(drills, plate, BOOL_SUBTRACT).ok()) return nullptr;
    return plate;
}

// The same plate made by the engine alone.
TopoDS_Shape bare_plate() {
    TopoDS_Compound drills;
    BRep_Builder bb;
    bb.MakeCompound(drills);
    for (int k = 0; k < columns * rows; ++k) {
        KRV::position p = hole_centre(k);
        bb.Add(drills, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(p.x(), p.y(), p.z()), gp_Dir(0, 0, 1)), radius,
                                                thickness + 2)
                           .Shape());
    }
    return BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(width, depth, thickness)).Shape(), drills)
        .Shape();
}

void BM_PlateBox(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    BODY* plate = kernel_plate();
    TopoDS_Shape shape = bare_plate();
    if (!plate) {
        state.SkipWithError("the kernel plate failed");
        return;
    }
    KRV::box warm;
    static_cast<void>(ZKI_BBOX::get_box(plate, warm));  // the cache fills once
    gvxkrv_bench::compare(
        state,
        [&] {
            return gvxkrv_bench::timed([&] {
                KRV::box b;
                static_cast<void>(ZKI_BBOX::get_box(plate, b));
                benchmark::DoNotOptimize(b);
            });
        },
        [&] {
            return gvxkrv_bench::timed([&] {
                Bnd_Box b;
                BRepBndLib::AddOptimal(shape, b, Standard_False, Standard_False);
                benchmark::DoNotOptimize(b);
            });
        },
        1.5);
}
BENCHMARK(BM_PlateBox)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PlateBoolean(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    BODY* plate = kernel_plate();
    TopoDS_Shape shape = bare_plate();
    if (!plate) {
        state.SkipWithError("the kernel plate failed");
        return;
    }
    KRV::position at(width / 2 + 1.25, depth / 2, -1.0);  // between holes
    gvxkrv_bench::compare(
        state,
        [&] {
            // A fresh copy of the plate each round (untimed), then the boolean.
            ENTITY* copy = nullptr;
            static_cast<void>(ZKI_COPY::copy(plate, copy));
            BODY* drill = nullptr;
            static_cast<void>(ZKI_CONSTRUCT::solid_cylinder_cone(at, at + KRV::vector(0, 0, thickness + 2), radius,
                                                                  radius, radius, nullptr, drill));
            double s = gvxkrv_bench::timed([&] {
                static_cast<void>(ZKI_BOOLEAN::do_full_boolean(drill, static_cast<BODY*>(copy), BOOL_SUBTRACT));
            });
            static_cast<void>(ZKI_DELETE::delete_all(copy));
            return s;
        },
        [&] {
            TopoDS_Shape drill = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(at.x(), at.y(), at.z()), gp_Dir(0, 0, 1)),
                                                          radius, thickness + 2)
                                     .Shape();
            return gvxkrv_bench::timed([&] {
                BRepAlgoAPI_Cut cut(shape, drill);
                benchmark::DoNotOptimize(cut.Shape());
            });
        },
        1.3);
}
BENCHMARK(BM_PlateBoolean)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
