// The three download calls over one LoaderLink, one call at a time.
#include "dfu/dfu.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "dfu/loader_protocol.h"
#include "loader_link.h"
#include "platform/system.h"

namespace {

using dfu::LinkError;
using dfu::LoaderLink;
namespace proto = dfu::protocol;

// How long DFU_Reset_To_ISP looks for the bridge and the loader behind it:
// the reader restarts between its application and its loader.
constexpr int64_t kFindLoaderMs = 2500;
constexpr uint32_t kReopenPauseMs = 100;
// Bounds of one download attempt, so that a loader which keeps sending the
// host back (or answers ever more slowly) cannot hold it: each block is
// asked for at most this many times, and the whole attempt ends at its
// deadline. A good image of 1134 blocks takes about 1.2 s.
constexpr int kMaxRequestsOfABlock = 4;
constexpr int64_t kAttemptDeadlineMs = 60000;

std::atomic<bool> g_cancel{false};  // lock-free, set from signal handlers

struct State {
    std::mutex call;  // one call at a time
    std::optional<LoaderLink> link;
    proto::Info info;
    uint16_t next_seq = 0;  // sequence numbers of the control requests
    uint32_t last_error = DFU_ERROR_NONE;
    std::string detail;  // DFU_Last_Error_Text
};

void fail(State& s, uint32_t code, std::string detail) {
    s.last_error = code;
    s.detail = std::move(detail);
}

// Numbers in words without std::to_string, whose libstdc++ helpers would
// leave the library as exported symbols.
std::string number(uint32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(n));
    return text;
}

std::string block_name(uint32_t block, uint32_t blocks) {
    return "block " + number(block) + " of " + number(blocks);
}

State& state() {
    static State s;
    return s;
}

uint32_t link_error(const LoaderLink& link) {
    switch (link.error()) {
        case LinkError::BridgeGone:
            return DFU_ERROR_BRIDGE_GONE;
        case LinkError::TooLong:
            return DFU_ERROR_BAD_ARGUMENT;
        default:
            return DFU_ERROR_NO_ANSWER;
    }
}

// A control request and its own answer (same type and sequence number).
std::optional<proto::Answer> control(State& s, proto::Type type, std::vector<uint8_t> payload,
                                     int tries) {
    const proto::Frame frame{type, s.next_seq++, std::move(payload)};
    auto reply = s.link->request(frame, tries, [&](const proto::Frame& f) {
        auto a = proto::decode_answer(f);
        return a && a->request == type && f.seq == frame.seq;
    });
    if (!reply) return std::nullopt;
    return proto::decode_answer(*reply);
}

bool find_loader(State& s, uint16_t vendor_id, uint16_t product_id) {
    const int64_t deadline = platform::monotonic_ms() + kFindLoaderMs;
    while (true) {
        if (!s.link) s.link = LoaderLink::open(vendor_id, product_id);
        if (s.link) {
            const proto::Frame query{proto::Type::Query, s.next_seq++, {}};
            auto reply = s.link->request(query, 1, [&](const proto::Frame& f) {
                return f.type == proto::Type::Info && f.seq == query.seq;
            });
            if (reply) {
                if (auto info = proto::decode_info(reply->payload);
                    info && info->version == proto::kProtocolVersion && info->max_block > 0) {
                    s.info = *info;
                    return true;
                }
            }
            // The bridge of the application goes away when the reader
            // restarts into its loader; open it afresh.
            if (s.link->error() == LinkError::BridgeGone) s.link.reset();
        }
        if (platform::monotonic_ms() >= deadline) break;
        platform::sleep_ms(kReopenPauseMs);
    }
    if (s.link)
        fail(s, DFU_ERROR_NO_LOADER,
             "the loader was not reached: the bridge is there, no loader answers");
    else
        fail(s, DFU_ERROR_NO_BRIDGE,
             "the loader was not reached: no bridge with these identifiers");
    s.link.reset();
    return false;
}

