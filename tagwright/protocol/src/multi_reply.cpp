#include "tagwright/protocol/multi_reply.h"

namespace tagwright::protocol {

std::vector<std::string> split_multi_reply(std::string_view reply) {
    std::vector<std::string> pieces;
    std::size_t next = reply.find('U');
    pieces.emplace_back(reply.substr(0, next));  // before the first "U"; may be empty
    while (next != std::string_view::npos) {
        const std::size_t start = next;
        next = reply.find('U', start + 1);
        pieces.emplace_back(reply.substr(
            start, next == std::string_view::npos ? std::string_view::npos : next - start));
    }
    return pieces;
}

std::vector<std::string> multi_log_pieces(std::string_view reply) {
    std::vector<std::string> pieces = split_multi_reply(reply);
    pieces.erase(pieces.begin());
    return pieces;
}

std::vector<std::string> multi_tag_texts(std::string_view reply) {
    std::vector<std::string> tags;
    for_each_multi_tag(reply, [&](std::string_view tag) { tags.emplace_back(tag); });
    return tags;
}

}  // namespace tagwright::protocol
