// Cutting a multi-tag inventory reply into its tag records.
//
// The reply is cut at every "U": piece 0 is the text before the first "U"
// (normally the line feed, never a tag); every further piece is "U" and the
// text up to the next "U" or the end. The last piece is the empty record that
// ends an inventory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tagwright::protocol {

std::vector<std::string> split_multi_reply(std::string_view reply);

// Pieces 1 to last: the reader page logs each as its own received line.
std::vector<std::string> multi_log_pieces(std::string_view reply);

// Pieces 1 to last but one, each without its final two characters (the CR LF
// that ends a record): the tag texts the multi-read page counts.
std::vector<std::string> multi_tag_texts(std::string_view reply);

// Calls visit(std::string_view tag_text) for each tag text of multi_tag_texts,
// without copying; the views point into `reply`.
template <class Visit>
void for_each_multi_tag(std::string_view reply, Visit&& visit) {
    std::size_t start = reply.find('U');
    if (start == std::string_view::npos) return;
    for (;;) {
        const std::size_t next = reply.find('U', start + 1);
        if (next == std::string_view::npos) return;  // the last piece is no tag
        const std::size_t piece_size = next - start;
        visit(reply.substr(start, piece_size >= 2 ? piece_size - 2 : 0));
        start = next;
    }
}

}  // namespace tagwright::protocol
