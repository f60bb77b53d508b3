/*
 * Claims a numbered folder under the system's temporary directory, resolves names inside it, and
 * deletes the whole tree on destruction.
 */
#include "support/temp_dir.h"

#include <fstream>
#include <iterator>

namespace omrin::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    // Several test programs run at once: the first to create a name has it.
    int number = 0;
    // With an error code, a failed creation returns false instead of throwing, as a name already
    // there does, and the loop tries the next number.
    std::error_code taken;
    do {
        folder_ = fs::temp_directory_path() / ("omrin-test-" + std::to_string(number++));
    } while (!fs::create_directory(folder_, taken) && number < 10000);
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::string TempDir::path(std::string_view name) const {
    return folder_.generic_string().append("/").append(name);
}

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
    const std::string file = path(name);
    fs::create_directories(fs::path(file).parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

std::string TempDir::read(std::string_view name) const {
    std::ifstream file(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

} // namespace omrin::test
