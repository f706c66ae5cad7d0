// The bare engine side of bench/DeleteBench.cpp: engine-only inputs and timings.
#pragma once

namespace bare_engine {}
