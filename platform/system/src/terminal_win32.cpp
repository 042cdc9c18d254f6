#include <windows.h>

#include "platform/terminal.h"

namespace platform {

namespace {
HANDLE standard_handle(StandardStream stream) {
    DWORD which = STD_ERROR_HANDLE;
    switch (stream) {
        case StandardStream::Input:
            which = STD_INPUT_HANDLE;
            break;
        case StandardStream::Output:
            which = STD_OUTPUT_HANDLE;
            break;
        case StandardStream::Error:
            which = STD_ERROR_HANDLE;
            break;
    }
    return ::GetStdHandle(which);
}
}  // namespace

// A console answers GetConsoleMode; a file, a pipe or a redirected stream does not.
bool is_terminal(StandardStream stream) {
    const HANDLE handle = standard_handle(stream);
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           ::GetConsoleMode(handle, &mode) != 0;
}

int terminal_columns(StandardStream stream) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(standard_handle(stream), &info)) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

}  // namespace platform
