#include "dfu/loader_protocol.h"

#include <algorithm>

namespace dfu::protocol {

namespace {

void put_u16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint16_t get_u16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

uint32_t get_u32(std::span<const uint8_t> b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

constexpr size_t kHeaderBytes = 5;  // start, type, seq, n

}  // namespace

uint16_t crc16(std::span<const uint8_t> bytes) {
    uint16_t crc = 0xFFFF;
    for (uint8_t b : bytes) {
        crc ^= static_cast<uint16_t>(b << 8);
        for (int i = 0; i < 8; ++i)
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

std::vector<uint8_t> encode(const Frame& frame) {
    const size_t n = std::min(frame.payload.size(), kMaxPayload);
    std::vector<uint8_t> out;
    out.reserve(kFrameOverhead + n);
    out.push_back(kFrameStart);
    out.push_back(static_cast<uint8_t>(frame.type));
    put_u16(out, frame.seq);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), frame.payload.begin(), frame.payload.begin() + static_cast<long>(n));
    put_u16(out, crc16(std::span(out).subspan(1)));
    return out;
}

void FrameParser::feed(std::span<const uint8_t> bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    scan();
}

// A complete frame with a good CRC at `at`, or empty.
std::optional<Frame> FrameParser::frame_at(size_t at, size_t& total) const {
    if (buffer_.size() - at < kHeaderBytes) return std::nullopt;
    const size_t n = buffer_[at + 4];
    total = kFrameOverhead + n;
    if (buffer_.size() - at < total) return std::nullopt;
    const std::span<const uint8_t> body(buffer_.data() + at + 1, kHeaderBytes - 1 + n);
    if (crc16(body) != get_u16(buffer_, at + kHeaderBytes + n)) return std::nullopt;
    Frame f;
    f.type = static_cast<Type>(buffer_[at + 1]);
    f.seq = get_u16(buffer_, at + 2);
    f.payload.assign(buffer_.begin() + static_cast<long>(at + kHeaderBytes),
                     buffer_.begin() + static_cast<long>(at + kHeaderBytes + n));
    return f;
}

bool FrameParser::complete_at(size_t at) const {
    return buffer_.size() - at >= kHeaderBytes &&
           buffer_.size() - at >= kFrameOverhead + buffer_[at + 4];
}

size_t FrameParser::next_start(size_t from) const {
    auto it = std::find(buffer_.begin() + static_cast<long>(from), buffer_.end(), kFrameStart);
    return static_cast<size_t>(it - buffer_.begin());
}

void FrameParser::scan() {
    size_t at = next_start(0);
    while (at < buffer_.size()) {
        size_t total = 0;
        if (auto f = frame_at(at, total)) {
            ready_.push_back(std::move(*f));
            at = next_start(at + total);
            continue;
        }
        if (complete_at(at)) {  // bad CRC: a false start
            ++rejected_;
            at = next_start(at + 1);
            continue;
        }
        // Not complete yet. A false start whose length byte reaches past
        // the end must not hold up a good frame behind it.
        size_t later = next_start(at + 1);
        while (later < buffer_.size() && !frame_at(later, total)) later = next_start(later + 1);
        if (later >= buffer_.size()) break;
        ++rejected_;
        at = later;
    }
    buffer_.erase(buffer_.begin(),
                  buffer_.begin() + static_cast<long>(std::min(at, buffer_.size())));
}

std::optional<Frame> FrameParser::next() {
    if (ready_head_ == ready_.size()) {
        ready_.clear();
        ready_head_ = 0;
        return std::nullopt;
    }
    return std::move(ready_[ready_head_++]);
}

void FrameParser::reset() {
    buffer_.clear();
    ready_.clear();
    ready_head_ = 0;
}

std::vector<uint8_t> encode_info(const Info& info) {
    std::vector<uint8_t> out(std::begin(kInfoMagic), std::end(kInfoMagic));
    out.push_back(info.version);
    put_u32(out, info.capacity);
    out.push_back(info.max_block);
    return out;
}

std::optional<Info> decode_info(std::span<const uint8_t> payload) {
    if (payload.size() != 10 ||
        !std::equal(std::begin(kInfoMagic), std::end(kInfoMagic), payload.begin()))
        return std::nullopt;
    return Info{payload[4], get_u32(payload, 5), payload[9]};
}

std::vector<uint8_t> encode_begin(const Begin& begin) {
    std::vector<uint8_t> out;
    put_u32(out, begin.address);
    put_u32(out, begin.length);
    put_u32(out, begin.checksum);
    out.push_back(begin.block_size);
    return out;
}

std::optional<Begin> decode_begin(std::span<const uint8_t> payload) {
    if (payload.size() != 13) return std::nullopt;
    return Begin{get_u32(payload, 0), get_u32(payload, 4), get_u32(payload, 8), payload[12]};
}

Frame ack_frame(Type request, uint16_t seq) {
    return Frame{Type::Ack, seq, {static_cast<uint8_t>(request)}};
}

Frame nak_frame(Type request, uint16_t seq, Reason reason, uint16_t expected_block) {
    Frame f{Type::Nak, seq, {static_cast<uint8_t>(request), static_cast<uint8_t>(reason)}};
    put_u16(f.payload, expected_block);
    return f;
}

std::optional<Answer> decode_answer(const Frame& frame) {
    if (frame.type == Type::Ack && frame.payload.size() == 1)
        return Answer{true, static_cast<Type>(frame.payload[0]), Reason::BadRequest, 0};
    if (frame.type == Type::Nak && frame.payload.size() == 4)
        return Answer{false, static_cast<Type>(frame.payload[0]),
                      static_cast<Reason>(frame.payload[1]), get_u16(frame.payload, 2)};
    return std::nullopt;
}

}  // namespace dfu::protocol
