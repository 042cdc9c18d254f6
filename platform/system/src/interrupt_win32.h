// The console control handler of interrupt_win32.cpp, for its tests.
#pragma once

#include <windows.h>

namespace platform::detail {

BOOL WINAPI on_console_event(DWORD event);

}  // namespace platform::detail
