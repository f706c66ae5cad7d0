// The bare engine side of bench/PlateBench.cpp, built only with the benchmarks.
#include "PlateBare.h"
