// The time-stamped line that the communication log appends to its log file:
//   2014/05/06 09:03:07:045[BENCH1] >>> M0,54,0,2<CR><LF>
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tagwright::protocol {

struct LocalTime {
    int year;
    int month;        // 1-12
    int day;          // 1-31
    int hour;         // 0-23
    int minute;       // 0-59
    int second;       // 0-60
    int millisecond;  // 0-999
};

// Local date and time from one reading of the system clock (seconds and
// milliseconds of the same instant).
LocalTime local_time_now();

// Longest computer name the log line carries (a 29-character buffer with its
// terminating zero).
constexpr std::size_t kLogComputerNameChars = 28;

// The text as the log list holds it: every CR and LF turned into a space.
std::string log_display_text(std::string_view text);

// The whole file line: time stamp, ":" and three-digit milliseconds, "[",
// computer name (left out when longer than kLogComputerNameChars), "] ", the
// display text, CR LF.
std::string format_log_line(std::string_view text, const LocalTime& when,
                            std::string_view computer_name);

// Appends one line to a log file: open (creating it, keeping its contents),
// write at its end, close. A file that cannot be opened, or that is not a
// regular file (a FIFO, a device, a folder), is skipped silently and at once.
// Nothing is written for an empty text. Returns whether the line was written.
bool append_log_line(const std::string& path, std::string_view text, const LocalTime& when,
                     std::string_view computer_name);

// Whether lines can be appended to `path` (creating the file); false with the
// reason in `why`, for a caller that reports a bad log path up front.
bool check_log_file(const std::string& path, std::string* why);

// The log file side of adding a line to a log list: the text goes to the first
// path if it is set, else to the second; never to both, never for an empty
// text. Clock and computer name are injectable for tests.
class LogFileWriter {
  public:
    using Clock = std::function<LocalTime()>;
    using NameSource = std::function<std::string()>;

    LogFileWriter();  // local_time_now and the computer's name
    LogFileWriter(Clock clock, NameSource name);

    // Returns whether a line was written.
    bool write(std::string_view text, const std::string& path,
               const std::string& path2 = std::string()) const;

  private:
    Clock clock_;
    NameSource name_;
};

}  // namespace tagwright::protocol
