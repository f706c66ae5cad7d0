// The bare engine side of bench/BodyImportBench.cpp, built only with the benchmarks.
#include "BodyImportBare.h"
