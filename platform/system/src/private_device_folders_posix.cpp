#include "platform/private_device_folders.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

namespace platform {

PrivateDeviceFolders::PrivateDeviceFolders(const std::string& name_prefix)
    : saved_{{"UHF_TOOLS_RUNTIME_DIR", {}},
             {"UHF_TOOLS_SYSFS_ROOT", {}},
             {"UHF_TOOLS_DEVICE_ROOT", {}}} {
    std::error_code ec;
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / (name_prefix + "-XXXXXX")).string();
    if (ec || !::mkdtemp(pattern.data())) return;
    root_ = pattern;
    const std::string dirs[] = {runtime_dir(), root_ + "/sys", device_root()};
    for (int i = 0; i < 3; ++i) {
        if (const char* old = std::getenv(saved_[i].name)) saved_[i].value = old;
        // Private, as the registration folders must be.
        ::mkdir(dirs[i].c_str(), 0700);
        ::setenv(saved_[i].name, dirs[i].c_str(), 1);
    }
}

PrivateDeviceFolders::~PrivateDeviceFolders() {
    if (root_.empty()) return;
    for (const Saved& s : saved_) {
        if (s.value) {
            ::setenv(s.name, s.value->c_str(), 1);
        } else {
            ::unsetenv(s.name);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

}  // namespace platform
