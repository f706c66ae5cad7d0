// The bare engine side of bench/CurveEvaluationBench.cpp: engine-only inputs and timings.
#pragma once

namespace bare_engine {}
