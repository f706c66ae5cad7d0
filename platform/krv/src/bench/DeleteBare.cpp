// The bare engine side of bench/DeleteBench.cpp, built only with the benchmarks.
#include "DeleteBare.h"
