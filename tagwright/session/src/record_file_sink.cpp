#include "tagwright/session/record_file_sink.h"

#include "platform/user_file.h"

namespace tagwright::session {

namespace {

// Far more than any header this program writes; a longer first line differs anyway.
constexpr uint64_t kHeaderRead = 4096;

}  // namespace

bool RecordFileSink::open(const std::string& path) {
    if (!file_.open(path)) {
        error_ = file_.error_text();
        return false;
    }
    if (format_ == RecordFormat::Csv && !file_.was_empty()) {
        // Rows under another header (with or without uri) would mix two column sets.
        const platform::UserFileRead start = platform::read_user_file_start(path, kHeaderRead);
        if (!start.ok()) {
            error_ = platform::user_file_error_text(start);
            return false;
        }
        const std::string text(start.bytes.begin(), start.bytes.end());
        const std::string header = text.substr(0, text.find('\n'));
        std::string ours = csv_header_line(with_uri_);
        ours.pop_back();  // its line end
        if (header != ours) {
            error_ = "its CSV header \"" + header + "\" differs from the one this run writes, \"" +
                     ours + "\"";
            return false;
        }
    }
    if (format_ == RecordFormat::Csv && file_.was_empty() &&
        !file_.append(csv_header_line(with_uri_))) {
        error_ = file_.error_text();
        return false;
    }
    return true;
}

bool RecordFileSink::write_cycle(const std::vector<InventoryRecord>& records) {
    const std::string text = format_records(format_, records);
    if (text.empty()) return true;
    if (!file_.append(text)) {
        error_ = file_.error_text();
        return false;
    }
    return true;
}

}  // namespace tagwright::session
