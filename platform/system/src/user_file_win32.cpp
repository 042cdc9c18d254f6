// Files the user names on Windows. Only files on disk count as regular:
// devices ("NUL", "COM1"), pipes and consoles are refused before anything
// is read or written. errno carries the reason, as on POSIX.
#include "platform/user_file.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <new>

namespace platform {

namespace {

int errno_from_windows(DWORD err) {
    switch (err) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        default:
            return EIO;
    }
}

UserFileRead failure(UserFileError error, int system_error = 0) {
    UserFileRead r;
    r.error = error;
    r.system_error = system_error;
    return r;
}

UserFileRead system_failure() {
    return failure(UserFileError::kSystem, errno_from_windows(GetLastError()));
}

// What the name is before it is opened: a folder, missing (kSystem), or
// something that may be a file.
UserFileRead look(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD err = GetLastError();
        // Devices have no attributes to give; opening tells what they are.
        if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND)
            return failure(UserFileError::kSystem, ENOENT);
        return {};
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return failure(UserFileError::kIsDirectory);
    return {};
}

bool write_all(HANDLE file, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const DWORD chunk = static_cast<DWORD>(size - done > 0x40000000 ? 0x40000000 : size - done);
        DWORD n = 0;
        if (!WriteFile(file, data + done, chunk, &n, nullptr) || n == 0) return false;
        done += n;
    }
    return true;
}

// A file on disk, all of it within the cap or only its start.
UserFileRead read_on_disk(const std::string& path, uint64_t max_bytes, bool whole) {
    if (UserFileRead r = look(path); !r.ok()) return r;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return system_failure();
    UserFileRead r;
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK) {
        r = failure(UserFileError::kNotRegular);
    } else if (!GetFileSizeEx(file, &size)) {
        r = system_failure();
    } else if (whole && static_cast<uint64_t>(size.QuadPart) > max_bytes) {
        r = failure(UserFileError::kTooLarge);
    } else {
        r.file_size = static_cast<uint64_t>(size.QuadPart);
        try {
            r.bytes.resize(static_cast<size_t>(r.file_size < max_bytes ? r.file_size : max_bytes));
        } catch (const std::bad_alloc&) {
            r = failure(UserFileError::kSystem, ENOMEM);
        }
        size_t got = 0;
        while (r.ok() && got < r.bytes.size()) {
            const size_t left = r.bytes.size() - got;
            DWORD n = 0;
            if (!ReadFile(file, r.bytes.data() + got,
                          static_cast<DWORD>(left > 0x40000000 ? 0x40000000 : left), &n, nullptr)) {
                r = system_failure();
            } else if (n == 0) {
                r.bytes.resize(got);  // shrank while we read
                break;
            } else {
                got += n;
            }
        }
    }
    CloseHandle(file);
    return r;
}

}  // namespace

UserFileRead read_user_file(const std::string& path, uint64_t max_bytes) {
    return read_on_disk(path, max_bytes, true);
}

UserFileRead read_user_file_start(const std::string& path, uint64_t max_bytes) {
    return read_on_disk(path, max_bytes, false);
}

namespace {

bool replace_file(const std::string& path, const std::string& text) {
    static std::atomic<unsigned> counter{0};
    std::string temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temp = path + "." + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(counter++) + ".tmp";
        file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            errno = errno_from_windows(GetLastError());
            return false;
        }
    }
    if (file == INVALID_HANDLE_VALUE) {
        errno = EEXIST;
        return false;
    }
    bool ok = write_all(file, text.data(), text.size());
    ok = CloseHandle(file) && ok;
    if (ok) {
        // ReplaceFile keeps the old file's attributes and security; a file
        // that is not there yet is moved into place instead.
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            SetLastError(ERROR_ACCESS_DENIED);
            ok = false;
        } else if (attributes != INVALID_FILE_ATTRIBUTES) {
            ok = ReplaceFileA(path.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                              nullptr, nullptr) ||
                 MoveFileExA(temp.c_str(), path.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        } else {
            ok = MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH);
        }
    }
    if (!ok) {
        const int err = errno_from_windows(GetLastError());
        DeleteFileA(temp.c_str());
        errno = err;
    }
    return ok;
}

}  // namespace

UserFileStatus write_user_file(const std::string& path, const std::string& text) {
    UserFileStatus r;
    if (!replace_file(path, text)) {
        r.error = UserFileError::kSystem;
        r.system_error = errno;
    }
    return r;
}

}  // namespace platform
