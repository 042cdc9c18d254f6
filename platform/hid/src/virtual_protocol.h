// Wire format and registration files of virtual HID devices, shared by the
// client backend and the server (documented in platform/hid_virtual.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/hid_virtual.h"

namespace platform::hid::wire {

constexpr uint8_t kHello = 'H';
constexpr uint8_t kOutputReport = 'O';
constexpr uint8_t kInputReport = 'I';
constexpr uint8_t kSetFeature = 'S';
constexpr uint8_t kSetFeatureAck = 'A';
constexpr uint8_t kGetFeature = 'G';
constexpr uint8_t kFeatureReport = 'F';
constexpr uint8_t kBusy = 'B';     // instead of the hello: another program holds the device
constexpr size_t kHelloSize = 16;  // before the report descriptor, if any

struct Message {
    uint8_t type = 0;
    std::vector<uint8_t> payload;
};

// One message as it goes on the wire; empty when the payload is too long.
std::vector<uint8_t> encode_message(uint8_t type, const uint8_t* payload, size_t length);
// Takes the first whole message off the front of `inbox`, the bytes received
// so far; false while it is incomplete.
bool take_message(std::vector<uint8_t>& inbox, Message& out);

// Sends one whole message (blocking). False when the peer is gone.
bool send_message(int fd, uint8_t type, const uint8_t* payload, size_t length);
// Reads one whole message (blocking). False on end of stream or error.
bool read_message(int fd, Message& out);
// Reads one whole message from a non-blocking socket, giving up at
// `deadline_ms` (platform::monotonic_ms()) however slowly the bytes come.
enum class ReadResult { kMessage, kClosed, kTimedOut };
ReadResult read_message_until(int fd, Message& out, int64_t deadline_ms);

std::vector<uint8_t> encode_hello(const VirtualDeviceConfig& config);
bool decode_hello(const std::vector<uint8_t>& payload, VirtualDeviceConfig& out);

// Registration file "<name>.hid".
std::string format_registration(const VirtualDeviceConfig& config, long pid);
struct Registration {
    VirtualDeviceConfig config;
    long pid = 0;
};
std::optional<Registration> parse_registration(const std::string& text);

bool is_valid_name(const std::string& name);
// Orders names with runs of digits compared as numbers ("sim2" < "sim10").
bool natural_less(const std::string& a, const std::string& b);

}  // namespace platform::hid::wire
