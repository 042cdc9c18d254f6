#include <windows.h>

#include "platform/terminal.h"

namespace platform {

// A console answers GetConsoleMode; a file, a pipe or a redirected stream does not.
bool is_terminal(StandardStream stream) {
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
    const HANDLE handle = ::GetStdHandle(which);
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace platform
