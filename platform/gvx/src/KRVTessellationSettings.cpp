// KRVTessellationSettings and its editable form: out-of-line destructors.
#include <gvx/KRVTessellationSettings.h>

namespace GVX {
KRVTessellationSettings::~KRVTessellationSettings() = default;
EditableKRVTessellationSettings::~EditableKRVTessellationSettings() = default;
}  // namespace GVX
