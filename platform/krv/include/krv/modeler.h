#pragma once
// Modeler start and versions.
// Versions (platform's choice): 232.0.1, build 4218. Tests can override the major
// version and script is_started (krv/testing.h).

#include "krv/outcome.h"

namespace ZKI_MODELER {
// Starts the modeler; calling it again once started succeeds and changes nothing.
outcome start();
bool is_started();
}  // namespace ZKI_MODELER

namespace KRV {
int get_major_version();
int get_minor_version();
int get_point_version();
int get_build_version();
}  // namespace KRV
