// Private device folders on Windows: a fresh folder under %TEMP%.
#include "platform/private_device_folders.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>

#include "platform/system.h"
#include "platform/win32_text.h"

namespace platform {

namespace {
void set_variable(const char* name, const char* value) {
    // An empty value removes the variable.
    _putenv_s(name, value);
}
}  // namespace

PrivateDeviceFolders::PrivateDeviceFolders(const std::string& name_prefix)
    : saved_{{"UHF_TOOLS_RUNTIME_DIR", {}},
             {"UHF_TOOLS_SYSFS_ROOT", {}},
             {"UHF_TOOLS_DEVICE_ROOT", {}}} {
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    for (unsigned attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
        const std::string candidate =
            (temp / (name_prefix + "-" + std::to_string(GetCurrentProcessId()) + "-" +
                     std::to_string(GetTickCount() + attempt)))
                .string();
        if (CreateDirectoryW(to_wide(candidate).c_str(), nullptr)) root_ = candidate;
    }
    if (root_.empty()) return;
    const std::string dirs[] = {runtime_dir(), root_ + "/sys", device_root()};
    for (int i = 0; i < 3; ++i) {
        if (const char* old = std::getenv(saved_[i].name)) saved_[i].value = old;
        CreateDirectoryW(to_wide(dirs[i]).c_str(), nullptr);
        set_variable(saved_[i].name, dirs[i].c_str());
    }
}

PrivateDeviceFolders::~PrivateDeviceFolders() {
    if (root_.empty()) return;
    for (const Saved& s : saved_) set_variable(s.name, s.value ? s.value->c_str() : "");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

}  // namespace platform
