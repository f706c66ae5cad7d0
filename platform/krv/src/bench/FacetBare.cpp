// The bare engine side of bench/FacetBench.cpp, built only with the benchmarks.
#include "FacetBare.h"
