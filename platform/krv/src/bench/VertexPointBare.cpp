// The bare engine side of bench/VertexPointBench.cpp, built only with the benchmarks.
#include "VertexPointBare.h"
