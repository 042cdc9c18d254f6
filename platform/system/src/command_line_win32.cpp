#include <windows.h>

#include <cstdlib>
// clang-format off
#include <shellapi.h>
// clang-format on

#include "platform/command_line.h"
#include "platform/win32_text.h"

namespace platform {

namespace {

UINT g_console_code_page = 0;

void restore_console_code_page() {
    SetConsoleOutputCP(g_console_code_page);
}

}  // namespace

Utf8Arguments::Utf8Arguments(int argc, char** argv) {
    int n = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (wide && n == argc) {
        for (int i = 0; i < n; ++i) args_.push_back(to_utf8(wide[i]));
    } else {
        args_.assign(argv, argv + argc);  // the system's split disagrees: keep main's
    }
    if (wide) LocalFree(wide);
    // Text printed goes out as UTF-8, as it is held; the console gets its
    // own code page back when the program ends.
    const UINT code_page = GetConsoleOutputCP();
    if (code_page != 0 && code_page != CP_UTF8 && g_console_code_page == 0 &&
        SetConsoleOutputCP(CP_UTF8)) {
        g_console_code_page = code_page;
        std::atexit(restore_console_code_page);
    }
    for (std::string& a : args_) pointers_.push_back(a.data());
    pointers_.push_back(nullptr);
}

}  // namespace platform
