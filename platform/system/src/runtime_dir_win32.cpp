// The per-user runtime folder on Windows: %LOCALAPPDATA%\uhf-tools.
#include "platform/environment.h"
#include "platform/system.h"

namespace platform {

std::string runtime_dir() {
    if (auto dir = environment_value("UHF_TOOLS_RUNTIME_DIR"); dir && !dir->empty()) return *dir;
    for (const char* base : {"LOCALAPPDATA", "TEMP"})
        if (auto dir = environment_value(base); dir && !dir->empty()) return *dir + "\\uhf-tools";
    return "uhf-tools";
}

}  // namespace platform
