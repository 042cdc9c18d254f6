// The registration folders in which virtual devices announce themselves
// (serial ports in runtime_dir()/serial, HID bridges in runtime_dir()/hid):
// one entry file of "key=value" lines per device.
//
// Everything here treats the folder's content as written by someone else:
// folders and entry files are used only when they are owned by this user (the
// effective uid) and are not writable by group or others; entry files are
// opened without following links and without blocking, only plain files of
// at most kMaxEntryBytes are read, and numbers out of range are refused
// rather than cut to size.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::registry {

constexpr size_t kMaxEntryBytes = 4096;

// What is wrong with `path` as a registration folder ("" when it is a real
// folder, not a link, owned by this user and not writable by group or
// others), e.g. "/run/x/hid is owned by uid 65534, not by uid 1000".
std::string folder_problem(const std::string& path);

// Makes runtime_dir() and its sub-folder `name` where missing (mode 0700,
// parents as needed) and checks both. Returns the sub-folder's path, or
// nothing with last_error() set (kAccessDenied for an unsafe folder) and
// `problem` (if given) saying what is wrong.
std::optional<std::string> make_folder(const std::string& name, std::string* problem = nullptr);

// The sub-folder `name` of runtime_dir() for reading, when it and the
// runtime folder exist and are safe. An unsafe folder is refused with a
// message on stderr (once per message and process).
std::optional<std::string> folder_for_reading(const std::string& name);

// Names of the entries in `folder` that end in `suffix`, without it, in
// natural order (see natural_less).
std::vector<std::string> entry_names(const std::string& folder, const std::string& suffix);

// Reads an entry file (see above); nothing for a link, FIFO, device, folder,
// a file of someone else or one open to writes by others, or a file larger
// than kMaxEntryBytes.
std::optional<std::string> read_entry(const std::string& path);

// Writes an entry file atomically (a private temporary file in the same
// folder, renamed over `path`) with mode 0600. False with last_error() set.
bool write_entry(const std::string& path, const std::string& text);

using Fields = std::map<std::string, std::string>;

// "key=value" lines; blank lines and lines starting with '#' are skipped,
// "\r\n" ends a line as well. Nothing when a line has no '=' or a control
// character, or a key appears twice.
std::optional<Fields> parse_entry(const std::string& text);
// The lines of `fields` in the order given.
std::string format_entry(const std::vector<std::pair<std::string, std::string>>& fields);

// A decimal number, or hexadecimal with "0x", of at most `max`.
std::optional<uint64_t> parse_number(const std::string& text, uint64_t max);
// The largest process id accepted in an entry.
constexpr uint64_t kMaxPid = 0x7FFFFFFF;

// Whether process `pid` (1 to kMaxPid) still runs.
bool process_alive(uint64_t pid);

// Whether `path` is a socket owned by this user.
bool is_own_socket(const std::string& path);

// Order of device names: case-insensitive, runs of digits by their value
// ("sim2" before "sim10"); a total order.
bool natural_less(const std::string& a, const std::string& b);

}  // namespace platform::registry
