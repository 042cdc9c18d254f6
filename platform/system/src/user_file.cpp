// Texts of what went wrong with a file the user named, the same on every system.
#include <cerrno>
#include <cstring>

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
    }
    return {};
}

}  // namespace platform
