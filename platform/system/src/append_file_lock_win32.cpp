// The lock and the end of an appended file on Windows: LockFileEx on the
// descriptor's handle, its length and a read of the last byte.
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "platform/append_file.h"

namespace platform {

namespace {

constexpr DWORD kLockedLow = 0xFFFFFFFE;
constexpr DWORD kLockedHigh = 0x7FFFFFFF;

HANDLE handle_of(int fd) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

}  // namespace

int AppendFile::lock_open() {
    // Every byte below the one each append locks for its turn
    // (append_file_win32.cpp): exclusive locks of one handle may not overlap.
    OVERLAPPED whole{};
    if (!LockFileEx(handle_of(fd_), LOCKFILE_EXCLUSIVE_LOCK, 0, kLockedLow, kLockedHigh, &whole))
        return EACCES;
    return 0;
}

void AppendFile::unlock() {
    if (fd_ < 0) return;
    OVERLAPPED whole{};
    UnlockFileEx(handle_of(fd_), 0, kLockedLow, kLockedHigh, &whole);
}

int AppendFile::end_open(End& out) {
    const __int64 size = ::_filelengthi64(fd_);
    if (size < 0) return errno;
    out.size = static_cast<uint64_t>(size);
    unsigned char byte = 0;
    // Writes go to the end whatever the position (append mode); a file
    // opened write-only cannot be read back: its last byte stays unknown.
    if (size > 0 && ::_lseeki64(fd_, size - 1, SEEK_SET) == size - 1 && ::_read(fd_, &byte, 1) == 1)
        out.last = byte;
    return 0;
}

}  // namespace platform
