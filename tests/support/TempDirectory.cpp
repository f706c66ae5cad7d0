/*
 * Claims a uniquely named directory on construction, trying up to 100 names, and deletes that tree
 * on destruction.
 */
#include "support/TempDirectory.h"

#include <atomic>
#include <random>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace GVXTest {

TempDirectory::TempDirectory() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    std::filesystem::path const base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The pid separates running processes, the counter separates objects and retries within
        // one.
        std::filesystem::path candidate =
            base / ("gvxkrv-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                    std::to_string(rd() % 100000));
        std::error_code ec;
        // An existing directory yields false, so it is never adopted and later deleted.
        if (std::filesystem::create_directory(candidate, ec)) {
            m_path = std::move(candidate);
            return;
        }
    }
    throw std::runtime_error("TempDirectory: no directory could be created");
}

TempDirectory::~TempDirectory() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing from the destructor.
    std::filesystem::remove_all(m_path, ec);
}

}  // namespace GVXTest
