// The bare engine side of bench/ProceduralExtrusionBench.cpp, built only with the benchmarks.
#include "ProceduralExtrusionBare.h"
