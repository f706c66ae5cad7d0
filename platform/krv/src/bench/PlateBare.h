// The bare engine side of bench/PlateBench.cpp: the plate made by the engine alone and its timed calls.
#pragma once

#include <memory>
#include <vector>

#include "krv/values.h"

namespace bare_engine {

// A plate made by the engine alone, built once, timed many times.
struct bare_plate;
struct bare_plate_deleter {
    void operator()(bare_plate* p) const;
};
using bare_plate_ptr = std::unique_ptr<bare_plate, bare_plate_deleter>;

// Box (0,0,0)-(width,depth,thickness) minus one cut by a compound of z-cylinders
// of the given radius and height based at the hole centres.
bare_plate_ptr make_plate(std::vector<KRV::position> const& hole_centres, double radius, double height, double width,
                          double depth, double thickness);

// Seconds of one optimal bounding box of the plate.
double time_plate_box(bare_plate const& plate);

// Seconds of cutting one z-cylinder (built untimed) based at `at` from the plate.
double time_plate_cut(bare_plate const& plate, KRV::position const& at, double radius, double height);

}  // namespace bare_engine
