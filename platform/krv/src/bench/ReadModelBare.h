// The bare engine side of bench/ReadModelBench.cpp: engine-only inputs and timings.
#pragma once

namespace bare_engine {}
