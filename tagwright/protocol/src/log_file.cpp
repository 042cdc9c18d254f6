#include "tagwright/protocol/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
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

namespace {

// Opens the log for appending: created when missing, kept otherwise, and
// written at its end even when another program appends between our lines.
// Only a regular file: O_NONBLOCK keeps a FIFO from holding the open, and
// anything but a regular file is closed again.
int open_log(const std::string& path, std::string* why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (why) *why = "not a regular file";
        return -1;
    }
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        if (why) *why = std::strerror(errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (why) *why = "not a regular file";
        return -1;
    }
    // Back to blocking writes for a regular file.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

bool check_log_file(const std::string& path, std::string* why) {
    const int fd = open_log(path, why);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool append_log_line(const std::string& path, std::string_view text, const LocalTime& when,
                     std::string_view computer_name) {
    if (text.empty() || path.empty()) return false;
    const int fd = open_log(path, nullptr);
    if (fd < 0) return false;
    const std::string line = format_log_line(text, when, computer_name);
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool closed = ::close(fd) == 0;
    return done == line.size() && closed;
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
