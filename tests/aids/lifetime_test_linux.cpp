/*
 * Measures the running process from /proc/self/status, picking out resident memory and the thread
 * count by their labels.
 */
#include "aids/process_usage.h"

#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define OMRIN_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OMRIN_TEST_ASAN 1
#endif
#endif

namespace omrin::test {

ProcessUsage process_usage() {
    ProcessUsage usage;
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> usage.memory_bytes;
            // The kernel gives VmRSS in kB.
            usage.memory_bytes *= 1024;
        } else if (key == "Threads:") {
            status >> usage.threads;
        }
        // Drops the rest of the line, so that the next read starts at a label.
        status.ignore(1 << 16, '\n');
    }
#ifndef OMRIN_TEST_ASAN
    // The sanitizer's quarantine holds freed memory back, so the resident set grows regardless.
    usage.memory_measured = usage.memory_bytes > 0;
#endif
    return usage;
}

} // namespace omrin::test
