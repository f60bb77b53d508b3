/*
 * Measures the running process through the Windows API: its memory, its threads, and its GDI and
 * user objects.
 */
#include "aids/process_usage.h"

#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

namespace omrin::test {

ProcessUsage process_usage() {
    ProcessUsage usage;
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof(memory);
    // The call takes the basic structure's type; the size passed tells it that the extended one is
    // there.
    if (K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                                sizeof(memory))) {
        // Wine reports no private bytes, only the commit charge.
        usage.memory_bytes = memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage;
        usage.memory_measured = usage.memory_bytes > 0;
    }
    const DWORD self = GetCurrentProcessId();
    // A thread snapshot covers the whole system whatever process ID is passed, so the loop counts
    // by owner.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot != INVALID_HANDLE_VALUE) {
        THREADENTRY32 entry = {};
        // Thread32First fails unless dwSize is set.
        entry.dwSize = sizeof(entry);
        for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
            usage.threads += entry.th32OwnerProcessID == self;
        CloseHandle(snapshot);
    }
    usage.gdi_objects = static_cast<long>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
    usage.user_objects = static_cast<long>(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
    return usage;
}

} // namespace omrin::test
