// The bare engine side of bench/TessellationBench.cpp, built only with the benchmarks.
#include "TessellationBare.h"
