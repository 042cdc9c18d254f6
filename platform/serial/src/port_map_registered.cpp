// Ports that virtual devices register in the runtime directory.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/system.h"
#include "port_map_internal.h"

namespace platform::serial {

namespace detail {

bool same_port_name(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool port_name_less(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[j]);
        if (std::isdigit(ca) && std::isdigit(cb)) {
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            std::string da = a.substr(i, ei - i), db = b.substr(j, ej - j);
            da.erase(0, std::min(da.find_first_not_of('0'), da.size()));
            db.erase(0, std::min(db.find_first_not_of('0'), db.size()));
            if (da.size() != db.size()) return da.size() < db.size();
            if (da != db) return da < db;
            i = ei;
            j = ej;
            continue;
        }
        int la = std::tolower(ca), lb = std::tolower(cb);
        if (la != lb) return la < lb;
        ++i;
        ++j;
    }
    if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
    return a < b;  // total order for names equal but for case or zeros
}

bool parse_registration(const std::string& text, PortMapEntry& entry, long& pid) {
    std::istringstream in(text);
    std::string line;
    pid = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto eq = line.find('=');
        if (eq == std::string::npos) return false;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        for (char c : value) {
            if (std::iscntrl(static_cast<unsigned char>(c))) return false;
        }
        if (key == "device") {
            entry.device_name = value;
        } else if (key == "path") {
            entry.path = value;
        } else if (key == "pid") {
            if (value.empty() || value.size() > 10 ||
                !std::all_of(value.begin(), value.end(),
                             [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
                return false;
            pid = std::stol(value);
        }
        // Unknown keys are left for newer writers.
    }
    // The device name travels in a 256-byte buffer with its terminator.
    return !entry.device_name.empty() && entry.device_name.size() <= 255 && !entry.path.empty() &&
           entry.path[0] == '/';
}

namespace {
bool owner_alive(long pid) {
    if (pid <= 0) return true;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}
bool path_exists(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0;
}
constexpr const char* kSuffix = ".port";
constexpr size_t kMaxEntryBytes = 4096;

// Reads a registration file: a regular file of at most kMaxEntryBytes. A
// FIFO, a device or a link to one is refused without blocking or reading it.
bool read_small_file(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              st.st_size <= static_cast<off_t>(kMaxEntryBytes);
    if (ok) {
        char buf[kMaxEntryBytes + 1];
        const ssize_t got = ::read(fd, buf, sizeof buf);
        ok = got >= 0 && static_cast<size_t>(got) <= kMaxEntryBytes;
        if (ok) text.assign(buf, static_cast<size_t>(got));
    }
    ::close(fd);
    return ok;
}
}  // namespace

std::vector<PortMapEntry> registered_ports() {
    std::vector<PortMapEntry> out;
    const std::string dir = registration_dir();
    DIR* d = ::opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        std::string file = e->d_name;
        const size_t suffix = std::char_traits<char>::length(kSuffix);
        if (file.size() <= suffix || file.compare(file.size() - suffix, suffix, kSuffix) != 0)
            continue;
        std::string port = file.substr(0, file.size() - suffix);
        if (!is_valid_port_name(port)) continue;
        std::string text;
        if (!read_small_file(dir + "/" + file, text)) continue;
        PortMapEntry entry;
        long pid = 0;
        if (!parse_registration(text, entry, pid)) continue;
        if (!owner_alive(pid) || !path_exists(entry.path)) continue;
        entry.port_name = port;
        out.push_back(std::move(entry));
    }
    ::closedir(d);
    std::sort(out.begin(), out.end(), [](const PortMapEntry& a, const PortMapEntry& b) {
        return port_name_less(a.port_name, b.port_name);
    });
    return out;
}

}  // namespace detail

std::string registration_dir() {
    return runtime_dir() + "/serial";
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

namespace {
bool make_dirs(const std::string& dir) {
    std::string partial;
    std::istringstream parts(dir);
    std::string piece;
    if (!dir.empty() && dir[0] == '/') partial = "";
    while (std::getline(parts, piece, '/')) {
        if (piece.empty()) continue;
        partial += "/" + piece;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}
}  // namespace

std::optional<PortRegistration> PortRegistration::create(const PortMapEntry& entry) {
    if (!is_valid_port_name(entry.port_name) || entry.device_name.empty() ||
        entry.device_name.size() > 255 || entry.path.empty() || entry.path[0] != '/') {
        set_last_error(error::kInvalidParameter);
        return std::nullopt;
    }
    const std::string dir = registration_dir();
    if (!make_dirs(dir)) {
        set_last_error_from_errno(errno);
        return std::nullopt;
    }
    const std::string file = dir + "/" + entry.port_name + ".port";
    const std::string tmp = dir + "/." + entry.port_name + "." + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << "device=" << entry.device_name << "\n"
            << "path=" << entry.path << "\n"
            << "pid=" << ::getpid() << "\n";
        if (!out) {
            set_last_error(error::kAccessDenied);
            ::unlink(tmp.c_str());
            return std::nullopt;
        }
    }
    // Atomic: readers see the old entry or the whole new one.
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        set_last_error_from_errno(errno);
        ::unlink(tmp.c_str());
        return std::nullopt;
    }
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
