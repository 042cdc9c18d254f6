// Files the user names on Windows. Only files on disk count as regular:
// device names ("NUL", "COM1", "nul.txt") are refused before anything is
// opened, pipes and consoles once opened. errno carries the reason, as on
// POSIX. Every call is a ...W call on the UTF-8 name turned into UTF-16,
// in its \\?\ form when it is long.
#include "platform/user_file.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <new>

#include "file_names_win32.h"
#include "platform/win32_text.h"

namespace platform {

namespace {

using detail::errno_from_windows;

UserFileRead failure(UserFileError error, int system_error = 0) {
    UserFileRead r;
    r.error = error;
    r.system_error = system_error;
    return r;
}

UserFileRead system_failure() {
    const int err = errno_from_windows(GetLastError());
    if (err == kErrnoPathTooLong) return failure(UserFileError::kPathTooLong);
    return failure(UserFileError::kSystem, err);
}

// What the name is before it is opened: a folder, missing (kSystem), or
// something that may be a file.
UserFileRead look(const std::string& path) {
    // Opening a device name would open the device: a port, a printer.
    if (detail::is_device_name(path)) return failure(UserFileError::kDeviceName);
    const DWORD attributes = GetFileAttributesW(to_wide_path(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD err = GetLastError();
        if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND)
            return failure(UserFileError::kSystem, ENOENT);
        if (err == ERROR_FILENAME_EXCED_RANGE) return failure(UserFileError::kPathTooLong);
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
    HANDLE file =
        CreateFileW(to_wide_path(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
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

// The folder part of `path`, with its separator ("" for a bare name).
std::string folder_of(const std::string& path) {
    const size_t end = path.find_last_of("\\/:");
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

// False with errno set when the file could not be replaced.
bool replace_file(const std::string& path, const std::wstring& target, DWORD attributes,
                  const std::string& text) {
    // The new file gets a short name of its own beside the old one, so a
    // name near the length limits still has room for it.
    static std::atomic<unsigned> counter{0};
    const std::string folder = folder_of(path);
    std::wstring temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, ".%lx-%x.tmp", GetCurrentProcessId(), counter++);
        temp = to_wide_path(folder + name);
        file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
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
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            ok = ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                              REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) ||
                 MoveFileExW(temp.c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        } else {
            ok = MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
        }
    }
    if (!ok) {
        const int err = errno_from_windows(GetLastError());
        DeleteFileW(temp.c_str());
        errno = err;
    }
    return ok;
}

}  // namespace

UserFileStatus write_user_file(const std::string& path, const std::string& text) {
    if (detail::is_device_name(path)) return failure(UserFileError::kDeviceName);
    const std::wstring target = to_wide_path(path);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    // A folder is never replaced.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return failure(UserFileError::kNotRegular);
    if (replace_file(path, target, attributes, text)) return {};
    if (errno == kErrnoPathTooLong) return failure(UserFileError::kPathTooLong);
    return failure(UserFileError::kSystem, errno);
}

}  // namespace platform
