#include "sim/tmx_loader.h"

#include <algorithm>
#include <cstring>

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

std::string image_version(const std::vector<uint8_t>& image) {
    const size_t m = std::strlen(kVersionMarker);
    auto at = std::search(image.begin(), image.end(), kVersionMarker, kVersionMarker + m);
    if (at == image.end() || static_cast<size_t>(image.end() - at) < m + kVersionTextLength)
        return {};
    return std::string(at + static_cast<long>(m),
                       at + static_cast<long>(m + kVersionTextLength));
}

struct FirmwareState::Impl {
    mutable std::mutex mutex;  // guards everything below
    std::string version_text;
    std::vector<uint8_t> image;
    Mode mode = Mode::Application;
    bool armed = false;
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

    proto::Frame on_reset(const proto::Frame& f) {
        if (verified) {
            image.assign(staging.begin(),
                         staging.begin() + static_cast<long>(begin.address + begin.length));
            if (std::string v = image_version(image); !v.empty()) version_text = v;
        }
        begun = false;
        verified = false;
        staging.clear();
        mode = Mode::Application;
        armed = false;
        ++stats.resets;
        return proto::ack_frame(f.type, f.seq);
    }
};

FirmwareState::FirmwareState(std::string version_text) : impl_(std::make_shared<Impl>()) {
    impl_->version_text = fit(std::move(version_text), kVersionTextLength);
    impl_->image = make_image(impl_->version_text, 1024);
}

std::string FirmwareState::version_text() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->version_text;
}

std::vector<uint8_t> FirmwareState::image() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->image;
}

Mode FirmwareState::mode() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->mode;
}

bool FirmwareState::armed() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->armed;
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

void FirmwareState::arm_loader() {
    std::lock_guard lock(impl_->mutex);
    if (impl_->mode == Mode::Application) impl_->armed = true;
}

void FirmwareState::power_cycle() {
    std::lock_guard lock(impl_->mutex);
    impl_->mode = Mode::Application;
    impl_->armed = false;
    impl_->begun = false;
    impl_->verified = false;
    impl_->staging.clear();
}

struct ReaderDevice::Impl {
    FirmwareState state;
    std::unique_ptr<qub_bridge::ByteStreamDevice> application;
    qub_bridge::ByteSink* sink = nullptr;
    proto::FrameParser parser;  // host frames towards the loader
};

ReaderDevice::ReaderDevice(FirmwareState state,
                           std::unique_ptr<qub_bridge::ByteStreamDevice> application)
    : impl_(std::make_unique<Impl>(Impl{std::move(state), std::move(application), nullptr, {}})) {}

ReaderDevice::~ReaderDevice() = default;

void ReaderDevice::attach(qub_bridge::ByteSink& to_host) {
    impl_->sink = &to_host;
    if (impl_->application) impl_->application->attach(to_host);
}

void ReaderDevice::receive(const uint8_t* bytes, size_t count) {
    FirmwareState::Impl& s = impl_->state.impl();
    std::vector<std::vector<uint8_t>> out;
    bool to_application = false;
    {
        std::lock_guard lock(s.mutex);
        if (s.mode == Mode::Application) {
            to_application = true;
            if (s.armed) {
                impl_->parser.feed({bytes, count});
            } else {
                impl_->parser.reset();
            }
            while (auto f = impl_->parser.next()) {
                if (f->type != proto::Type::Query || s.faults.refuse_loader) continue;
                s.mode = Mode::Loader;
                s.armed = false;
                ++s.stats.loader_entries;
                to_application = false;
                if (auto answer = s.handle(*f)) out.push_back(proto::encode(*answer));
                break;
            }
        } else {
            impl_->parser.feed({bytes, count});
            while (auto f = impl_->parser.next()) {
                if (auto answer = s.handle(*f)) out.push_back(proto::encode(*answer));
                if (s.mode == Mode::Application) {
                    impl_->parser.reset();
                    break;
                }
            }
        }
    }
    for (const auto& frame : out) impl_->sink->send(frame.data(), frame.size());
    if (to_application && impl_->application) impl_->application->receive(bytes, count);
}

void MiniApplication::receive(const uint8_t* bytes, size_t count) {
    if (count < 2 || bytes[0] != 0x02 || !sink_) return;
    const uint8_t ins = bytes[1];
    std::vector<uint8_t> reply{0x02, ins, 0x00};
    std::string text;
    switch (ins) {
        case 0xA1:
            text = state_.version_text();
            break;
        case 0xA4:
            text = "SIM-0001LOADER01";
            break;
        case 0xF9:
            state_.arm_loader();
            break;
        default:
            reply[2] = 0x10;
            break;
    }
    reply.insert(reply.end(), text.begin(), text.end());
    sink_->send(reply.data(), reply.size());
}

}  // namespace sim::tmx_loader
