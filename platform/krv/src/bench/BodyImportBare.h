// The bare engine side of bench/BodyImportBench.cpp: engine-only inputs and timings.
#pragma once

namespace bare_engine {}
