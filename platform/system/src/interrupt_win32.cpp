// Interrupt requests on Windows: the console's control events, which the
// system delivers on a thread of its own.
#include <windows.h>

#include <atomic>

#include "platform/interrupt.h"

namespace platform {

namespace {

std::atomic<void (*)()> g_handler{nullptr};

BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
            break;
        default:
            return FALSE;
    }
    auto handler = g_handler.load();
    if (!handler) return FALSE;
    handler();
    return TRUE;
}

}  // namespace

void catch_interrupts(void (*handler)()) {
    const bool first = g_handler.exchange(handler) == nullptr;
    if (first) SetConsoleCtrlHandler(on_console_event, TRUE);
}

}  // namespace platform
