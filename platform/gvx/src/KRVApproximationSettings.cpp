/*
 * Defines the out-of-line destructors of the approximation settings classes.
 */
#include <gvx/KRVApproximationSettings.h>

namespace GVX {

KRVApproximationSettings::~KRVApproximationSettings() = default;

EditableKRVApproximationSettings::~EditableKRVApproximationSettings() = default;

}  // namespace GVX
