// What the Windows file backends share: how a name the user gave is
// judged before it is opened, and the system's errors as errno values.
#pragma once

#include <windows.h>

#include <string>

namespace platform::detail {

// Whether the last part of `path` is a name the system keeps for a device
// (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CONIN$, CONOUT$), in any
// case and with any extension, or `path` is in the \\.\ device namespace.
bool is_device_name(const std::string& path);

// errno for a system error of a file call; the layer's own reasons
// (kErrnoPathTooLong) where errno has none.
int errno_from_windows(DWORD err);

}  // namespace platform::detail
