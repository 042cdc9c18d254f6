#include "tmx_reader/tmx_reader_device.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "frame_assembler.h"
#include "tmx/frame/factory_settings.h"

namespace tmx_reader {

namespace {

constexpr uint8_t kStx = 0x02;
constexpr uint8_t kOk = 0x00;
constexpr uint8_t kFailed = 0x10;
constexpr size_t kFrameLog = 10000;
constexpr int kMaxPowerIndex = 27;
constexpr int kBands = 5;

const struct {
    Fault fault;
    const char* name;
} kFaultNames[] = {
    {Fault::None, "none"},          {Fault::NoiseBeforeStx, "noise"}, {Fault::Silence, "silence"},
    {Fault::OtherIns, "other-ins"}, {Fault::StaFailed, "sta-failed"}, {Fault::ShortReply, "short"},
    {Fault::SplitReply, "split"},   {Fault::GarbledData, "garbled"},
};

std::string hex_of(const std::vector<uint8_t>& bytes) {
    std::string out;
    char buf[4];
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        out += buf;
    }
    return out;
}

int hex_value(const std::string& text) {
    if (text.empty() || text.size() > 4) return -1;
    int v = 0;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return -1;
        v = v * 16 + (std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
    }
    return v;
}

bool parse_decimal(const std::string& text, int low, int high, int& out) {
    if (text.empty() || text.size() > 4) return false;
    int v = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high) return false;
    out = v;
    return true;
}

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

}  // namespace

bool parse_fault_name(const std::string& name, Fault& out) {
    for (const auto& f : kFaultNames) {
        if (name == f.name) {
            out = f.fault;
            return true;
        }
    }
    return false;
}

const char* fault_name(Fault fault) {
    for (const auto& f : kFaultNames)
        if (f.fault == fault) return f.name;
    return "none";
}

// RF power and band of a reader that was never set.
constexpr int kStartPower = 20, kStartBand = 5;

Bytes factory_block() {
    // The same factory settings the tool's Setting and Read pages start with.
    return tmx::factory_block_bytes(tmx::kFactorySettings, kBlockSize);
}

struct TmxReaderDevice::State {
    explicit State(ReaderOptions o) : options(std::move(o)), block(factory_block()) {
        firmware = options.firmware;
        tag_in_field = options.tag_in_field;
        fault = options.fault;
        banks[0] = std::vector<uint8_t>(8, 0);
        banks[1] = {0x30, 0x00, 0xE2, 0x00, 0x34, 0x12, 0x01, 0x23,
                    0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x00, 0x00};
        banks[2] = {0xE2, 0x00, 0x34, 0x12, 0x01, 0x23, 0x45, 0x67,
                    0x89, 0xAB, 0xCD, 0xEF, 0x10, 0x20, 0x30, 0x40};
        banks[3] = std::vector<uint8_t>(64, 0);
    }

    std::mutex mutex;
    ReaderOptions options;
    qub_bridge::ByteSink* sink = nullptr;
    FrameAssembler assembler;
    Bytes block;
    uint16_t firmware;
    int power = kStartPower;
    int band = kStartBand;
    int reboots = 0;
    uint8_t action_bits = 0, action_time = 0;
    bool tag_in_field;
    Fault fault;
    std::array<std::vector<uint8_t>, 4> banks;
    std::map<int, std::array<uint8_t, 5>> cards;
    std::deque<Bytes> frames;
    LoaderFactory loader_factory;
    std::shared_ptr<LoaderHost> loader_host;
    std::unique_ptr<qub_bridge::ByteStreamDevice> loader, retired_loader;
    bool loader_done = false;

    std::string version_text() const {
        char fw[8];
        std::snprintf(fw, sizeof fw, "%04X", firmware);
        std::string model = (options.model + "        ").substr(0, 8);
        std::string variant = (options.variant + "   ").substr(0, 3);
        return model + " " + variant + " UHF" + fw;
    }

    static Bytes reply(uint8_t ins, uint8_t sta, const Bytes& data = {}) {
        Bytes r{kStx, ins, sta};
        r.insert(r.end(), data.begin(), data.end());
        return r;
    }
    static Bytes text_reply(const std::string& text) {
        return reply(0x41, kOk, Bytes(text.begin(), text.end()));
    }

