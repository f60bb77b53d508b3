#include "platform/clock.h"

#include <windows.h>

namespace omrin::platform {

LocalTime local_time() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

i64 performance_count() {
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

i64 performance_frequency() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

u32 tick_count() {
    return GetTickCount();
}

} // namespace omrin::platform
