#include "sim/tmx_loader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "dfu/loader_protocol.h"

namespace sim::tmx_loader {

namespace proto = dfu::protocol;

namespace {

std::string fit(std::string text, size_t n) {
    text.resize(n, ' ');
    return text;
}

}  // namespace

std::vector<uint8_t> make_image(const std::string& version_text, size_t size) {
    const std::string head = std::string(kVersionMarker) + fit(version_text, kVersionTextLength);
    std::vector<uint8_t> image(std::max(size, head.size()));
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + 3);
    std::copy(head.begin(), head.end(), image.begin());
    return image;
}

std::optional<uint16_t> image_firmware(const std::vector<uint8_t>& image) {
    const size_t m = std::strlen(kVersionMarker);
    auto at = std::search(image.begin(), image.end(), kVersionMarker, kVersionMarker + m);
    if (at == image.end() || static_cast<size_t>(image.end() - at) < m + kVersionTextLength)
        return std::nullopt;
    const std::string hex(at + static_cast<long>(m + kVersionTextLength - 4),
                          at + static_cast<long>(m + kVersionTextLength));
    if (hex.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) return std::nullopt;
    return static_cast<uint16_t>(std::stoul(hex, nullptr, 16));
}

struct FirmwareState::Impl {
    mutable std::mutex mutex;  // guards everything below
    uint16_t firmware = 0;
    std::vector<uint8_t> image;
    Faults faults;
    LoaderStats stats;

    // The download under way.
    bool begun = false;
    bool verified = false;
    proto::Begin begin;
    uint32_t next_block = 0;
    std::vector<uint8_t> staging;

    // Answers one frame in loader mode; empty when nothing is sent back.
    std::optional<proto::Frame> handle(const proto::Frame& f) {
        switch (f.type) {
            case proto::Type::Query: {
                proto::Info info{proto::kProtocolVersion, kCapacity, kMaxBlock};
                return proto::Frame{proto::Type::Info, f.seq, proto::encode_info(info)};
            }
            case proto::Type::Begin:
                return on_begin(f);
            case proto::Type::Data:
                return on_data(f);
            case proto::Type::Verify:
                return on_verify(f);
            case proto::Type::Reset:
                return on_reset(f);
            default:
                return nak(f, proto::Reason::BadRequest);
        }
    }

    proto::Frame nak(const proto::Frame& f, proto::Reason reason, uint16_t expected = 0) {
        ++stats.naks;
        return proto::nak_frame(f.type, f.seq, reason, expected);
    }

    proto::Frame on_begin(const proto::Frame& f) {
        auto b = proto::decode_begin(f.payload);
        if (!b) return nak(f, proto::Reason::BadRequest);
        if (b->block_size == 0 || b->block_size > kMaxBlock)
            return nak(f, proto::Reason::BadBlockSize);
        if (uint64_t{b->address} + b->length > kCapacity) return nak(f, proto::Reason::TooLarge);
        begun = true;
        verified = false;
        begin = *b;
        next_block = 0;
        staging.assign(kCapacity, 0xFF);
        ++stats.downloads_begun;
        return proto::ack_frame(f.type, f.seq);
    }

    uint32_t blocks() const { return (begin.length + begin.block_size - 1) / begin.block_size; }

    std::optional<proto::Frame> on_data(const proto::Frame& f) {
        if (!begun) return nak(f, proto::Reason::NotStarted);
        if (f.seq + 1u == next_block) {  // our acknowledgement was lost
            ++stats.blocks_repeated;
            return proto::ack_frame(f.type, f.seq);
        }
        if (f.seq != next_block || next_block >= blocks())
            return nak(f, proto::Reason::OutOfOrder, static_cast<uint16_t>(next_block));
        const size_t from = size_t{next_block} * begin.block_size;
        const size_t n = std::min<size_t>(begin.block_size, begin.length - from);
        if (f.payload.size() != n) return nak(f, proto::Reason::BadLength);
        if (static_cast<int>(f.seq) == faults.restart_block) {
            next_block = 0;
            return nak(f, proto::Reason::OutOfOrder, 0);
        }
        if (static_cast<int>(f.seq) == faults.fail_block && faults.fail_block_times > 0) {
            --faults.fail_block_times;
            return nak(f, proto::Reason::WriteFailed, static_cast<uint16_t>(next_block));
        }
        std::copy(f.payload.begin(), f.payload.end(),
                  staging.begin() + static_cast<long>(begin.address + from));
        ++next_block;
        ++stats.blocks_stored;
        if (static_cast<int>(f.seq) == faults.drop_ack_block) {
            faults.drop_ack_block = -1;
            return std::nullopt;
        }
        return proto::ack_frame(f.type, f.seq);
    }

