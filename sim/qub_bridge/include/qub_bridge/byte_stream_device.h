// The device behind a simulated bridge's serial side. The bridge unpacks
// the host's output reports and hands their payload to receive(); whatever
// the device sends to the host it writes to the sink it was attached to,
// and the bridge packs that into input reports.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qub_bridge {

class ByteSink {
  public:
    virtual ~ByteSink() = default;
    // Thread-safe; queues the bytes for the host.
    virtual void send(const uint8_t* bytes, size_t count) = 0;
};

class ByteStreamDevice {
  public:
    virtual ~ByteStreamDevice() = default;
    // Called once by the bridge before any byte flows; the sink outlives
    // every later call on the device.
    virtual void attach(ByteSink& to_host) = 0;
    // Bytes from the host, in stream order, on the bridge's thread.
    virtual void receive(const uint8_t* bytes, size_t count) = 0;
};

// Returns every byte it receives.
class EchoDevice : public ByteStreamDevice {
  public:
    void attach(ByteSink& to_host) override { sink_ = &to_host; }
    void receive(const uint8_t* bytes, size_t count) override {
        if (sink_) sink_->send(bytes, count);
    }

  private:
    ByteSink* sink_ = nullptr;
};

// Swallows what it receives and sends nothing unless told to.
class SilentDevice : public ByteStreamDevice {
  public:
    void attach(ByteSink& to_host) override { sink_ = &to_host; }
    void receive(const uint8_t*, size_t) override {}
    ByteSink* sink() const { return sink_; }

  private:
    ByteSink* sink_ = nullptr;
};

}  // namespace qub_bridge
