// Clocks and sleeping on Windows.
#include <windows.h>

#include "platform/system.h"

namespace platform {

int64_t monotonic_ms() {
    static const int64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<int64_t>(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const int64_t ticks = now.QuadPart;
    return ticks / frequency * 1000 + ticks % frequency * 1000 / frequency;
}

uint32_t tick_ms() {
    return static_cast<uint32_t>(monotonic_ms());
}

SystemTime system_time_utc() {
    SYSTEMTIME t;
    GetSystemTime(&t);
    return {t.wYear, t.wMonth,  t.wDayOfWeek, t.wDay,
            t.wHour, t.wMinute, t.wSecond,    t.wMilliseconds};
}

std::tm local_time(std::time_t t) {
    std::tm tm{};
    localtime_s(&tm, &t);
    return tm;
}

void sleep_ms(uint32_t ms) {
    Sleep(ms);
}

}  // namespace platform