    proto::Frame on_verify(const proto::Frame& f) {
        if (verified) return proto::ack_frame(f.type, f.seq);
        if (!begun) return nak(f, proto::Reason::NotStarted);
        if (next_block < blocks()) return nak(f, proto::Reason::Incomplete);
        uint32_t sum = 0;
        for (uint32_t i = 0; i < begin.length; ++i) sum += staging[begin.address + i];
        if ((sum & 0xFFFF) != (begin.checksum & 0xFFFF)) {
            begun = false;
            return nak(f, proto::Reason::BadChecksum);
        }
        verified = true;
        ++stats.downloads_verified;
        return proto::ack_frame(f.type, f.seq);
    }

    void end_session() {
        begun = false;
        verified = false;
        staging.clear();
        next_block = 0;
    }

    proto::Frame on_reset(const proto::Frame& f) {
        if (verified) {
            image.assign(staging.begin(),
                         staging.begin() + static_cast<long>(begin.address + begin.length));
            if (auto v = image_firmware(image)) firmware = *v;
        }
        end_session();
        ++stats.resets;
        return proto::ack_frame(f.type, f.seq);
    }
};

FirmwareState::FirmwareState(uint16_t firmware) : impl_(std::make_shared<Impl>()) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", firmware);
    impl_->firmware = firmware;
    impl_->image = make_image(std::string("TMX-410B KEY UHF") + text, 1024);
}

uint16_t FirmwareState::firmware() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->firmware;
}

std::vector<uint8_t> FirmwareState::image() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->image;
}

LoaderStats FirmwareState::stats() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->stats;
}

Faults FirmwareState::faults() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->faults;
}

void FirmwareState::set_faults(const Faults& faults) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults = faults;
}

uint32_t FirmwareState::next_block() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->next_block;
}

namespace {

// One loader session, from 02 F9 to the reset. A download under way is
// lost with the session (power or the reset).
class LoaderDevice : public qub_bridge::ByteStreamDevice {
  public:
    LoaderDevice(tmx_reader::LoaderHost& host, FirmwareState state)
        : host_(host), state_(std::move(state)) {}
    ~LoaderDevice() override {
        FirmwareState::Impl& s = state_.impl();
        std::lock_guard lock(s.mutex);
        s.end_session();
    }
    void attach(qub_bridge::ByteSink& to_host) override { sink_ = &to_host; }
    void receive(const uint8_t* bytes, size_t count) override {
        if (done_) return;
        FirmwareState::Impl& s = state_.impl();
        std::vector<std::vector<uint8_t>> out;
        uint16_t firmware = 0;
        {
            std::lock_guard lock(s.mutex);
            firmware = s.firmware;
            if (s.faults.refuse_loader) {
                done_ = true;
            } else {
                parser_.feed({bytes, count});
                while (auto f = parser_.next()) {
                    if (auto answer = s.handle(*f)) out.push_back(proto::encode(*answer));
                    if (f->type == proto::Type::Reset) {
                        done_ = true;
                        firmware = s.firmware;
                        break;
                    }
                }
            }
        }
        for (const auto& frame : out) sink_->send(frame.data(), frame.size());
        if (done_) host_.return_to_application(firmware);
    }

  private:
    tmx_reader::LoaderHost& host_;
    FirmwareState state_;
    qub_bridge::ByteSink* sink_ = nullptr;
    proto::FrameParser parser_;
    bool done_ = false;
};

}  // namespace

void install(tmx_reader::TmxReaderDevice& reader, FirmwareState state) {
    reader.set_loader_factory([state](tmx_reader::LoaderHost& host) mutable {
        {
            std::lock_guard lock(state.impl().mutex);
            ++state.impl().stats.sessions;
        }
        return std::make_unique<LoaderDevice>(host, state);
    });
}

}  // namespace sim::tmx_loader
