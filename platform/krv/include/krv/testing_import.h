#pragma once
// Test controls of the importer (test-only API, beside krv/testing.h): the settings the
// last import received, recorded while the call log is on (krv/testing.h).

#include <optional>

#include "krv/import.h"
#include "krv/testing.h"

namespace KRV::testing {

// The settings of the last make_curves_from_data_interface call made while the log was
// on (the defaults when the caller passed none); nothing before such a call. reset()
// does not clear it: clear_last_import_settings() does.
std::optional<Import::ImportSettings> last_import_settings();
void clear_last_import_settings();

namespace detail {
void record_import_settings_armed(Import::ImportSettings const& settings);
inline void record_import_settings(Import::ImportSettings const& settings) {
    if (logging()) record_import_settings_armed(settings);
}
}  // namespace detail

}  // namespace KRV::testing
