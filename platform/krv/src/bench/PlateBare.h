// The bare engine side of bench/PlateBench.cpp: engine-only inputs and timings.
#pragma once

namespace bare_engine {}
