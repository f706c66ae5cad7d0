// The bare engine side of bench/ProceduralExtrusionBench.cpp: the timed rounds of placed prisms.
#pragma once

namespace bare_engine {

// Seconds to make `count` prisms, depth 4, of a 10 x 6 rectangle face with a circular
// hole (radius 1) at its middle, the i-th placed at x = i * spacing; with `mesh`, each
// prism is also meshed (deflection `tol`, angle `angle` radians, not in parallel) and
// its triangles counted, inside the timing.
double time_extrusion_round(int count, double spacing, double tol, double angle, bool mesh);

}  // namespace bare_engine
