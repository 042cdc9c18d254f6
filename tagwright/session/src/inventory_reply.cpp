#include "tagwright/session/inventory_reply.h"

#include "corvel/corvel.h"
#include "tagwright/protocol/multi_reply.h"

namespace tagwright::session {

bool inventory_complete(const ExchangeResult& result) {
    return result.replied && result.reply_state == kCorvelReplyEnded &&
           result.reply.ends_with("U\r\n");
}

std::size_t inventory_tag_count(std::string_view reply) {
    std::size_t tags = 0;
    protocol::for_each_multi_tag(reply, [&](std::string_view) { ++tags; });
    return tags;
}

std::string inventory_cut_text(std::size_t tags) {
    return "the reader's reply was cut after " + std::to_string(tags) +
           " tags: the field may hold more";
}

}  // namespace tagwright::session
