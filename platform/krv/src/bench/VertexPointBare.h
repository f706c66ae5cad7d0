// The bare engine side of bench/VertexPointBench.cpp: engine-only inputs and timings.
#pragma once

namespace bare_engine {}
