#include "reply_shaping.h"

#include <algorithm>

namespace sim {

std::vector<OutputPiece> shape_reply(const std::string& command, const std::string& reply,
                                     UhfReaderFault fault, const UhfReaderSimOptions& o) {
    const double rate = std::max<uint32_t>(o.baud, 10) / 10.0 / 1000.0;  // 10 bit times a byte
    const int delay = std::max(0, o.reply_delay_ms);
    if (reply.empty()) return {};
    const size_t half = std::max<size_t>(1, reply.size() / 2);
    switch (fault) {
        case UhfReaderFault::None:
            break;
        case UhfReaderFault::Silence:
            return {};
        case UhfReaderFault::Noise:
            return {{o.noise + reply, delay, rate}};
        case UhfReaderFault::SplitShort:
        case UhfReaderFault::SplitLong: {
            const int pause =
                fault == UhfReaderFault::SplitShort ? o.short_split_ms : o.long_split_ms;
            return {{reply.substr(0, half), delay, rate}, {reply.substr(half), pause, rate}};
        }
        case UhfReaderFault::SlowLine:
            return {{reply, delay, rate / std::max(1, o.slow_factor)}};
        case UhfReaderFault::VersionWithoutV:
            if (!command.empty() && (command[0] == 'V' || command[0] == 'v') && reply.size() > 1)
                return {{reply.substr(0, 1) + "?" + reply.substr(1), delay, rate}};
            break;
        case UhfReaderFault::Vanish: {
            OutputPiece piece{reply.substr(0, half), delay, rate};
            piece.vanish_after = true;
            return {piece};
        }
        case UhfReaderFault::Flood: {
            OutputPiece endless{kFloodPattern, 0, rate};
            endless.endless = true;
            return {{"\n", delay, rate}, endless};
        }
    }
    return {{reply, delay, rate}};
}

}  // namespace sim
