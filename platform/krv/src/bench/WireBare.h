// The bare engine side of bench/WireBench.cpp: building and walking a polyline wire.
#pragma once

#include <vector>

#include "krv/values.h"

namespace bare_engine {

// Seconds to build a wire through `points` from vertices and edges, then walk it in
// order reading every vertex, as a rebuild does.
double build_and_walk_wire(std::vector<KRV::position> const& points);

}  // namespace bare_engine
