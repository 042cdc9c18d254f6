// Records appended to a file the user names (--output): CSV or JSON lines,
// each cycle written whole, so `tail -f` sees every cycle as it ends.
#pragma once

#include <string>

#include "platform/append_file.h"
#include "tagwright/session/record_format.h"
#include "tagwright/session/record_sink.h"

namespace tagwright::session {

class RecordFileSink : public RecordSink {
  public:
    // `with_uri`: the records are decoded (inventory --decode), so a new CSV
    // file's header names the uri field too.
    explicit RecordFileSink(RecordFormat format, bool with_uri = false)
        : format_(format), with_uri_(with_uri) {}

    // Opens `path` for appending (regular files only). A CSV file that is
    // new or empty gets the header line; one that holds lines already does
    // not, and is refused when its first line (with its line end) is not the
    // header this run writes. Two runs that start on one new file write one
    // header: the check and the write hold the file's lock. A file whose last
    // line is unfinished (a run cut short) gets a line end before the first
    // record. False with the reason in error().
    bool open(const std::string& path);

    bool write_cycle(const std::vector<InventoryRecord>& records) override;
    std::string error() const override { return error_; }

  private:
    RecordFormat format_;
    bool with_uri_;
    platform::AppendFile file_;
    bool end_checked_ = false;  // whether the first record found a line end before it
    std::string error_;
};

}  // namespace tagwright::session
