#pragma once

#include <filesystem>
#include <string>

namespace GVXTest {

// A fresh directory under the system's temporary directory, removed with all
// its content when the object goes.
class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(TempDirectory const&) = delete;
    TempDirectory& operator=(TempDirectory const&) = delete;

    std::filesystem::path const& Path() const { return m_path; }
    // Path of a file named `name` inside the directory (not created).
    std::filesystem::path File(std::string const& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

}  // namespace GVXTest
