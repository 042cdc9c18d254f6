#include "tagwright/session/record_file_sink.h"

namespace tagwright::session {

bool RecordFileSink::open(const std::string& path) {
    if (!file_.open(path)) {
        error_ = file_.error_text();
        return false;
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
