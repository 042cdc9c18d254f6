// The Test page without its widgets: the automatic test loop with its log
// line, and reader action.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "tmx/frame/link.h"
#include "tmx/frame/number_field.h"

namespace tmx::session {

constexpr int kReadCardReplyLength = 20;
constexpr uint32_t kAfterCardPauseMs = 1000;
constexpr uint32_t kPollPauseMs = 100;
constexpr int kDefaultActionTime = 50;
// The action frame carries the time (in 10 ms) in one byte.
constexpr int kMaxActionTime = 255;

// The time field of reader action, in the window and the command line:
// 0 to 255; a text that is no number is 50.
inline NumberField action_time_field(std::string_view name) {
    return NumberField{name, 0, kMaxActionTime, kDefaultActionTime, false};
}

// "%02d/%02d %02d:%02d:%02d " (month first), "  UID=" and DATA bytes 9
// down to 1 of the card reply, each "%02X".
std::string auto_test_log_line(const std::tm& when, const ReceiveBuffer& reply);

// Beeper and green LED for 500 ms: 02 91 05 32.
Bytes card_seen_action_frame();

// What the loop needs from the window: whether the test still runs (the
// flag that Cancel and a page change clear), the time, and the log.
struct AutoTestHooks {
    std::function<bool()> running;
    std::function<std::tm()> now;
    std::function<void(const std::string& line)> logged;  // newest first in the memo
    std::function<void()> polled;                         // after each 02 01, if set
};

// Polls the card in the field until `running` turns false; each card gives a
// log line and the card-seen action. The pauses let the window work and end
// early once the flag is clear, so the loop stops within one turn. Returns
// the number of cards logged; the final message is always "Command ok.".
int run_auto_test(TmxLink& link, const AutoTestHooks& hooks);

// Reader action: bit 0 beeper, 1 red, 2 green, 3 yellow LED; the time text
// as a decimal number (50 when it is none), low 8 bits sent.
struct ActionFlags {
    bool beeper = true;
    bool red = true;
    bool green = true;
    bool yellow = true;
};
Bytes reader_action_frame(const ActionFlags& flags, std::string_view time_text);
// True ("Command ok.") when a 3-byte reply with STA 0x00 came.
bool reader_action(TmxLink& link, const ActionFlags& flags, std::string_view time_text);

}  // namespace tmx::session
