// How sent frames and remote-control lines appear in the communication log.
#pragma once

#include <string>
#include <string_view>

namespace tagwright::protocol {

// The frame with each line feed written "<LF>" and each carriage return "<CR>".
std::string ToLogText(std::string_view frame);

// "[TX] " and ToLogText(frame): the log line of a sent command.
std::string tx_log_text(std::string_view frame);

}  // namespace tagwright::protocol
