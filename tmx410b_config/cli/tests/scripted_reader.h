// A simulated reader behind the simulated bridge that misbehaves in ways
// the plain simulator does not: it answers only its version and
// identifier, answers the rest with a frame for another instruction, keeps
// its UHF module silent, or sends tag words that are wrong or not hex.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "qub_bridge/qub_bridge.h"
#include "tmx_reader/tmx_reader_device.h"

namespace tmx_cli_test {

enum class Script {
    Faithful,
    IdentityOnly,  // 02 A1 and 02 A4 answered, everything else silent
    Garbage,       // 02 A1 and 02 A4 answered, everything else 02 99 00 ...
    UhfSilent,     // the UHF module (INS 0x41) never answers
    WrongWords,    // tag reads give other words than the tag holds
    ControlBytes,  // tag reads give control bytes instead of hex digits
    UhfReply,      // power and band queries are answered with uhf_reply()
    ClearRefused,  // the clear of the card table is answered with STA 0x10
    ClearIgnored,  // the clear of the card table is never answered
};

class ScriptedReader : public qub_bridge::ByteStreamDevice, public qub_bridge::ByteSink {
  public:
    explicit ScriptedReader(tmx_reader::TmxReaderDevice& reader) : reader_(reader) {}
    void set_script(Script s) { script_ = s; }
    // What follows STX, INS and STA in a power or band reply: "NZZ", "N1".
    void set_uhf_reply(const std::string& text) {
        std::lock_guard lock(mutex_);
        uhf_reply_ = text;
    }

    void attach(qub_bridge::ByteSink& to_host) override {
        host_ = &to_host;
        reader_.attach(*this);
    }
    void receive(const uint8_t* bytes, size_t count) override {
        const uint8_t ins = count >= 2 ? bytes[1] : 0;
        const Script s = script_;
        const bool identity = ins == 0xA1 || ins == 0xA4;
        if ((s == Script::IdentityOnly && !identity) || (s == Script::UhfSilent && ins == 0x41) ||
            (s == Script::ClearIgnored && ins == 0x93))
            return;
        if (s == Script::ClearRefused && ins == 0x93) {
            const uint8_t refused[] = {0x02, 0x93, 0x10};
            host_->send(refused, sizeof refused);
            return;
        }
        if (s == Script::Garbage && !identity) {
            const uint8_t garbage[] = {0x02, 0x99, 0x00, 0x31, 0x32, 0xFF, 0x00, 0x55};
            host_->send(garbage, sizeof garbage);
            return;
        }
        reader_.receive(bytes, count);
    }
    // The reader's replies on their way to the host.
    void send(const uint8_t* bytes, size_t count) override {
        std::string reply(reinterpret_cast<const char*>(bytes), count);
        const Script s = script_;
        // A tag read: 02 41 00 'R' and the hex digits of the words.
        if (count > 5 && bytes[1] == 0x41 && bytes[3] == 'R') {
            if (s == Script::WrongWords) reply[4] = reply[4] == '0' ? '1' : '0';
            if (s == Script::ControlBytes)
                for (size_t i = 4; i < count; ++i) reply[i] = i % 2 ? '\x1b' : '\x07';
        }
        if (s == Script::UhfReply && count > 3 && bytes[1] == 0x41 && bytes[3] == 'N') {
            std::lock_guard lock(mutex_);
            reply = reply.substr(0, 3) + uhf_reply_;
        }
        host_->send(reinterpret_cast<const uint8_t*>(reply.data()), reply.size());
    }

  private:
    tmx_reader::TmxReaderDevice& reader_;
    qub_bridge::ByteSink* host_ = nullptr;
    std::atomic<Script> script_{Script::Faithful};
    std::mutex mutex_;
    std::string uhf_reply_;
};

// The reader and its bridge, registered for this test's private folders.
struct ScriptedBridge {
    ScriptedBridge()
        : reader([] {
              tmx_reader::ReaderOptions o;
              o.chunk_ends_frame = true;  // a frame is one report behind the bridge
              return o;
          }()) {
        auto device = std::make_unique<ScriptedReader>(reader);
        scripted = device.get();
        qub_bridge::BridgeConfig config;
        config.name = "tmx-scripted";
        bridge = qub_bridge::QubBridge::create(config, std::move(device));
    }
    tmx_reader::TmxReaderDevice reader;
    ScriptedReader* scripted = nullptr;
    std::unique_ptr<qub_bridge::QubBridge> bridge;
};

}  // namespace tmx_cli_test
