// One open bridge with the loader behind it: frames out in output reports,
// frames back from input reports, request and answer with retries.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "dfu/loader_protocol.h"
#include "platform/hid.h"

namespace dfu {

struct LinkTiming {
    int answer_timeout_ms = 200;  // per try, for every request
    int tries = 4;                // sends of one request before giving up
    int probe_tries = 10;         // Query sends while looking for the loader
    int write_timeout_ms = 1000;  // for the bridge to take one report
};

enum class LinkError { None, BridgeGone, NoAnswer, TooLong };

class LoaderLink {
  public:
    // The first bridge with these identifiers and the bridge's usage; null
    // when there is none or it does not open.
    static std::optional<LoaderLink> open(uint16_t vendor_id, uint16_t product_id);

    // Largest payload one report carries as a frame.
    size_t max_frame_payload() const;

    // Sends `request` and waits for the frame `accept` takes (answers that
    // do not match, such as a late answer to an earlier send, are passed
    // over). Sends again after each answer time-out, `tries` times.
    using Accept = std::function<bool(const protocol::Frame&)>;
    std::optional<protocol::Frame> request(const protocol::Frame& request, int tries,
                                           const Accept& accept);

    LinkError error() const { return error_; }
    const LinkTiming& timing() const { return timing_; }

  private:
    LoaderLink() = default;
    bool send(const protocol::Frame& frame);
    // The next frame from the loader within the deadline; empty on time-out
    // or when the bridge went away (error_ says which).
    std::optional<protocol::Frame> receive_until(int64_t deadline_ms);

    platform::hid::DevicePtr device_;
    platform::hid::Capabilities caps_{};
    protocol::FrameParser parser_;
    LinkTiming timing_;
    LinkError error_ = LinkError::None;
};

}  // namespace dfu
