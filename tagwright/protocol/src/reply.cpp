#include "tagwright/protocol/reply.h"

namespace tagwright::protocol {

namespace {

constexpr std::string_view kNoTag = "(None tag in RF field.)";
constexpr std::string_view kKillNoTag = "(None tag in RF field)";

std::string without(std::string_view reply, char letter) {
    std::string out;
    out.reserve(reply.size());
    for (char c : reply) {
        if (c != letter) out += c;
    }
    return out;
}

bool is_tag_error_code(char c) {
    return c == '0' || c == '3' || c == '4' || c == 'B' || c == 'F';
}

Interpretation as_received(std::string text) {
    return {ReplyKind::AsReceived, std::move(text)};
}
Interpretation data(std::string text) {
    return {ReplyKind::Data, std::move(text)};
}
Interpretation no_tag(std::string_view text = kNoTag) {
    return {ReplyKind::NoTag, std::string(text)};
}
Interpretation tag_error(char code) {
    return {ReplyKind::TagError, std::string(error_code_text(code))};
}

// Words-written wording per error code; note the lower-case "power" here.
std::string_view partial_write_wording(char code) {
    switch (code) {
        case '0':
            return "Other Error";
        case '3':
            return "Memory Overrun";
        case '4':
            return "Memory Locked";
        case 'B':
            return "Insufficient power";
        case 'F':
            return "Non-specific error";
    }
    return {};
}

// The words-written text: `code` is the error code, or 0 for the bare "Z"
// form; `count` is what follows the code and "Z" in the reply.
Interpretation partial_write(char code, std::string_view count_text) {
    const std::string count(count_text);
    std::string text = "(";
    if (code) text += code;
    text += "Z" + count + ": ";
    if (code) text += std::string(partial_write_wording(code)) + ", ";
    text += count + " words is written)";
    return {ReplyKind::PartialWrite, std::move(text)};
}

}  // namespace

std::string strip_line_feeds(std::string_view reply) {
    return without(reply, '\n');
}

bool is_reader_version_reply(std::string_view raw_reply) {
    return raw_reply.find('V') == 1;
}

std::string_view error_code_text(char code) {
    switch (code) {
        case '0':
            return "(0: Other Error)";
        case '3':
            return "(3: Memory Overrun)";
        case '4':
            return "(4: Memory Locked)";
        case 'B':
            return "(B: Insufficient Power)";
        case 'F':
            return "(F: Non-specific error)";
        case 'X':
            return "(X: Out of spec.)";
    }
    return {};
}

Interpretation interpret_version(std::string_view reply) {
    return as_received(std::string(reply));
}
Interpretation interpret_reader_id(std::string_view reply) {
    return as_received(std::string(reply));
}
Interpretation interpret_epc(std::string_view reply) {
    return data(without(reply, 'Q'));
}
Interpretation interpret_tid(std::string_view reply) {
    return data(without(reply, 'R'));
}
Interpretation interpret_access_password(std::string_view reply) {
    return data(without(reply, 'P'));
}

Interpretation interpret_read(std::string_view raw) {
    std::string reply = strip_line_feeds(raw);
    if (reply.size() > 3) return data(std::move(reply));
    if (reply.size() == 2 && reply[0] == 'R') return no_tag();
    if (!reply.empty() && is_tag_error_code(reply[0])) return tag_error(reply[0]);
    return as_received(std::move(reply));
}

Interpretation interpret_write(std::string_view raw) {
    std::string reply = strip_line_feeds(raw);
    if (reply.empty()) return as_received(std::move(reply));
    const char first = reply[0];
    if (is_tag_error_code(first)) {
        if (reply.size() == 2) return tag_error(first);
        // Any other length: the code, "Z" and the count from the third
        // character on, as the reader sends "3Z2".
        return partial_write(first,
                             std::string_view(reply).substr(std::min<size_t>(2, reply.size())));
    }
    if (first == 'Z') return partial_write(0, std::string_view(reply).substr(1));
    if (first == 'W') return reply.size() == 2 ? no_tag() : as_received(std::move(reply));
    if (first == 'X') return tag_error('X');
    return as_received(std::move(reply));
}

Interpretation interpret_select(std::string_view reply) {
    return as_received(std::string(reply));
}

Interpretation interpret_lock(std::string_view raw) {
    std::string reply = strip_line_feeds(raw);
    if (!reply.empty() && is_tag_error_code(reply[0])) return tag_error(reply[0]);
    if (reply.size() == 2 && reply[0] == 'L') return no_tag();
    return as_received(std::move(reply));
}

Interpretation interpret_kill(std::string_view raw) {
    std::string reply = strip_line_feeds(raw);
    if (!reply.empty() && reply[0] == 'K') return no_tag(kKillNoTag);
    if (!reply.empty() && is_tag_error_code(reply[0])) return tag_error(reply[0]);
    return as_received(std::move(reply));
}

Interpretation interpret_rmc(std::string_view reply) {
    return as_received(std::string(reply));
}
Interpretation interpret_multi(std::string_view reply) {
    return as_received(std::string(reply));
}

Interpretation interpret(CommandKind kind, std::string_view reply) {
    switch (kind) {
        case CommandKind::Version:
            return interpret_version(reply);
        case CommandKind::ReaderId:
            return interpret_reader_id(reply);
        case CommandKind::Epc:
            return interpret_epc(reply);
        case CommandKind::Tid:
            return interpret_tid(reply);
        case CommandKind::Multi:
            return interpret_multi(reply);
        case CommandKind::AccessPassword:
            return interpret_access_password(reply);
        case CommandKind::Read:
            return interpret_read(reply);
        case CommandKind::Write:
            return interpret_write(reply);
        case CommandKind::Select:
            return interpret_select(reply);
        case CommandKind::Lock:
            return interpret_lock(reply);
        case CommandKind::Kill:
            return interpret_kill(reply);
        case CommandKind::Rmc:
            return interpret_rmc(reply);
    }
    return as_received(std::string(reply));
}

}  // namespace tagwright::protocol
