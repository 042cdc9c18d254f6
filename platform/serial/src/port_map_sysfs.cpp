// Serial ports with hardware behind them, read from sysfs.
#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

#include "port_map_internal.h"

namespace platform::serial::detail {

namespace {

std::string sysfs_root() {
    if (const char* r = std::getenv("UHF_TOOLS_SYSFS_ROOT"); r && *r) return r;
    return "/sys";
}

std::string read_line(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

std::string real_path(const std::string& path) {
    char buf[PATH_MAX];
    if (!::realpath(path.c_str(), buf)) return {};
    return buf;
}

bool is_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string base_name(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The maker as the driver of a well-known bridge names it.
std::string maker_from_driver(const std::string& driver) {
    static const std::map<std::string, std::string> kMakers = {
        {"pl2303", "Prolific"}, {"ftdi_sio", "FTDI"},  {"cp210x", "Silabser"},
        {"ch341", "CH341"},     {"cdc_acm", "USBSER"}, {"serial8250", ""}};
    auto it = kMakers.find(driver);
    return it == kMakers.end() ? driver : it->second;
}

// First word of the USB device's manufacturer string, letters and digits only.
std::string maker_from_usb(const std::string& device_dir) {
    std::string dir = device_dir;
    for (int depth = 0; depth < 6 && dir.size() > 1; ++depth) {
        if (is_file(dir + "/idVendor")) {
            std::string m = read_line(dir + "/manufacturer");
            std::string word;
            for (char c : m) {
                if (std::isalnum(static_cast<unsigned char>(c))) {
                    word += c;
                } else if (!word.empty()) {
                    break;
                }
            }
            return word;
        }
        dir = dir.substr(0, dir.rfind('/'));
    }
    return {};
}

}  // namespace

std::vector<PortMapEntry> sysfs_ports() {
    const std::string class_dir = sysfs_root() + "/class/tty";
    std::vector<std::string> names;
    if (DIR* d = ::opendir(class_dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (e->d_name[0] != '.') names.emplace_back(e->d_name);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end(), port_name_less);

    std::vector<PortMapEntry> out;
    std::map<std::string, int> per_maker;
    for (const std::string& name : names) {
        const std::string tty = class_dir + "/" + name;
        const std::string device = real_path(tty + "/device");
        if (device.empty()) continue;  // consoles and other virtual ttys
        const std::string driver = base_name(real_path(tty + "/device/driver"));
        // Legacy UART slots without hardware report type 0.
        if (is_file(tty + "/type") && read_line(tty + "/type") == "0") continue;
        std::string maker = maker_from_usb(device);
        if (maker.empty() || driver == "pl2303") maker = maker_from_driver(driver);
        int n = per_maker[maker]++;
        out.push_back({"\\Device\\" + maker + "Serial" + std::to_string(n), name, "/dev/" + name});
    }
    return out;
}

}  // namespace platform::serial::detail
