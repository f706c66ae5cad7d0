// The bare engine side of bench/FacetBench.cpp: engine-only inputs and timings.
#pragma once

namespace bare_engine {}
