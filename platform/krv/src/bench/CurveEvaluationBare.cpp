// The bare engine side of bench/CurveEvaluationBench.cpp, built only with the benchmarks.
#include "CurveEvaluationBare.h"
