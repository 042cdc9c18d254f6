// A pseudo-terminal pair for simulated serial devices: the simulator keeps
// the master side, clients open the slave path like any serial port.
#pragma once

#include <memory>
#include <string>

namespace platform::serial {

class Pty {
  public:
    // Creates a raw pty pair. Returns null on failure (last_error set).
    static std::unique_ptr<Pty> create();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int master_fd() const { return master_; }
    const std::string& slave_path() const { return slave_path_; }

    // Closes both sides: clients see the device vanish (reads fail with
    // kGenFailure) and the slave path stops existing.
    void close();

    // Writes all bytes to the master (blocking); false when the pair is closed.
    bool write_all(const void* buf, size_t n);
    // Writes what the line takes within timeout_ms: the bytes written (0
    // when a client that does not read left no room), -1 when closed.
    long write_for(const void* buf, size_t n, int timeout_ms);
    // Waits up to timeout_ms for client bytes and reads them. Returns bytes
    // read, 0 on time-out, -1 when closed.
    long read(void* buf, size_t n, int timeout_ms);

  private:
    Pty(int master, int slave, std::string path);
    int master_ = -1;
    // The simulator holds the slave open too, so that the master does not
    // report a hang-up while no client has the port open.
    int slave_keepalive_ = -1;
    std::string slave_path_;
};

}  // namespace platform::serial
