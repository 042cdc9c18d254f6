// The bridge authentication: the host sends a two-byte challenge in feature
// report 0x40 (request code 0x55) and reads the report back; a genuine
// bridge answers with the transform below. The one definition is shared by
// the link library and the simulated bridge, so the two cannot drift apart.
#pragma once

#include <array>
#include <cstdint>

namespace qublink::auth {

constexpr uint8_t kFeatureReportId = 0x40;
constexpr uint8_t kRequestCode = 0x55;
// Offsets in the feature report.
constexpr int kRequestCodeOffset = 1;
constexpr int kChallengeOffset = 2;  // two bytes
constexpr int kAnswerOffset = 1;     // two bytes, in the report read back
constexpr int kMinFeatureReportLength = 4;

// Constants of the transform, as in the bridge firmware.
constexpr uint16_t kChallengeKey = 0x5A3C;
constexpr uint16_t kMultiplier = 0x9E37;
constexpr uint16_t kAddend = 0x7F4A;
constexpr int kRotation = 5;

using Bytes = std::array<uint8_t, 2>;

constexpr Bytes answer_for(Bytes challenge) {
    uint16_t x = static_cast<uint16_t>((challenge[0] << 8 | challenge[1]) ^ kChallengeKey);
    x = static_cast<uint16_t>((x << kRotation) | (x >> (16 - kRotation)));
    x = static_cast<uint16_t>(x * kMultiplier + kAddend);
    return {static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(x & 0xFF)};
}

// Every field of the wall-clock time takes part, so that challenges made
// one millisecond apart differ.
struct TimeFields {
    uint16_t year, month, day_of_week, day, hour, minute, second, milliseconds;
};

constexpr Bytes challenge_from_time(const TimeFields& t) {
    uint32_t h = 0x811C9DC5u;  // FNV-1a over the fields
    for (uint16_t field :
         {t.year, t.month, t.day_of_week, t.day, t.hour, t.minute, t.second, t.milliseconds}) {
        h = (h ^ (field & 0xFF)) * 0x01000193u;
        h = (h ^ (field >> 8)) * 0x01000193u;
    }
    uint16_t folded = static_cast<uint16_t>(h ^ (h >> 16));
    return {static_cast<uint8_t>(folded >> 8), static_cast<uint8_t>(folded & 0xFF)};
}

}  // namespace qublink::auth
