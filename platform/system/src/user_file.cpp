// What is the same on every system for files the user names: the texts of
// what went wrong, and a one-off append through AppendFile.
#include <cerrno>
#include <cstring>

#include "platform/append_file.h"
#include "platform/user_file.h"

namespace platform {

std::string user_file_error_text(const UserFileStatus& read) {
    switch (read.error) {
        case UserFileError::kNone:
            return {};
        case UserFileError::kSystem:
            return std::strerror(read.system_error);
        case UserFileError::kIsDirectory:
            return std::strerror(EISDIR);
        case UserFileError::kNotRegular:
            return "Not a regular file";
        case UserFileError::kTooLarge:
            return std::strerror(EFBIG);
        case UserFileError::kNoReader:
            return "No program reads from the FIFO";
        case UserFileError::kDeviceName:
            return "is a device name, not a file";
        case UserFileError::kPathTooLong:
            return "the path is too long";
    }
    return {};
}

std::string AppendFile::error_text() const {
    return user_file_error_text(last_error_);
}

UserFileStatus append_user_file(const std::string& path, std::string_view text) {
    AppendFile file;
    if (file.open(path) && file.append(text)) file.close();
    return file.status();
}

}  // namespace platform