// Sends the blocks in order; a Nak moves to the block the loader expects.
// Bounded per block and by the attempt's deadline.
bool send_blocks(State& s, const unsigned char* image, uint32_t length, size_t block_size,
                 int64_t deadline) {
    const uint32_t blocks = static_cast<uint32_t>((length + block_size - 1) / block_size);
    const int tries = s.link->timing().tries;
    std::vector<uint8_t> requests(blocks, 0);
    uint32_t block = 0;
    while (block < blocks) {
        // A block boundary: where a cancel or the deadline ends the attempt.
        if (g_cancel.load()) {
            fail(s, DFU_ERROR_CANCELLED,
                 "cancelled before " + block_name(block, blocks) + "; the reader is in its loader");
            return false;
        }
        if (platform::monotonic_ms() >= deadline) {
            fail(s, DFU_ERROR_TIMED_OUT,
                 "the attempt ran out of time at " + block_name(block, blocks));
            return false;
        }
        if (requests[block] >= kMaxRequestsOfABlock) {
            fail(s,
                 DFU_ERROR_REFUSED_BASE + static_cast<uint32_t>(dfu::protocol::Reason::OutOfOrder),
                 block_name(block, blocks) + " asked for " + number(kMaxRequestsOfABlock) +
                     " times: the loader keeps sending the download back");
            return false;
        }
        ++requests[block];
        const size_t from = static_cast<size_t>(block) * block_size;
        const size_t n = std::min<size_t>(block_size, length - from);
        const proto::Frame frame{proto::Type::Data, static_cast<uint16_t>(block),
                                 std::vector<uint8_t>(image + from, image + from + n)};
        auto reply = s.link->request(frame, tries, [&](const proto::Frame& f) {
            auto a = proto::decode_answer(f);
            return a && a->request == proto::Type::Data && f.seq == frame.seq;
        });
        if (!reply) {
            const uint32_t code = link_error(*s.link);
            fail(s, code,
                 std::string(code == DFU_ERROR_BRIDGE_GONE ? "the bridge went away at "
                                                           : "no answer to ") +
                     block_name(block, blocks));
            return false;
        }
        const proto::Answer a = *proto::decode_answer(*reply);
        if (a.ack) {
            ++block;
            continue;
        }
        const uint32_t refused = DFU_ERROR_REFUSED_BASE + static_cast<uint32_t>(a.reason);
        const std::string why = block_name(block, blocks) + " refused: " + DFU_Error_Text(refused);
        if (a.reason == proto::Reason::OutOfOrder) {
            if (requests[block] >= kMaxRequestsOfABlock) {
                fail(s, refused,
                     block_name(block, blocks) + " asked for " + number(kMaxRequestsOfABlock) +
                         " times: the loader keeps sending the download back");
                return false;
            }
            // Back to the block the loader expects; one it cannot expect yet
            // gets the same block again.
            if (a.expected_block < blocks && a.expected_block <= block) block = a.expected_block;
        } else if (a.reason == proto::Reason::WriteFailed) {
            if (requests[block] >= tries) {
                fail(s, refused,
                     block_name(block, blocks) + " refused " + number(requests[block]) +
                         " times: " + DFU_Error_Text(refused));
                return false;
            }
        } else {
            fail(s, refused, why);
            return false;
        }
    }
    return true;
}

bool download(State& s, const unsigned char* image, uint32_t address, uint32_t length,
              uint32_t checksum) {
    if (!s.link) {
        fail(s, DFU_ERROR_NOT_IN_LOADER, "the reader is not in its loader");
        return false;
    }
    const int64_t deadline = platform::monotonic_ms() + kAttemptDeadlineMs;
    const size_t block_size = std::min<size_t>(s.link->max_frame_payload(), s.info.max_block);
    if ((length > 0 && image == nullptr) || block_size == 0) {
        fail(s, DFU_ERROR_BAD_ARGUMENT, DFU_Error_Text(DFU_ERROR_BAD_ARGUMENT));
        return false;
    }
    if (g_cancel.load()) {
        fail(s, DFU_ERROR_CANCELLED, "cancelled before the download began");
        return false;
    }
    const int tries = s.link->timing().tries;
    const proto::Begin begin{address, length, checksum & 0xFFFF, static_cast<uint8_t>(block_size)};
    auto answered = [&](const std::optional<proto::Answer>& answer, const char* what) {
        if (!answer) {
            fail(s, link_error(*s.link), std::string("no answer to the ") + what);
            return false;
        }
        if (!answer->ack) {
            const uint32_t code = DFU_ERROR_REFUSED_BASE + static_cast<uint32_t>(answer->reason);
            fail(s, code, std::string("the ") + what + " was refused: " + DFU_Error_Text(code));
            return false;
        }
        return true;
    };
    if (!answered(control(s, proto::Type::Begin, proto::encode_begin(begin), tries), "begin"))
        return false;
    if (!send_blocks(s, image, length, block_size, deadline)) return false;
    return answered(control(s, proto::Type::Verify, {}, tries), "verify");
}

}  // namespace

