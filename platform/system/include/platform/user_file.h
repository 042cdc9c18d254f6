// Files the user names (a file to send, a scenario, a log): read or appended
// only when they are regular files, opened without blocking so a FIFO or a
// device named by mistake fails at once instead of hanging the caller.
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
    kDeviceName,  // a name the system keeps for a device (Windows: NUL, COM1, nul.txt)
    kPathTooLong,
};

struct UserFileStatus {
    UserFileError error = UserFileError::kNone;
    int system_error = 0;  // errno when error is kSystem
    bool ok() const { return error == UserFileError::kNone; }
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
// file beside it and renamed over it once whole, so a failed write leaves the
// old file as it was. A file replaced keeps its mode; a symbolic link is
// followed and its target replaced, so the link stays. False with errno set
// when it could not be done; write_error_text() words it.
bool write_user_file(const std::string& path, const std::string& text);

// errno after a failed write_user_file may also be one of these reasons of
// this layer's own.
constexpr int kErrnoDeviceName = 0x7001;
constexpr int kErrnoPathTooLong = 0x7002;
// The reason behind errno `err` of a failed write_user_file, in the words of
// user_file_error_text().
std::string write_error_text(int err);

// Appends `text` at the end of the file (created, mode 0644 less the umask,
// when missing), at the end even when another program appends meanwhile.
// Only a regular file: a FIFO or a device fails at once. Appending nothing
// checks that the file can be appended to (and creates it).
UserFileStatus append_user_file(const std::string& path, std::string_view text);

// What went wrong, as a short sentence fragment without a final stop:
// "No such file or directory", "Is a directory", "Not a regular file", ...
std::string user_file_error_text(const UserFileStatus& status);

}  // namespace platform
