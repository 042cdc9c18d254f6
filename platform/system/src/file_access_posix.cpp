#include <sys/stat.h>

#include "platform/file_access.h"

namespace platform {

FileAccess file_access(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    FileAccess access;
    access.mode = static_cast<unsigned>(st.st_mode & 07777);
    access.others_may_read = (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
    return access;
}

}  // namespace platform
