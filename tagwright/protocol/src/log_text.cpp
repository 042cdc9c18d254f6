#include "tagwright/protocol/log_text.h"

namespace tagwright::protocol {

std::string ToLogText(std::string_view frame) {
    std::string out;
    out.reserve(frame.size() + 8);
    for (char c : frame) {
        if (c == '\n')
            out += "<LF>";
        else if (c == '\r')
            out += "<CR>";
        else
            out += c;
    }
    return out;
}

std::string tx_log_text(std::string_view frame) {
    return "[TX] " + ToLogText(frame);
}

}  // namespace tagwright::protocol
