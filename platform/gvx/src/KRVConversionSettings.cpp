// Conversion settings: out-of-line destructors.
#include <gvx/KRVConversionSettings.h>

namespace GVX {
KRVConversionSettings::~KRVConversionSettings() = default;
EditableKRVConversionSettings::~EditableKRVConversionSettings() = default;
}  // namespace GVX
