// Appending to a file the user names, on Windows. The file is opened with
// FILE_APPEND_DATA and without FILE_WRITE_DATA: then every write goes to the
// end of the file as one step, whatever another program appends meanwhile
// (NtCreateFile, "File Access Rights Constants": with only FILE_APPEND_DATA
// and SYNCHRONIZE the caller can write only to the end of the file). Device
// names ("NUL", "COM1"), pipes and consoles are refused.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "file_names_win32.h"
#include "platform/append_file.h"
#include "platform/win32_text.h"

namespace platform {

namespace {

UserFileStatus failure(UserFileError error, int system_error = 0) {
    UserFileStatus r;
    r.error = error;
    r.system_error = system_error;
    return r;
}

UserFileStatus system_failure() {
    const int err = detail::errno_from_windows(GetLastError());
    if (err == kErrnoPathTooLong) return failure(UserFileError::kPathTooLong);
    return failure(UserFileError::kSystem, err);
}

// One appender of this layer at a time on a file, in any program: a lock on
// a byte far past any end the file reaches. Windows appends atomically on
// its own; a system that emulates append access by seeking (Wine) does not,
// and this keeps its appends whole too. Where the file system has no locks
// the append goes ahead without.
class AppendTurn {
  public:
    explicit AppendTurn(HANDLE file) : file_(file) {
        region_.Offset = 0xFFFFFFFE;
        region_.OffsetHigh = 0x7FFFFFFF;
        held_ = LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &region_);
    }
    ~AppendTurn() {
        if (held_) UnlockFileEx(file_, 0, 1, 0, &region_);
    }
    AppendTurn(const AppendTurn&) = delete;
    AppendTurn& operator=(const AppendTurn&) = delete;

  private:
    const HANDLE file_;
    OVERLAPPED region_{};
    BOOL held_ = FALSE;
};

}  // namespace

AppendFile::~AppendFile() {
    close();
}

bool AppendFile::open(const std::string& path) {
    close();
    if (detail::is_device_name(path)) {
        last_error_ = failure(UserFileError::kDeviceName);
        return false;
    }
    const std::wstring wide = to_wide_path(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        last_error_ = failure(UserFileError::kIsDirectory);
        return false;
    }
    // FILE_READ_DATA only for the lock of AppendTurn: without FILE_WRITE_DATA
    // the handle still writes nowhere but at the end.
    HANDLE file = CreateFileW(wide.c_str(), FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        last_error_ = system_failure();
        return false;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        last_error_ = failure(UserFileError::kNotRegular);
        CloseHandle(file);
        return false;
    }
    LARGE_INTEGER size{};
    const bool sized = GetFileSizeEx(file, &size);
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_APPEND | _O_BINARY);
    if (fd < 0) {
        last_error_ = failure(UserFileError::kSystem, errno);
        CloseHandle(file);
        return false;
    }
    fd_ = fd;
    was_empty_ = sized && size.QuadPart == 0;
    last_error_ = {};
    return true;
}

bool AppendFile::append(std::string_view bytes) {
    if (fd_ < 0) {
        last_error_ = failure(UserFileError::kSystem, EBADF);
        return false;
    }
    // Straight to the handle: the C library's append mode would seek first.
    const HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd_));
    AppendTurn turn(file);
    size_t done = 0;
    while (done < bytes.size()) {
        const size_t left = bytes.size() - done;
        DWORD n = 0;
        OVERLAPPED at_end{};
        at_end.Offset = 0xFFFFFFFF;  // to the end of the file (WriteFile)
        at_end.OffsetHigh = 0xFFFFFFFF;
        if (!WriteFile(file, bytes.data() + done,
                       static_cast<DWORD>(left > 0x40000000 ? 0x40000000 : left), &n, &at_end)) {
            last_error_ = system_failure();
            return false;
        }
        if (n == 0) {
            last_error_ = failure(UserFileError::kSystem, ENOSPC);
            return false;
        }
        done += n;
    }
    return true;
}

void AppendFile::close() {
    if (fd_ >= 0 && ::_close(fd_) != 0 && last_error_.ok())
        last_error_ = failure(UserFileError::kSystem, errno);
    fd_ = -1;
}

}  // namespace platform
