// The bare engine side of bench/WireBench.cpp, built only with the benchmarks.
#include "WireBare.h"
