// System services: clocks, sleeping, host name, error numbers and the
// runtime directory where virtual devices register themselves.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace platform {

// Milliseconds since an arbitrary fixed point (monotonic), wrapping like a
// 32-bit tick counter. Differences of two readings are elapsed milliseconds.
uint32_t tick_ms();

// Monotonic milliseconds without wrap, for deadlines.
int64_t monotonic_ms();

void sleep_ms(uint32_t ms);

// The current time in UTC in the fields of a calendar record.
struct SystemTime {
    uint16_t year = 0;
    uint16_t month = 0;        // 1 to 12
    uint16_t day_of_week = 0;  // 0 (Sunday) to 6
    uint16_t day = 0;          // 1 to 31
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;
};
SystemTime system_time_utc();

// The calendar fields of `t` in the computer's time zone.
std::tm local_time(std::time_t t);

// Raises the calling thread's scheduling priority a step above normal.
// False, with the priority unchanged, where the system refuses it (no
// privilege); the thread then runs at normal priority.
bool raise_thread_priority();

// The computer's network name (host name), at most `max_chars` characters.
std::string computer_name(size_t max_chars = 255);

// System error numbers in the meaning the tools report them. The values that
// callers test for by number keep their conventional Windows values.
namespace error {
constexpr uint32_t kSuccess = 0;
constexpr uint32_t kFileNotFound = 2;  // no such port or device
constexpr uint32_t kAccessDenied = 5;  // held by another opener, or no permission
constexpr uint32_t kInvalidHandle = 6;
constexpr uint32_t kNotReady = 21;
constexpr uint32_t kGenFailure = 31;        // device stopped working (unplugged)
constexpr uint32_t kSharingViolation = 32;  // the device is open in another program
constexpr uint32_t kInvalidParameter = 87;
constexpr uint32_t kOperationAborted = 995;  // a wait ended by cancel_pending()
constexpr uint32_t kTimeout = 1460;
constexpr uint32_t kNotATty = 1117;  // opened, but not a serial device
// Any other errno is reported as kErrnoBase + errno.
constexpr uint32_t kErrnoBase = 0x20000000;
}  // namespace error

// The system's own error number behind a code of kErrnoBase + errno; 0 for
// the conventional codes above, which have no such number.
int system_error_number(uint32_t code);

// Error number of the last failed platform call on this thread.
uint32_t last_error();
void set_last_error(uint32_t code);
// Records errno, translated, as the last error; returns the translated code.
uint32_t set_last_error_from_errno(int err);
uint32_t error_from_errno(int err);
// Records the system's own last error of the calling thread (errno on
// POSIX, GetLastError() on Windows), translated; returns the code.
uint32_t set_last_error_from_system();

// Failure paths: record `code` as the last error and give the failure value.
inline bool refuse(uint32_t code) {
    set_last_error(code);
    return false;
}
inline long fail_count(uint32_t code) {
    set_last_error(code);
    return -1;
}

// Human-readable text for an error number; empty when none is known.
std::string error_text(uint32_t code);

// Folder where virtual devices (simulators, network ports) register.
// $UHF_TOOLS_RUNTIME_DIR if set, else $XDG_RUNTIME_DIR/uhf-tools, else
// /tmp/uhf-tools-<uid>. Created (mode 0700) on demand by register calls.
std::string runtime_dir();

}  // namespace platform

namespace platform {

// Maps a path of the handheld device's file system ("\Marlow\Save.bin") to a
// file under the device root: $UHF_TOOLS_DEVICE_ROOT if set, else
// $XDG_DATA_HOME/uhf-tools/device, else $HOME/.local/share/uhf-tools/device.
// Backslashes become folder separators; a path with "." or ".." components
// maps to nothing (empty string). Folders are never created here.
std::string device_file_path(const std::string& device_path);
std::string device_root();

}  // namespace platform