    Bytes answer_uhf(const std::string& text) {
        if (text.empty()) return text_reply("?");
        const char command = text[0];
        const auto args = split(text.substr(1), ',');
        if (command == 'R' && args.size() == 3) {
            int bank = 0, address = 0, length = 0;
            if (!tag_in_field) return text_reply("R");
            if (!parse_decimal(args[0], 0, 3, bank) || !parse_decimal(args[1], 0, 255, address) ||
                !parse_decimal(args[2], 1, 32, length))
                return text_reply("R<ER>");
            const auto& mem = banks[static_cast<size_t>(bank)];
            const size_t from = static_cast<size_t>(address) * 2,
                         n = static_cast<size_t>(length) * 2;
            if (from + n > mem.size()) return text_reply("R<ER>");
            return text_reply("R" + hex_of(Bytes(mem.begin() + static_cast<long>(from),
                                                 mem.begin() + static_cast<long>(from + n))));
        }
        if (command == 'W' && args.size() == 4) {
            int bank = 0, address = 0, length = 0;
            if (!tag_in_field) return text_reply("W");
            const std::string& hex = args[3];
            if (!parse_decimal(args[0], 0, 3, bank) || !parse_decimal(args[1], 0, 255, address) ||
                !parse_decimal(args[2], 1, 32, length) ||
                hex.size() != static_cast<size_t>(length) * 4)
                return text_reply("W<ER>");
            auto& mem = banks[static_cast<size_t>(bank)];
            const size_t from = static_cast<size_t>(address) * 2;
            if (bank == 2 || from + static_cast<size_t>(length) * 2 > mem.size())
                return text_reply("W<ER>");  // TID is read-only
            Bytes values;
            for (size_t i = 0; i < hex.size(); i += 2) {
                const int v = hex_value(hex.substr(i, 2));
                if (v < 0) return text_reply("W<ER>");
                values.push_back(static_cast<uint8_t>(v));
            }
            std::copy(values.begin(), values.end(), mem.begin() + static_cast<long>(from));
            return text_reply("W<OK>");
        }
        if (command == 'N' && args.size() == 2) {
            char buf[8];
            const int value = hex_value(args[1]);
            if (args[0] == "0") {
                std::snprintf(buf, sizeof buf, "N%02X", power);
                return text_reply(buf);
            }
            if (args[0] == "1" && value >= 0 && value <= kMaxPowerIndex) {
                power = value;
                std::snprintf(buf, sizeof buf, "N%02X", power);
                return text_reply(buf);
            }
            if (args[0] == "4") {
                std::snprintf(buf, sizeof buf, "N%02X", band);
                return text_reply(buf);
            }
            if (args[0] == "5" && value >= 1 && value <= kBands) {
                band = value;
                std::snprintf(buf, sizeof buf, "N%02X", band);
                return text_reply(buf);
            }
        }
        return text_reply("?");
    }

    Bytes answer_config(const Bytes& f) {
        if (f.size() < 4) return reply(0x92, kFailed);
        const size_t address = f[2], length = f[3];
        const size_t values = f.size() - 4;
        if (length == 0 || address + std::max(length, values) > kBlockSize)
            return reply(0x92, kFailed);
        Bytes data{f[2], f[3]};
        if (values == 0) {  // a read
            data.insert(data.end(), block.begin() + static_cast<long>(address),
                        block.begin() + static_cast<long>(address + length));
            return reply(0x92, kOk, data);
        }
        for (uint8_t fixed : options.fixed_addresses)
            if (fixed >= address && fixed < address + values) return reply(0x92, kFailed);
        std::copy(f.begin() + 4, f.end(), block.begin() + static_cast<long>(address));
        data.insert(data.end(), block.begin() + static_cast<long>(address),
                    block.begin() + static_cast<long>(address + values));
        return reply(0x92, kOk, data);
    }

