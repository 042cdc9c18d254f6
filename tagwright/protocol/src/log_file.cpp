#include "tagwright/protocol/log_file.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/system.h"

namespace tagwright::protocol {

LocalTime local_time_now() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &seconds);
#else
    localtime_r(&seconds, &tm);
#endif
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

bool append_log_line(const std::string& path, std::string_view text, const LocalTime& when,
                     std::string_view computer_name) {
    if (text.empty() || path.empty()) return false;
    // Append mode creates the file, keeps its contents and writes at its end
    // even when another program appends between our lines.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) return false;
    const std::string line = format_log_line(text, when, computer_name);
    const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed;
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
