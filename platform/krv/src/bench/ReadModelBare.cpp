// The bare engine side of bench/ReadModelBench.cpp, built only with the benchmarks.
#include "ReadModelBare.h"
