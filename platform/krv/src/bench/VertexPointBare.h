// The bare engine side of bench/VertexPointBench.cpp: an engine polyline and reading its vertices.
#pragma once

#include <memory>
#include <vector>

#include "krv/values.h"

namespace bare_engine {

struct bare_polyline;
struct bare_polyline_deleter {
    void operator()(bare_polyline* p) const;
};
using bare_polyline_ptr = std::unique_ptr<bare_polyline, bare_polyline_deleter>;

// An engine polygon wire through `points`, with its vertices mapped.
bare_polyline_ptr make_engine_polyline(std::vector<KRV::position> const& points);

// The number of distinct vertices of `polyline`.
int vertex_count(bare_polyline const& polyline);

// Seconds to read the point of every vertex of `polyline`.
double read_every_vertex_point(bare_polyline const& polyline);

}  // namespace bare_engine
