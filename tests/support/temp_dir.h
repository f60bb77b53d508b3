#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace omrin::test {

/// A folder of its own for one test, removed with all it holds.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The absolute path of `name` inside the folder; without a name, the folder with its trailing slash.
    std::string path(std::string_view name = {}) const;

    /// Writes a file, making its folders, and returns its path.
    std::string write(std::string_view name, std::string_view bytes) const;

    /// The bytes of a file; empty when there is none.
    std::string read(std::string_view name) const;

private:
    std::filesystem::path folder_;
};

} // namespace omrin::test
