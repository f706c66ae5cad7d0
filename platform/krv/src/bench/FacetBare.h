// The bare engine side of bench/FacetBench.cpp: the engine's solids and its timed mesher.
#pragma once

#include <memory>

namespace bare_engine {

// The engine's copies of the faceting benchmarks' inputs, built once.
struct facet_shapes;
struct facet_shapes_deleter {
    void operator()(facet_shapes* s) const;
};
using facet_shapes_ptr = std::unique_ptr<facet_shapes, facet_shapes_deleter>;

// The solids of the mixed body (bench/FacetInputs.h mixed_bodies) in one compound.
facet_shapes_ptr mixed_shapes();
// The 1,000 extruded rectangles with a hole (bench/FacetInputs.h extrusion_bodies).
facet_shapes_ptr extrusion_shapes();

// Clears earlier meshes (untimed), then meshes every shape at chordal tolerance tol and
// angle angle_radians and walks the triangulations; answers the seconds of the meshing
// and walk, and the triangles made.
double mesh_shapes(facet_shapes& shapes, double tol, double angle_radians, long& triangles);

}  // namespace bare_engine
