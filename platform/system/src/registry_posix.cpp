// Registration folders and entry files on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>

#include "platform/registry.h"
#include "platform/system.h"

namespace platform::registry {

namespace {

std::string mode_text(mode_t mode) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(mode & 07777));
    return buf;
}

// What makes an existing file or folder unsafe to trust, or "".
std::string ownership_problem(const std::string& path, const struct stat& st) {
    const uid_t me = ::geteuid();
    if (st.st_uid != me)
        return path + " is owned by uid " + std::to_string(st.st_uid) + ", not by uid " +
               std::to_string(me);
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return path + " is writable by group or others (mode " + mode_text(st.st_mode) + ")";
    return {};
}

// Each distinct refusal once per process, as a user would want to read it.
void report(const std::string& problem) {
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard lock(mutex);
    if (told.insert(problem).second)
        std::fprintf(stderr, "uhf-tools: refusing %s\n", problem.c_str());
}

bool make_one(const std::string& dir) {
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// Missing parents of `dir` too; parents that exist are left as they are.
bool make_with_parents(const std::string& dir) {
    for (size_t at = dir.find('/', 1); at != std::string::npos; at = dir.find('/', at + 1))
        make_one(dir.substr(0, at));
    return make_one(dir);
}

}  // namespace

std::string folder_problem(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return path + " cannot be examined";
    if (S_ISLNK(st.st_mode)) return path + " is a symbolic link";
    if (!S_ISDIR(st.st_mode)) return path + " is not a folder";
    return ownership_problem(path, st);
}

std::optional<std::string> make_folder(const std::string& name, std::string* problem) {
    const std::string runtime = runtime_dir();
    const std::string dir = runtime + "/" + name;
    for (const std::string& d : {runtime, dir}) {
        if (!make_with_parents(d)) {
            const int err = errno;
            if (problem) *problem = "cannot create " + d + ": " + error_text(error_from_errno(err));
            set_last_error_from_errno(err);
            return std::nullopt;
        }
        std::string why = folder_problem(d);
        if (!why.empty()) {
            report(why);
            if (problem) *problem = why;
            set_last_error(error::kAccessDenied);
            return std::nullopt;
        }
    }
    return dir;
}

std::optional<std::string> folder_for_reading(const std::string& name) {
    const std::string runtime = runtime_dir();
    const std::string dir = runtime + "/" + name;
    for (const std::string& d : {runtime, dir}) {
        struct stat st {};
        if (::lstat(d.c_str(), &st) != 0) return std::nullopt;  // nothing registered yet
        std::string why = folder_problem(d);
        if (!why.empty()) {
            report(why);
            return std::nullopt;
        }
    }
    return dir;
}

std::vector<std::string> entry_names(const std::string& folder, const std::string& suffix) {
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string file = e->d_name;
        if (file.size() <= suffix.size() ||
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        names.push_back(file.substr(0, file.size() - suffix.size()));
    }
    ::closedir(d);
    std::sort(names.begin(), names.end(), natural_less);
    return names;
}

std::optional<std::string> read_entry(const std::string& path) {
    // O_NONBLOCK: a FIFO put in an entry's place must not hold the reader.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> text;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_size <= static_cast<off_t>(kMaxEntryBytes)) {
        std::string why = ownership_problem(path, st);
        if (why.empty()) {
            char buf[kMaxEntryBytes + 1];
            size_t got = 0;
            for (;;) {
                const ssize_t n = ::read(fd, buf + got, sizeof buf - got);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    if (n == 0) text.emplace(buf, got);
                    break;
                }
                got += static_cast<size_t>(n);
                if (got > kMaxEntryBytes) break;  // grew while read
            }
        } else {
            report(why);
        }
    }
    ::close(fd);
    return text;
}

bool write_entry(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".tmp" + std::to_string(::getpid());
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        set_last_error_from_errno(errno);
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const int err = errno;
    const bool written = done == text.size() && ::close(fd) == 0;
    if (!written) {
        if (done != text.size()) ::close(fd);
        ::unlink(tmp.c_str());
        set_last_error_from_errno(err != 0 ? err : EIO);
        return false;
    }
    // Readers see the old entry or the whole new one.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        set_last_error_from_errno(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool process_alive(uint64_t pid) {
    if (pid == 0 || pid > kMaxPid) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool is_own_socket(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid();
}

}  // namespace platform::registry
