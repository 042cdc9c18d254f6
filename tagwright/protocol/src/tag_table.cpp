#include "tagwright/protocol/tag_table.h"

#include "tagwright/protocol/multi_reply.h"

namespace tagwright::protocol {

std::vector<std::size_t> TagTable::merge_reply(std::string_view reply) {
    std::vector<std::size_t> touched;
    for_each_multi_tag(reply, [&](std::string_view tag) { touched.push_back(merge_tag(tag)); });
    return touched;
}

std::size_t TagTable::merge_tag(std::string_view tag) {
    if (auto it = index_.find(tag); it != index_.end()) {
        ++rows_[it->second].count;
        return it->second;
    }
    const std::size_t row = rows_.size();
    rows_.push_back(TagRow{std::string(tag), 1});
    index_.emplace(std::string(tag), row);
    return row;
}

void TagTable::clear() {
    rows_.clear();
    index_.clear();
}

}  // namespace tagwright::protocol
