// The bare engine side of bench/ReadModelBench.cpp: a row of engine cubes, and its whole read timed.
#pragma once

#include <memory>

namespace bare_engine {

// `cubes` unit cubes in a row in the engine, each a solid: 6 faces each.
struct bare_cubes;
struct bare_cubes_deleter {
    void operator()(bare_cubes* c) const;
};
std::unique_ptr<bare_cubes, bare_cubes_deleter> make_cubes(int cubes);

// Vertex reads of one whole read (every face's surface, every edge's curve, range, tolerance and
// p-curve as a B-spline, every vertex's point and tolerance).
long read_items(bare_cubes const& c);

// Seconds of one such whole read.
double read_seconds(bare_cubes const& c);

}  // namespace bare_engine
