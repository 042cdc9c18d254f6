// Leaving nothing behind on Windows: Ctrl+C, Ctrl+Break and the closing of
// the console reach a console control handler (on a thread of its own),
// which removes the folder and ends the program as Ctrl+C would have.
#include "platform/exit_cleanup.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace platform {

namespace {

// Never destroyed: the handler may still use them while the program ends.
std::mutex& g_mutex = *new std::mutex;
std::string& g_folder = *new std::string;  // guarded by g_mutex
std::atomic<void (*)()> g_interrupt{nullptr};

BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            break;
        default:
            return FALSE;
    }
    if (event == CTRL_C_EVENT) {
        if (auto handler = g_interrupt.exchange(nullptr)) {
            handler();
            return TRUE;
        }
    }
    {
        std::lock_guard lock(g_mutex);
        std::error_code ignored;
        if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ignored);
    }
    ExitProcess(STATUS_CONTROL_C_EXIT);
    return TRUE;
}

}  // namespace

void start_signal_cleanup() {
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

void end_by_broken_pipe() {
    // Windows has no broken-pipe signal; the pipe's own error is the code.
    std::_Exit(ERROR_BROKEN_PIPE);
}

void set_interrupt_handler(void (*handler)()) {
    g_interrupt = handler;
}

void set_cleanup_folder(const std::string& path) {
    std::lock_guard lock(g_mutex);
    g_folder = path;
}

}  // namespace platform
