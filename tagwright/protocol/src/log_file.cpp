#include "tagwright/protocol/log_file.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/system.h"
#include "platform/user_file.h"

namespace tagwright::protocol {

LocalTime local_time_now() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::tm tm = platform::local_time(seconds);
    return LocalTime{tm.tm_year + 1900,
                     tm.tm_mon + 1,
                     tm.tm_mday,
                     tm.tm_hour,
                     tm.tm_min,
                     tm.tm_sec,
                     static_cast<int>(ms < 0 ? ms + 1000 : ms)};
}

std::string log_display_text(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return out;
}

std::string format_log_line(std::string_view text, const LocalTime& when,
                            std::string_view computer_name) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d:%03d", when.year, when.month,
                  when.day, when.hour, when.minute, when.second, when.millisecond);
    std::string line(stamp);
    line += '[';
    // The name is fetched into a 29-character buffer: one that does not fit
    // cannot be fetched, and the line carries none.
    if (computer_name.size() <= kLogComputerNameChars) line += computer_name;
    line += "] ";
    line += log_display_text(text);
    line += "\r\n";
    return line;
}

namespace {

// The log is appended to, created when missing, and only when it is a
// regular file: a FIFO or a device named by mistake fails at once.
bool append_log(const std::string& path, std::string_view text, std::string* why) {
    const platform::UserFileStatus status = platform::append_user_file(path, text);
    if (!status.ok() && why) {
        const bool not_a_file = status.error == platform::UserFileError::kNotRegular ||
                                status.error == platform::UserFileError::kIsDirectory;
        *why = not_a_file ? "not a regular file" : platform::user_file_error_text(status);
    }
    return status.ok();
}

}  // namespace

bool check_log_file(const std::string& path, std::string* why) {
    return append_log(path, {}, why);
}

bool append_log_line(const std::string& path, std::string_view text, const LocalTime& when,
                     std::string_view computer_name) {
    if (text.empty() || path.empty()) return false;
    return append_log(path, format_log_line(text, when, computer_name), nullptr);
}

LogFileWriter::LogFileWriter()
    : LogFileWriter(local_time_now, [] { return platform::computer_name(); }) {}

LogFileWriter::LogFileWriter(Clock clock, NameSource name)
    : clock_(std::move(clock)), name_(std::move(name)) {}

bool LogFileWriter::write(std::string_view text, const std::string& path,
                          const std::string& path2) const {
    if (text.empty()) return false;
    const std::string& target = !path.empty() ? path : path2;
    if (target.empty()) return false;
    return append_log_line(target, text, clock_(), name_());
}

}  // namespace tagwright::protocol
