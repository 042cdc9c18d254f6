// Interrupt requests on Windows: the console's control events, which the
// system delivers on a thread of its own.
//
// Ctrl+C and Ctrl+Break only ask: the handler returns TRUE and the program
// goes on to a point where it can stop. A console close, log-off or shut
// down is different: the system ends the process as soon as the handler
// returns, and otherwise once its time is up (5 s for a close). So the
// handler asks, then keeps the system waiting: the program stops where its
// work allows (a firmware download at a block boundary), says so and ends,
// and its end ends this thread with it (HandlerRoutine, SetConsoleCtrlHandler;
// "CTRL+CLOSE Signal").
#include "interrupt_win32.h"

#include <atomic>

#include "platform/interrupt.h"

namespace platform {

namespace {

std::atomic<void (*)()> g_handler{nullptr};

}  // namespace

namespace detail {

BOOL WINAPI on_console_event(DWORD event) {
    bool ends_process = false;
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            break;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            ends_process = true;
            break;
        default:
            return FALSE;
    }
    auto handler = g_handler.load();
    if (!handler) return FALSE;
    handler();
    // The program's own end, or the system's time limit, ends the wait.
    while (ends_process) Sleep(INFINITE);
    return TRUE;
}

}  // namespace detail

void catch_interrupts(void (*handler)()) {
    const bool first = g_handler.exchange(handler) == nullptr;
    if (first) SetConsoleCtrlHandler(detail::on_console_event, TRUE);
}

}  // namespace platform
