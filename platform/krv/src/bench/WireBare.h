// The bare engine side of bench/WireBench.cpp: engine-only inputs and timings.
#pragma once

namespace bare_engine {}
