// The importer's settings and the record of the last settings an import received.
#include <mutex>

#include "krv/import.h"
#include "krv/testing_import.h"
#include "krv/values.h"

namespace Import {

ImportSettings::ImportSettings()
    : point_tol_(KRV::get_resabs()), angle_tol_(KRV::get_resnor()), param_tol_(1e-10) {}

}  // namespace Import

namespace KRV::testing {

namespace {
std::mutex record_mutex;
std::optional<Import::ImportSettings> last_settings;
}  // namespace

std::optional<Import::ImportSettings> last_import_settings() {
    std::lock_guard<std::mutex> lock(record_mutex);
    return last_settings;
}

void clear_last_import_settings() {
    std::lock_guard<std::mutex> lock(record_mutex);
    last_settings.reset();
}

void detail::record_import_settings_armed(Import::ImportSettings const& settings) {
    std::lock_guard<std::mutex> lock(record_mutex);
    last_settings = settings;
}

}  // namespace KRV::testing