    Bytes answer_card(const Bytes& f) {
        if (f.size() != 4 && f.size() != 9) return reply(0x94, kFailed);
        const int number = f[2] << 8 | f[3];
        if (number >= kMaxCards) return reply(0x94, kFailed);
        if (f.size() == 9) cards[number] = {f[4], f[5], f[6], f[7], f[8]};
        std::array<uint8_t, 5> card{0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        if (auto it = cards.find(number); it != cards.end()) card = it->second;
        return reply(0x94, kOk, Bytes(card.begin(), card.end()));
    }

    // The reply to one frame; empty for none.
    Bytes answer(const Bytes& f) {
        if (f.size() < 2) return {};
        const uint8_t ins = f[1];
        switch (ins) {
            case 0x01: {
                Bytes data(17, 0);
                for (size_t i = 0; i < options.card_uid.size() && i + 1 < data.size(); ++i)
                    data[i + 1] = options.card_uid[i];
                return reply(ins, kOk, data);
            }
            case 0x41:
                return answer_uhf(std::string(f.begin() + 2, f.end()));
            case 0x91:
                if (f.size() != 4) return reply(ins, kFailed);
                action_bits = f[2];
                action_time = f[3];
                return reply(ins, kOk);
            case 0x92:
                return answer_config(f);
            case 0x93:
                if (f.size() != 4 || f[2] != 0x55 || f[3] != 0xAA) return reply(ins, kFailed);
                cards.clear();
                return reply(ins, kOk);
            case 0x94:
                return answer_card(f);
            case 0xA1: {
                const std::string v = version_text();
                return reply(ins, kOk, Bytes(v.begin(), v.end()));
            }
            case 0xA2:
                ++reboots;
                return reply(ins, kOk);
            case 0xA3:
                block = factory_block();
                return reply(ins, kOk);
            case 0xA4: {
                const std::string id = (options.identifier + std::string(16, ' ')).substr(0, 16);
                return reply(ins, kOk, Bytes(id.begin(), id.end()));
            }
            case 0xF9:
                return reply(ins, kOk);
            default:
                return reply(ins, kFailed);
        }
    }
};

namespace {

// What the loader calls back on; the reader runs again at its next byte.
class StateLoaderHost : public LoaderHost {
  public:
    explicit StateLoaderHost(std::weak_ptr<TmxReaderDevice::State> state)
        : state_(std::move(state)) {}
    void return_to_application(uint16_t firmware_version) override;

  private:
    std::weak_ptr<TmxReaderDevice::State> state_;
};

}  // namespace

void StateLoaderHost::return_to_application(uint16_t firmware_version) {
    if (auto s = state_.lock()) {
        std::lock_guard lock(s->mutex);
        if (s->options.upgrade_restores_factory && firmware_version != s->firmware) {
            s->block = factory_block();
            s->power = kStartPower;
            s->band = kStartBand;
        }
        s->firmware = firmware_version;
        s->loader_done = true;
    }
}

TmxReaderDevice::TmxReaderDevice(ReaderOptions options)
    : state_(std::make_shared<State>(std::move(options))) {}

TmxReaderDevice::~TmxReaderDevice() = default;

void TmxReaderDevice::attach(qub_bridge::ByteSink& to_host) {
    std::lock_guard lock(state_->mutex);
    state_->sink = &to_host;
}

void TmxReaderDevice::receive(const uint8_t* bytes, size_t count) {
    std::vector<Bytes> frames;
    {
        std::unique_lock lock(state_->mutex);
        State& s = *state_;
        if (s.loader && s.loader_done) {
            s.retired_loader = std::move(s.loader);  // not running now: safe to end later
            s.loader_done = false;
        }
        if (s.loader) {
            auto* loader = s.loader.get();
            lock.unlock();
            loader->receive(bytes, count);
            return;
        }
        frames = s.assembler.feed(bytes, count);
        if (s.options.chunk_ends_frame) {
            auto rest = s.assembler.flush();
            frames.insert(frames.end(), rest.begin(), rest.end());
        }
    }
    answer_frames(frames);
}

void TmxReaderDevice::line_quiet() {
    std::vector<Bytes> frames;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->loader) return;
        frames = state_->assembler.flush();
    }
    answer_frames(frames);
}

