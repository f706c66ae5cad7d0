// The bare engine side of bench/TessellationBench.cpp: engine-only inputs and timings.
#pragma once

namespace bare_engine {}
