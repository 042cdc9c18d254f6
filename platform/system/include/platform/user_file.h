// Files the user names (a file to send, a scenario, a log): read or appended
// only when they are regular files, opened without blocking so a FIFO or a
// device named by mistake fails at once instead of hanging the caller. A save
// replaces a regular file and writes a FIFO or a character device in place;
// it never replaces anything else.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class UserFileError {
    kNone,
    kSystem,  // errno tells (missing, no permission, ...)
    kIsDirectory,
    kNotRegular,  // FIFO, socket, device
    kTooLarge,    // larger than the caller's cap
    kNoReader,    // a FIFO that no program reads
    kDeviceName,  // a name the system keeps for a device (Windows: NUL, COM1, nul.txt)
    kPathTooLong,
};

struct UserFileStatus {
    UserFileError error = UserFileError::kNone;
    int system_error = 0;  // errno when error is kSystem
    bool ok() const { return error == UserFileError::kNone; }
    explicit operator bool() const { return ok(); }
};

struct UserFileRead : UserFileStatus {
    std::vector<uint8_t> bytes;
    uint64_t file_size = 0;  // of the whole file, also when only its start was read
};

// The whole file, when it is a regular file of at most max_bytes.
UserFileRead read_user_file(const std::string& path, uint64_t max_bytes);
// The first max_bytes of a regular file of any size (all of a shorter one);
// file_size tells how long it is.
UserFileRead read_user_file_start(const std::string& path, uint64_t max_bytes);

// Replaces (or creates) the file with `text` as one step: written to a new
// file beside it (under a short name, so a target name near the system's
// limit works) and renamed over it once whole, so a failed write leaves the
// old file as it was. A file replaced keeps its mode; a symbolic link is
// followed and its target replaced, so the link stays. A target that is a
// FIFO or a character device is written in place, as cp does (a FIFO that
// nobody reads fails at once with kNoReader); any other target that is not
// a regular file (a folder, a socket, a block device) is refused with
// kNotRegular. Neither is ever unlinked or replaced. On Windows a name the
// system keeps for a device (NUL, COM1, nul.txt) is refused with kDeviceName.
UserFileStatus write_user_file(const std::string& path, const std::string& text);

// errno values of this layer's own, for reasons the system has no errno for
// (the Windows backends map them onto kDeviceName and kPathTooLong).
constexpr int kErrnoDeviceName = 0x7001;
constexpr int kErrnoPathTooLong = 0x7002;

// Appends `text` at the end of the file (created, mode 0644 less the umask,
// when missing), at the end even when another program appends meanwhile.
// Only a regular file: a FIFO or a device fails at once. Appending nothing
// checks that the file can be appended to (and creates it).
UserFileStatus append_user_file(const std::string& path, std::string_view text);

// What went wrong, as a short sentence fragment without a final stop:
// "No such file or directory", "Is a directory", "Not a regular file", ...
std::string user_file_error_text(const UserFileStatus& status);

}  // namespace platform
