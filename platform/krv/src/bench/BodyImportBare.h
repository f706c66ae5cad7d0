// The bare engine side of bench/BodyImportBench.cpp: the box grid built straight into engine shapes.
#pragma once

namespace bare_engine {

// Seconds to build (and release) `count` boxes as the framework's BoxGrid lays them out, each a solid in a compound.
double box_grid_seconds(int count);

}  // namespace bare_engine
