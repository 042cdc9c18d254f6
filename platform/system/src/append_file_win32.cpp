// Appending to a file the user names, on Windows: a C library descriptor in
// append mode, refused unless it is a file on disk (not "NUL", a COM port,
// a pipe or a console).
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "platform/append_file.h"

namespace platform {

namespace {

UserFileStatus failure(UserFileError error, int system_error = 0) {
    UserFileStatus r;
    r.error = error;
    r.system_error = system_error;
    return r;
}

}  // namespace

AppendFile::~AppendFile() {
    close();
}

bool AppendFile::open(const std::string& path) {
    close();
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        last_error_ = failure(UserFileError::kIsDirectory);
        return false;
    }
    // Read access too, so end() can tell how the file ends.
    const int flags = _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT;
    int fd = ::_open(path.c_str(), _O_RDWR | flags, _S_IREAD | _S_IWRITE);
    if (fd < 0 && errno == EACCES)
        fd = ::_open(path.c_str(), _O_WRONLY | flags, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        last_error_ = failure(UserFileError::kSystem, errno);
        return false;
    }
    if (GetFileType(reinterpret_cast<HANDLE>(::_get_osfhandle(fd))) != FILE_TYPE_DISK) {
        last_error_ = failure(UserFileError::kNotRegular);
        ::_close(fd);
        return false;
    }
    fd_ = fd;
    was_empty_ = ::_filelengthi64(fd) == 0;
    last_error_ = {};
    return true;
}

bool AppendFile::append(std::string_view bytes) {
    if (fd_ < 0) {
        last_error_ = failure(UserFileError::kSystem, EBADF);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const size_t left = bytes.size() - done;
        const int n = ::_write(fd_, bytes.data() + done,
                               static_cast<unsigned>(left > 0x40000000 ? 0x40000000 : left));
        if (n <= 0) {
            last_error_ = failure(UserFileError::kSystem, n < 0 ? errno : ENOSPC);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void AppendFile::close() {
    if (fd_ >= 0 && ::_close(fd_) != 0 && last_error_.ok())
        last_error_ = failure(UserFileError::kSystem, errno);
    fd_ = -1;
}

}  // namespace platform