extern "C" {

DFU_API int DFU_Reset_To_ISP(uint32_t vendor_id, uint32_t product_id) {
    State& s = state();
    std::lock_guard lock(s.call);
    fail(s, DFU_ERROR_NONE, {});
    s.link.reset();
    if (vendor_id > 0xFFFF || product_id > 0xFFFF) {
        fail(s, DFU_ERROR_NO_BRIDGE,
             "the loader was not reached: no bridge with these identifiers");
        return 0;
    }
    return find_loader(s, static_cast<uint16_t>(vendor_id), static_cast<uint16_t>(product_id)) ? 1
                                                                                               : 0;
}

DFU_API int DFU_Download(const unsigned char* image, uint32_t address, uint32_t length,
                         uint32_t checksum) {
    State& s = state();
    std::lock_guard lock(s.call);
    fail(s, DFU_ERROR_NONE, {});
    return download(s, image, address, length, checksum) ? 1 : 0;
}

DFU_API void DFU_Reset_To_AP(void) {
    State& s = state();
    std::lock_guard lock(s.call);
    fail(s, DFU_ERROR_NONE, {});
    if (!s.link) {
        fail(s, DFU_ERROR_NOT_IN_LOADER, "the reader is not in its loader");
        return;
    }
    if (!control(s, proto::Type::Reset, {}, s.link->timing().tries))
        fail(s, link_error(*s.link), "no answer to the reset");
    s.link.reset();
}

DFU_API int DFU_Loader_Present(uint32_t vendor_id, uint32_t product_id) {
    State& s = state();
    std::lock_guard lock(s.call);
    if (s.link) return 1;  // found by DFU_Reset_To_ISP and still held
    if (vendor_id > 0xFFFF || product_id > 0xFFFF) return 0;
    auto link =
        LoaderLink::open(static_cast<uint16_t>(vendor_id), static_cast<uint16_t>(product_id));
    if (!link) return 0;
    const proto::Frame query{proto::Type::Query, s.next_seq++, {}};
    auto reply = link->request(query, 1, [&](const proto::Frame& f) {
        return f.type == proto::Type::Info && f.seq == query.seq;
    });
    if (!reply) return 0;
    auto info = proto::decode_info(reply->payload);
    return info && info->version == proto::kProtocolVersion ? 1 : 0;
}

DFU_API void DFU_Cancel(void) {
    g_cancel.store(true);
}

DFU_API void DFU_Clear_Cancel(void) {
    g_cancel.store(false);
}

DFU_API const char* DFU_Last_Error_Text(void) {
    State& s = state();
    std::lock_guard lock(s.call);
    return s.detail.c_str();
}

DFU_API uint32_t DFU_Last_Error(void) {
    State& s = state();
    std::lock_guard lock(s.call);
    return s.last_error;
}

DFU_API const char* DFU_Error_Text(uint32_t code) {
    switch (code) {
        case DFU_ERROR_NONE:
            return "no error";
        case DFU_ERROR_NO_BRIDGE:
            return "no bridge with these identifiers";
        case DFU_ERROR_NO_LOADER:
            return "the loader does not answer";
        case DFU_ERROR_NOT_IN_LOADER:
            return "the reader is not in its loader";
        case DFU_ERROR_BRIDGE_GONE:
            return "the bridge went away";
        case DFU_ERROR_NO_ANSWER:
            return "the loader stopped answering";
        case DFU_ERROR_BAD_ARGUMENT:
            return "bad argument";
        case DFU_ERROR_TIMED_OUT:
            return "the download ran out of time";
        case DFU_ERROR_CANCELLED:
            return "the download was cancelled";
        default:
            break;
    }
    switch (code - DFU_ERROR_REFUSED_BASE) {
        case static_cast<uint32_t>(proto::Reason::TooLarge):
            return "image too large for the loader";
        case static_cast<uint32_t>(proto::Reason::BadBlockSize):
            return "block size refused";
        case static_cast<uint32_t>(proto::Reason::NotStarted):
            return "no download started";
        case static_cast<uint32_t>(proto::Reason::OutOfOrder):
            return "block out of order";
        case static_cast<uint32_t>(proto::Reason::BadLength):
            return "block of the wrong size";
        case static_cast<uint32_t>(proto::Reason::WriteFailed):
            return "the loader could not store a block";
        case static_cast<uint32_t>(proto::Reason::Incomplete):
            return "image incomplete";
        case static_cast<uint32_t>(proto::Reason::BadChecksum):
            return "checksum mismatch";
        case static_cast<uint32_t>(proto::Reason::BadRequest):
            return "request refused";
        default:
            return "unknown error";
    }
}

}  // extern "C"
