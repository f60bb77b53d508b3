// Runs a fuzzer's entry point once on each file of a folder, in name order, as libFuzzer would: the inputs
// that once made it fail, so that a fault that comes back fails the tests. Each file's name is printed
// before it runs, so that a sanitizer's report follows the name of the input that caused it.
//
//     <fuzzer>_replay FOLDER

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

namespace {

// What the fuzzers are run with: an input of up to 64 KiB that takes longer is a fault.
constexpr double slowest_seconds = 5;

/// The whole of a file, in a buffer of exactly its size, so that a read past its end is caught.
std::vector<uint8_t> read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0).read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::vector<fs::path> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(argv[1], error)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    if (files.empty()) {
        std::fprintf(stderr, "replay: %s holds no inputs\n", argv[1]);
        return 1;
    }
    std::sort(files.begin(), files.end());

    LLVMFuzzerInitialize(&argc, &argv);
    int slow = 0;
    for (const fs::path& file : files) {
        std::printf("replay: %s\n", file.filename().c_str());
        std::fflush(stdout);
        const std::vector<uint8_t> bytes = read(file);
        const auto start = std::chrono::steady_clock::now();
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
        if (taken.count() > slowest_seconds) {
            std::fprintf(stderr, "replay: %s took %.1f s, more than %.0f s\n", file.filename().c_str(),
                         taken.count(), slowest_seconds);
            ++slow;
        }
    }
    if (slow > 0) return 1;
    std::printf("replay: all %zu inputs ran cleanly\n", files.size());
    return 0;
}
