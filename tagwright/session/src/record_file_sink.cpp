#include "tagwright/session/record_file_sink.h"

#include <cstdio>
#include <optional>

#include "platform/user_file.h"

namespace tagwright::session {

namespace {

// Far more than any header this program writes; a longer first line differs anyway.
constexpr uint64_t kHeaderRead = 4096;
constexpr std::size_t kShownLine = 200;

// A line of the file as a message may show it: control bytes as \xNN, so a
// file cannot move the cursor or clear the terminal; a long one cut.
std::string shown_line(std::string_view line) {
    std::string out;
    for (const char c : line.substr(0, kShownLine)) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        } else {
            out += c;
        }
    }
    if (line.size() > kShownLine) out += "...";
    return out;
}

class LockedFile {
  public:
    explicit LockedFile(platform::AppendFile& file) : file_(file), locked_(file.lock()) {}
    ~LockedFile() {
        if (locked_) file_.unlock();
    }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    bool locked() const { return locked_; }

  private:
    platform::AppendFile& file_;
    bool locked_;
};

}  // namespace

bool RecordFileSink::open(const std::string& path) {
    end_checked_ = false;
    if (!file_.open(path)) {
        error_ = file_.error_text();
        return false;
    }
    if (format_ != RecordFormat::Csv) return true;
    const LockedFile locked(file_);
    platform::AppendFile::End end;
    if (!locked.locked() || !file_.end(end)) {
        error_ = file_.error_text();
        return false;
    }
    if (end.size == 0) {
        if (!file_.append(csv_header_line(with_uri_))) {
            error_ = file_.error_text();
            return false;
        }
        end_checked_ = true;
        return true;
    }
    // Rows under another header (with or without uri) would mix two column sets.
    const platform::UserFileRead start = platform::read_user_file_start(path, kHeaderRead);
    if (!start.ok()) {
        error_ = platform::user_file_error_text(start);
        return false;
    }
    const std::string text(start.bytes.begin(), start.bytes.end());
    const std::size_t line_end = text.find('\n');
    const std::string header = text.substr(0, line_end);
    const std::string ours = csv_header_line(with_uri_);
    if (line_end == std::string::npos && ours.starts_with(text)) {
        error_ = "its first line \"" + shown_line(header) +
                 "\" is no whole CSV header (it has no line end)";
        return false;
    }
    if (header + "\n" != ours) {
        error_ = "its CSV header \"" + shown_line(header) +
                 "\" differs from the one this run writes, \"" + ours.substr(0, ours.size() - 1) +
                 "\"";
        return false;
    }
    return true;
}

bool RecordFileSink::write_cycle(const std::vector<InventoryRecord>& records) {
    std::string text = format_records(format_, records);
    if (text.empty()) return true;
    // Held from the look at the end to the write; released on return.
    std::optional<LockedFile> locked;
    if (!end_checked_) {
        // An unfinished last line keeps its bytes, on a line of its own.
        locked.emplace(file_);
        platform::AppendFile::End end;
        if (!locked->locked() || !file_.end(end)) {
            error_ = file_.error_text();
            return false;
        }
        if (end.size > 0 && end.last >= 0 && end.last != '\n') text.insert(0, "\n");
        end_checked_ = true;
    }
    if (!file_.append(text)) {
        error_ = file_.error_text();
        return false;
    }
    return true;
}

}  // namespace tagwright::session
