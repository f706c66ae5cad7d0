// A plate with 1,000 holes: ZKI_BBOX::get_box on the cached body against bare
// BRepBndLib::AddOptimal, and ZKI_BOOLEAN subtracting one more hole against bare
// BRepAlgoAPI_Cut, each on the same plate.
#include <vector>

#include "BenchSupport.h"
#include "PlateBare.h"
#include "krv/boolean.h"
#include "krv/construct.h"
#include "krv/operations.h"

namespace {

constexpr int columns = 40, rows = 25;  // 1,000 holes
// The 40 columns at pitch 2.5 fill the width of 100 and the 25 rows at pitch 2 fill the depth of
// 50, so a change to one of these numbers has to be matched in hole_centre().
constexpr double radius = 0.3, width = 100.0, depth = 50.0, thickness = 2.0;

// Counts along a row first: k = 0 lies at (1.25, 1), k = 41 at (3.75, 3) and k = 999 at (98.75,
// 49). The start at z = -1 lies below the plate.
KRV::position hole_centre(int k) { return KRV::position(1.25 + 2.5 * (k % columns), 1.0 + 2.0 * (k / columns), -1.0); }

// The plate as a kernel body: one boolean with a tool of 1,000 cylinder lumps.
BODY* kernel_plate() {
    BODY* plate = nullptr;
    static_cast<void>(ZKI_CONSTRUCT::solid_block(KRV::position(0, 0, 0), KRV::position(width, depth, thickness), plate));
    BODY* drills = nullptr;
    for (int k = 0; k < columns * rows; ++k) {
        BODY* c = nullptr;
        KRV::position p = hole_centre(k);
        // With thickness + 2 = 4 as its height, the cylinder runs from z = -1 to z = 3 and sticks
        // out 1 beyond both plate faces, so no cap lies in the plane of a face.
        static_cast<void>(ZKI_CONSTRUCT::solid_cylinder_cone(p, p + KRV::vector(0, 0, thickness + 2), radius, radius,
                                                              radius, nullptr, c));
        if (!drills) {
            drills = c;
        } else {
            // Gathers the cylinders as lumps of one tool, so the plate is cut by a single boolean
            // and not by a thousand. Only the body that gave up its lump is deleted.
            drills->add_lump(c->lump());
            static_cast<void>(ZKI_DELETE::delete_all(c));
        }
    }
    // The plate is the second argument and is changed in place, which is why the same pointer is
    // returned; a failed cut answers null.
    if (!ZKI_BOOLEAN::do_full_boolean(drills, plate, BOOL_SUBTRACT).ok()) return nullptr;
    return plate;
}

// The same plate made by the engine alone.
bare_engine::bare_plate_ptr bare_plate() {
    // Takes its centres from hole_centre() too, so both plates keep the same layout when it
    // changes.
    std::vector<KRV::position> centres;
    for (int k = 0; k < columns * rows; ++k) centres.push_back(hole_centre(k));
    return bare_engine::make_plate(centres, radius, thickness + 2, width, depth, thickness);
}

void BM_PlateBox(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    BODY* plate = kernel_plate();
    bare_engine::bare_plate_ptr shape = bare_plate();
    if (!plate) {
        state.SkipWithError("the kernel plate failed");
        return;
    }
    KRV::box warm;
    // Without this call the first timed round would also pay for computing the box, while the
    // others only look it up.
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
        [&] { return bare_engine::time_plate_box(*shape); },
        1.5);
}
BENCHMARK(BM_PlateBox)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PlateBoolean(benchmark::State& state) {
    gvxkrv_bench::kernel_stream stream;
    BODY* plate = kernel_plate();
    bare_engine::bare_plate_ptr shape = bare_plate();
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
            // The boolean alters the body it cuts, so the plate itself must stay whole for the
            // rounds that follow.
            static_cast<void>(ZKI_COPY::copy(plate, copy));
            BODY* drill = nullptr;
            static_cast<void>(ZKI_CONSTRUCT::solid_cylinder_cone(at, at + KRV::vector(0, 0, thickness + 2), radius,
                                                                  radius, radius, nullptr, drill));
            // Only the boolean is inside the clock; the copy, the drill and the deletion are left
            // out.
            double s = gvxkrv_bench::timed([&] {
                static_cast<void>(ZKI_BOOLEAN::do_full_boolean(drill, static_cast<BODY*>(copy), BOOL_SUBTRACT));
            });
            static_cast<void>(ZKI_DELETE::delete_all(copy));
            return s;
        },
        [&] { return bare_engine::time_plate_cut(*shape, at, radius, thickness + 2); },
        1.3);
}
// Manual time makes the benchmark report the seconds that compare() hands it, without the untimed
// copying.
BENCHMARK(BM_PlateBoolean)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