void TmxReaderDevice::answer_frames(const std::vector<Bytes>& frames) {
    if (frames.empty()) return;
    std::vector<Bytes> replies;
    qub_bridge::ByteSink* sink = nullptr;
    Fault fault = Fault::None;
    Bytes noise;
    int split_pause = 0;
    {
        std::lock_guard lock(state_->mutex);
        State& s = *state_;
        for (const auto& f : frames) {
            s.frames.push_back(f);
            if (s.frames.size() > kFrameLog) s.frames.pop_front();
            replies.push_back(s.answer(f));
            if (f.size() >= 2 && f[1] == 0xF9 && s.loader_factory && s.sink) {
                s.loader_host = std::make_shared<StateLoaderHost>(state_);
                s.loader = s.loader_factory(*s.loader_host);
                if (s.loader) s.loader->attach(*s.sink);
            }
        }
        sink = s.sink;
        fault = s.fault;
        noise = s.options.noise;
        split_pause = s.options.split_pause_ms;
    }
    if (!sink) return;
    for (auto& r : replies) {
        if (r.empty()) continue;
        switch (fault) {
            case Fault::Silence:
                continue;
            case Fault::NoiseBeforeStx:
                noise.erase(std::remove(noise.begin(), noise.end(), kStx), noise.end());
                r.insert(r.begin(), noise.begin(), noise.end());
                break;
            case Fault::OtherIns:
                r[1] = static_cast<uint8_t>(r[1] ^ 0x01);
                break;
            case Fault::StaFailed:
                r[2] = kFailed;
                break;
            case Fault::ShortReply:
                r.resize(2);
                break;
            case Fault::GarbledData:
                std::fill(r.begin() + std::min<size_t>(3, r.size()), r.end(), uint8_t{0x1B});
                break;
            case Fault::SplitReply: {
                const size_t half = r.size() / 2;
                sink->send(r.data(), half);
                std::this_thread::sleep_for(std::chrono::milliseconds(split_pause));
                sink->send(r.data() + half, r.size() - half);
                continue;
            }
            case Fault::None:
                break;
        }
        sink->send(r.data(), r.size());
    }
}

bool TmxReaderDevice::frame_pending() const {
    std::lock_guard lock(state_->mutex);
    return state_->assembler.pending();
}

int TmxReaderDevice::frame_gap_ms() const {
    std::lock_guard lock(state_->mutex);
    return state_->options.frame_gap_ms;
}

void TmxReaderDevice::set_fault(Fault fault) {
    std::lock_guard lock(state_->mutex);
    state_->fault = fault;
}

Fault TmxReaderDevice::fault() const {
    std::lock_guard lock(state_->mutex);
    return state_->fault;
}

std::string TmxReaderDevice::version_text() const {
    std::lock_guard lock(state_->mutex);
    return state_->version_text();
}

uint16_t TmxReaderDevice::firmware() const {
    std::lock_guard lock(state_->mutex);
    return state_->firmware;
}

Bytes TmxReaderDevice::block() const {
    std::lock_guard lock(state_->mutex);
    return state_->block;
}

void TmxReaderDevice::set_block(size_t address, const Bytes& values) {
    std::lock_guard lock(state_->mutex);
    for (size_t i = 0; i < values.size() && address + i < kBlockSize; ++i)
        state_->block[address + i] = values[i];
}

int TmxReaderDevice::power_index() const {
    std::lock_guard lock(state_->mutex);
    return state_->power;
}

int TmxReaderDevice::band() const {
    std::lock_guard lock(state_->mutex);
    return state_->band;
}

int TmxReaderDevice::reboots() const {
    std::lock_guard lock(state_->mutex);
    return state_->reboots;
}

uint8_t TmxReaderDevice::last_action(uint8_t* time) const {
    std::lock_guard lock(state_->mutex);
    if (time) *time = state_->action_time;
    return state_->action_bits;
}

std::string TmxReaderDevice::tag_bank(int bank) const {
    std::lock_guard lock(state_->mutex);
    if (bank < 0 || bank > 3) return {};
    return hex_of(state_->banks[static_cast<size_t>(bank)]);
}

void TmxReaderDevice::set_tag_bank(int bank, const std::string& hex) {
    std::lock_guard lock(state_->mutex);
    if (bank < 0 || bank > 3) return;
    Bytes values;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int v = hex_value(hex.substr(i, 2));
        values.push_back(static_cast<uint8_t>(v < 0 ? 0 : v));
    }
    state_->banks[static_cast<size_t>(bank)] = values;
}

void TmxReaderDevice::set_tag_in_field(bool present) {
    std::lock_guard lock(state_->mutex);
    state_->tag_in_field = present;
}

std::vector<Bytes> TmxReaderDevice::frames() const {
    std::lock_guard lock(state_->mutex);
    return {state_->frames.begin(), state_->frames.end()};
}

void TmxReaderDevice::set_loader_factory(LoaderFactory factory) {
    std::lock_guard lock(state_->mutex);
    state_->loader_factory = std::move(factory);
}

bool TmxReaderDevice::in_loader() const {
    std::lock_guard lock(state_->mutex);
    return state_->loader && !state_->loader_done;
}

}  // namespace tmx_reader
