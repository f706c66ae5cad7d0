// The bare engine side of bench/ProceduralExtrusionBench.cpp: engine-only inputs and timings.
#pragma once

namespace bare_engine {}
