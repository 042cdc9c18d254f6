// The block protocol between the download library and the reader's loader
// (dfu/README.md). Both ends use this codec: the library on the host, the
// simulated loader behind the simulated bridge.
//
// Frame, in either direction, carried in the bridge's byte stream:
//   0xA5, type, seq (u16 LE), n, payload[n], CRC-16 (u16 LE) of type..payload
// A frame fits one HID report, so a block is one output report and its
// acknowledgement one input report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace dfu::protocol {

constexpr uint8_t kFrameStart = 0xA5;
constexpr size_t kFrameOverhead = 7;  // start, type, seq, n, CRC
constexpr size_t kMaxPayload = 255;

enum class Type : uint8_t {
    // host -> loader
    Query = 0x01,   // who are you; answered by Info
    Begin = 0x02,   // address, length, checksum, block size; erases the staging area
    Data = 0x03,    // seq = block number, payload = block bytes
    Verify = 0x04,  // check length and checksum; the image becomes the one to start
    Reset = 0x05,   // leave the loader for the application
    // loader -> host
    Info = 0x41,  // magic, protocol version, capacity, largest block
    Ack = 0x06,   // payload: the request type
    Nak = 0x15,   // payload: the request type, reason, expected block (u16 LE)
};

enum class Reason : uint8_t {
    TooLarge = 1,      // address + length beyond the loader's capacity
    BadBlockSize = 2,  // block size 0 or above the largest block
    NotStarted = 3,    // Data or Verify without a Begin
    OutOfOrder = 4,    // not the expected block (nor a repeat of the last one)
    BadLength = 5,     // block of the wrong size
    WriteFailed = 6,   // the block could not be stored; send it again
    Incomplete = 7,    // Verify before every block arrived
    BadChecksum = 8,   // the image's 16-bit sum differs from the checksum
    BadRequest = 9,    // unknown type or malformed payload
};

constexpr uint8_t kInfoMagic[4] = {'T', 'X', 'L', 'D'};
constexpr uint8_t kProtocolVersion = 1;

struct Frame {
    Type type = Type::Query;
    uint16_t seq = 0;
    std::vector<uint8_t> payload;
};

uint16_t crc16(std::span<const uint8_t> bytes);  // CRC-16/CCITT, initial 0xFFFF
std::vector<uint8_t> encode(const Frame& frame);

// Collects frames from a byte stream that may split or join them and may
// hold other bytes: bytes before a start byte are skipped, a frame whose
// CRC fails is dropped one byte at a time, and a false start whose length
// reaches past the bytes so far gives way to a good frame behind it.
class FrameParser {
  public:
    void feed(std::span<const uint8_t> bytes);
    std::optional<Frame> next();  // the oldest complete frame
    void reset();
    uint64_t rejected() const { return rejected_; }  // false starts and bad CRCs

  private:
    void scan();
    std::optional<Frame> frame_at(size_t at, size_t& total) const;
    bool complete_at(size_t at) const;
    size_t next_start(size_t from) const;
    std::vector<uint8_t> buffer_;
    std::vector<Frame> ready_;
    size_t ready_head_ = 0;
    uint64_t rejected_ = 0;
};

// Payloads.
struct Info {
    uint8_t version = kProtocolVersion;
    uint32_t capacity = 0;
    uint8_t max_block = 0;
};
std::vector<uint8_t> encode_info(const Info& info);
std::optional<Info> decode_info(std::span<const uint8_t> payload);

struct Begin {
    uint32_t address = 0;
    uint32_t length = 0;
    uint32_t checksum = 0;
    uint8_t block_size = 0;
};
std::vector<uint8_t> encode_begin(const Begin& begin);
std::optional<Begin> decode_begin(std::span<const uint8_t> payload);

struct Answer {
    bool ack = false;
    Type request = Type::Query;
    Reason reason = Reason::BadRequest;
    uint16_t expected_block = 0;
};
Frame ack_frame(Type request, uint16_t seq);
Frame nak_frame(Type request, uint16_t seq, Reason reason, uint16_t expected_block = 0);
// Ack or Nak of a request; empty for any other frame or a short payload.
std::optional<Answer> decode_answer(const Frame& frame);

}  // namespace dfu::protocol
