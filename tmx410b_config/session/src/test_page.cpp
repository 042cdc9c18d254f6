#include "tmx/session/test_page.h"

#include <algorithm>
#include <cstdio>

#include "tmx_files/text_numbers.h"

namespace tmx::session {

namespace {

// A pause of the loop that ends early when the test was stopped.
bool pause_while_running(TmxLink& link, const AutoTestHooks& hooks, uint32_t ms) {
    constexpr uint32_t kSliceMs = 50;
    for (uint32_t done = 0; done < ms; done += kSliceMs) {
        if (!hooks.running()) return false;
        link.host().pause_ms(std::min(kSliceMs, ms - done));
        link.host().pump();
    }
    return hooks.running();
}

}  // namespace

std::string auto_test_log_line(const std::tm& when, const ReceiveBuffer& reply) {
    char head[32];
    std::snprintf(head, sizeof head, "%02d/%02d %02d:%02d:%02d ", when.tm_mon + 1, when.tm_mday,
                  when.tm_hour, when.tm_min, when.tm_sec);
    std::string line = std::string(head) + "  UID=";
    for (size_t i = 9; i >= 1; --i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", reply.data(i));
        line += hex;
    }
    return line;
}

Bytes card_seen_action_frame() {
    return frame(ins::kReaderAction, {0x05, 0x32});
}

int run_auto_test(TmxLink& link, const AutoTestHooks& hooks) {
    int cards = 0;
    while (hooks.running()) {
        const bool card = link.exchange(frame(ins::kReadCard), kReadCardReplyLength) &&
                          link.reply().good(kReadCardReplyLength);
        if (hooks.polled) hooks.polled();
        if (card) {
            const std::string line = auto_test_log_line(hooks.now(), link.reply());
            ++cards;
            if (hooks.logged) hooks.logged(line);
            link.exchange(card_seen_action_frame(), kPlainReplyLength);
            if (!pause_while_running(link, hooks, kAfterCardPauseMs)) break;
        }
        if (!pause_while_running(link, hooks, kPollPauseMs)) break;
    }
    return cards;
}

Bytes reader_action_frame(const ActionFlags& flags, std::string_view time_text) {
    const uint8_t bits = static_cast<uint8_t>((flags.beeper ? 1 : 0) | (flags.red ? 2 : 0) |
                                              (flags.green ? 4 : 0) | (flags.yellow ? 8 : 0));
    const int time = files::parse_decimal_or(time_text, kDefaultActionTime);
    return frame(ins::kReaderAction, {bits, static_cast<uint8_t>(time & 0xFF)});
}

bool reader_action(TmxLink& link, const ActionFlags& flags, std::string_view time_text) {
    return link.exchange(reader_action_frame(flags, time_text), kPlainReplyLength) &&
           link.reply().good(kPlainReplyLength);
}

}  // namespace tmx::session
