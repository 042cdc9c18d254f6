// Intervals and flags fixed for the whole library.
#pragma once

#include <cstdint>

namespace qublink {

constexpr int kReaderPollMs = 16;  // one slice of the reader's wait for an input report
constexpr int kWritePollMs = 16;   // one slice of a report write's wait, between stop checks
// How long a report once issued may take to reach the bridge. On Windows the
// write is an overlapped transfer that a shorter wait would cancel midway,
// and a cancelled report is sent again.
constexpr int kReportTransferMs = 1000;
constexpr int kReadIdleWaitMs = 30;  // ReadData's wait when the ring is empty
constexpr int kWriteGatePollMs = 4;  // WriteData's wait while input is still arriving
constexpr uint32_t kDefaultTimeoutMs = 200;
constexpr int kSessionSlots = 128;
constexpr uint16_t kBridgeUsagePage = 0x000C;
constexpr uint16_t kBridgeUsage = 0x0001;

// Older systems' HID drivers lose input when a report is written while
// input reports keep arriving; on those WriteData holds each report back
// until the input has been quiet for one reader slice. Every system this
// library runs on is newer, so the gate stays open.
constexpr bool kInputSafeWhileWriting = true;

}  // namespace qublink
