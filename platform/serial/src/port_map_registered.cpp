// Ports that virtual devices register in the runtime directory.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "platform/registry.h"
#include "platform/system.h"
#include "port_map_internal.h"

namespace platform::serial {

namespace {
constexpr const char* kSuffix = ".port";
constexpr const char* kFolderName = "serial";
}  // namespace

namespace detail {

bool parse_registration(const std::string& text, PortMapEntry& entry, uint64_t& pid) {
    pid = 0;
    const auto fields = registry::parse_entry(text);
    if (!fields) return false;
    // Unknown keys are left for newer writers.
    auto field = [&](const char* key) -> const std::string* {
        auto it = fields->find(key);
        return it == fields->end() ? nullptr : &it->second;
    };
    if (const std::string* d = field("device")) entry.device_name = *d;
    if (const std::string* p = field("path")) entry.path = *p;
    if (const std::string* p = field("pid")) {
        // Decimal only, and never cut to the width of a process id.
        if (p->empty() || !std::all_of(p->begin(), p->end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c)) != 0;
            }))
            return false;
        auto value = registry::parse_number(*p, registry::kMaxPid);
        if (!value || *value == 0) return false;
        pid = *value;
    }
    // The device name travels in a 256-byte buffer with its terminator.
    return !entry.device_name.empty() && entry.device_name.size() <= 255 && !entry.path.empty() &&
           entry.path[0] == '/';
}

namespace {
bool path_exists(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0;
}
}  // namespace

std::vector<PortMapEntry> registered_ports() {
    std::vector<PortMapEntry> out;
    const auto dir = registry::folder_for_reading(kFolderName);
    if (!dir) return out;
    for (const std::string& port : registry::entry_names(*dir, kSuffix)) {
        if (!is_valid_port_name(port)) continue;
        const auto text = registry::read_entry(*dir + "/" + port + kSuffix);
        if (!text) continue;
        PortMapEntry entry;
        uint64_t pid = 0;
        if (!parse_registration(*text, entry, pid)) continue;
        if ((pid != 0 && !registry::process_alive(pid)) || !path_exists(entry.path)) continue;
        entry.port_name = port;
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace detail

std::string registration_dir() {
    return runtime_dir() + "/" + kFolderName;
}

bool is_valid_port_name(const std::string& name) {
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

std::vector<PortMapEntry> port_map() {
    std::vector<PortMapEntry> all = detail::sysfs_ports();
    for (PortMapEntry& e : detail::registered_ports()) {
        bool taken = std::any_of(all.begin(), all.end(), [&](const PortMapEntry& x) {
            return detail::same_port_name(x.port_name, e.port_name);
        });
        if (!taken) all.push_back(std::move(e));
    }
    return all;
}

std::optional<PortRegistration> PortRegistration::create(const PortMapEntry& entry) {
    if (!is_valid_port_name(entry.port_name) || entry.device_name.empty() ||
        entry.device_name.size() > 255 || entry.path.empty() || entry.path[0] != '/' ||
        !registry::parse_entry("device=" + entry.device_name + "\npath=" + entry.path)) {
        set_last_error(error::kInvalidParameter);
        return std::nullopt;
    }
    const auto dir = registry::make_folder(kFolderName);
    if (!dir) return std::nullopt;
    const std::string file = *dir + "/" + entry.port_name + kSuffix;
    const std::string text = registry::format_entry(
        {{"device", entry.device_name}, {"path", entry.path}, {"pid", std::to_string(::getpid())}});
    if (!registry::write_entry(file, text)) return std::nullopt;
    return PortRegistration(file);
}

PortRegistration::PortRegistration(PortRegistration&& other) noexcept
    : file_(std::move(other.file_)) {
    other.file_.clear();
}

PortRegistration& PortRegistration::operator=(PortRegistration&& other) noexcept {
    if (this != &other) {
        remove();
        file_ = std::move(other.file_);
        other.file_.clear();
    }
    return *this;
}

PortRegistration::~PortRegistration() {
    remove();
}

void PortRegistration::remove() {
    if (!file_.empty()) {
        ::unlink(file_.c_str());
        file_.clear();
    }
}

void remove_registration_file(const char* file) noexcept {
    if (file && *file) ::unlink(file);
}

}  // namespace platform::serial
