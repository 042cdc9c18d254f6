// Whether a multi-tag inventory reply holds the whole field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tagwright/session/exchange.h"

namespace tagwright::session {

// A reply is whole only when the link ended it at a pause of the line and its
// last record is the empty closing one ("U" then CR LF). A reply cut at the
// link's bound, or by a port that vanished, or that stops short of the
// closing record, may leave tags of the field unread.
bool inventory_complete(const ExchangeResult& result);

// The tag records a (possibly cut) reply holds: the pieces the counted table
// takes from it.
std::size_t inventory_tag_count(std::string_view reply);

// "the reader's reply was cut after N tags: the field may hold more"
std::string inventory_cut_text(std::size_t tags);

}  // namespace tagwright::session
