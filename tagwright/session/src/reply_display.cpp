#include "tagwright/session/reply_display.h"

#include <algorithm>

#include "tagwright/protocol/multi_reply.h"

namespace tagwright::session {

namespace p = tagwright::protocol;

namespace {

OutputText normal(Output field, std::string text) {
    return {field, std::move(text), TextColour::Normal};
}
OutputText red(Output field, std::string text) {
    return {field, std::move(text), TextColour::Red};
}

std::string without_cr(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

bool only_line_breaks(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; });
}

// A write that reports its words written without an error code succeeded.
bool is_clean_write(std::string_view reply) {
    return p::strip_line_feeds(reply).rfind('Z', 0) == 0;
}

// "X": the reader could not take the command at all.
bool is_out_of_spec(std::string_view reply) {
    return p::strip_line_feeds(reply).rfind('X', 0) == 0;
}

}  // namespace

int control_id(Output output) {
    switch (output) {
        case Output::EpcResult:
            return 1015;
        case Output::TidResult:
            return 1038;
        case Output::ReadData:
            return 1027;
        case Output::ReadWriteStatus:
            return 1080;
        case Output::LockStatus:
            return 1081;
        case Output::KillStatus:
            return 1055;
    }
    return 0;
}

ReplyShown show_reply(const Exchange& exchange, std::string_view reply) {
    ReplyShown shown;
    const p::CommandKind kind = exchange.command.kind;
    shown.interpretation = p::interpret(kind, reply);
    const p::Interpretation& i = shown.interpretation;
    if (kind == p::CommandKind::Multi) {
        shown.log_lines = p::multi_log_pieces(reply);
    } else {
        shown.log_lines.emplace_back(reply);
    }
    switch (kind) {
        case p::CommandKind::Epc:
        case p::CommandKind::Tid:
            shown.outputs.push_back(normal(
                kind == p::CommandKind::Epc ? Output::EpcResult : Output::TidResult, i.text));
            // The letter alone: no tag answered.
            if (only_line_breaks(i.text)) shown.outcome = Outcome::ReaderError;
            if (kind == p::CommandKind::Tid) {
                // An error code without the letter (a TID bank shorter than
                // the words asked for) is the reader's error, not TID data;
                // the field still shows the reply as the page has it.
                const std::string bare = p::strip_line_feeds(without_cr(reply));
                if (bare.size() == 1 && !p::error_code_text(bare[0]).empty()) {
                    shown.outcome = Outcome::ReaderError;
                    shown.interpretation.text = std::string(p::error_code_text(bare[0]));
                }
            }
            break;
        case p::CommandKind::AccessPassword:
            shown.outputs.push_back(normal(Output::ReadData, i.text));
            if (is_out_of_spec(reply)) shown.outcome = Outcome::ReaderError;
            break;
        case p::CommandKind::Read:
            if (i.kind == p::ReplyKind::Data) {
                shown.outputs.push_back(normal(Output::ReadData, i.text));
                shown.outputs.push_back(red(Output::ReadWriteStatus, ""));
            } else {
                shown.outputs.push_back(red(Output::ReadWriteStatus, i.text));
                shown.outputs.push_back(normal(Output::ReadData, ""));
                shown.outcome = Outcome::ReaderError;  // no data came
            }
            break;
        case p::CommandKind::Write:
            shown.outputs.push_back(red(Output::ReadWriteStatus, i.text));
            if (i.kind == p::ReplyKind::NoTag || i.kind == p::ReplyKind::TagError ||
                (i.kind == p::ReplyKind::PartialWrite && !is_clean_write(reply)))
                shown.outcome = Outcome::ReaderError;
            break;
        case p::CommandKind::Lock:
        case p::CommandKind::Kill:
            shown.outputs.push_back(red(
                kind == p::CommandKind::Lock ? Output::LockStatus : Output::KillStatus, i.text));
            if (i.kind == p::ReplyKind::NoTag || i.kind == p::ReplyKind::TagError ||
                is_out_of_spec(reply))
                shown.outcome = Outcome::ReaderError;
            break;
        default:  // version, identifier, select, inventory, remote control: logged only
            break;
    }
    return shown;
}

}  // namespace tagwright::session
