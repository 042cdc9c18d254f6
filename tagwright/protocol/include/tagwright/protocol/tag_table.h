// The counted tag table of the multi-read page.
//
// Rows keep the order in which their tags were first seen; a tag is compared
// exactly and with case. An index beside the rows makes merging a reply cost
// time in proportion to its tags, whatever the number of rows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tagwright::protocol {

struct TagRow {
    std::string tag;  // with its leading "U"
    uint64_t count;
    // The "Count" column: the count as decimal text.
    std::string count_text() const { return std::to_string(count); }
};

class TagTable {
  public:
    // Merges the tag texts of one multi-tag reply (see multi_reply.h). Returns
    // the index of the row each tag went to, in reply order: indices at or
    // beyond the row count before the call are new rows, the others had their
    // count raised. A reply without tag records changes nothing.
    std::vector<std::size_t> merge_reply(std::string_view reply);

    // Counts one tag text; returns its row index.
    std::size_t merge_tag(std::string_view tag);

    const std::vector<TagRow>& rows() const { return rows_; }
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    void clear();

  private:
    struct ViewHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::vector<TagRow> rows_;
    // Keys own copies of the tags so that growing rows_ cannot dangle them.
    std::unordered_map<std::string, std::size_t, ViewHash, std::equal_to<>> index_;
};

}  // namespace tagwright::protocol
