// Private device folders: for the object's lifetime this process sees only
// the devices it registers itself (simulators), and keeps device files apart.
//
// Points UHF_TOOLS_RUNTIME_DIR (registered serial ports and HID bridges),
// UHF_TOOLS_SYSFS_ROOT (an empty sysfs: no hardware ports) and
// UHF_TOOLS_DEVICE_ROOT (device file paths) at sub-folders "run", "sys" and
// "device" of a fresh temporary folder. The destructor restores the earlier
// values and removes the folder. Programs started meanwhile inherit the view.
#pragma once

#include <optional>
#include <string>

namespace platform {

class PrivateDeviceFolders {
  public:
    explicit PrivateDeviceFolders(const std::string& name_prefix = "uhf-tools");
    ~PrivateDeviceFolders();
    PrivateDeviceFolders(const PrivateDeviceFolders&) = delete;
    PrivateDeviceFolders& operator=(const PrivateDeviceFolders&) = delete;

    // False when no temporary folder could be made (nothing was changed).
    bool ok() const { return !root_.empty(); }
    const std::string& root() const { return root_; }
    std::string runtime_dir() const { return root_ + "/run"; }
    std::string device_root() const { return root_ + "/device"; }

  private:
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::string root_;
    Saved saved_[3];
};

}  // namespace platform
