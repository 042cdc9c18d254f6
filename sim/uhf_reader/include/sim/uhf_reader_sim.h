// A simulated UHF reader on a pseudo-terminal, registered in the serial port
// map like a plugged-in USB serial bridge. It speaks the reader's ASCII line
// protocol, paces its output like the serial line it imitates, holds a field
// of tags and can misbehave on request (see UhfReaderFault).
//
// The simulator runs its own thread between start() and stop(). Call start(),
// stop() and the destructor from the owning thread; every other member may be
// called from any thread at any time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// Misbehaviour of the line, applied to every reply while it is set.
enum class UhfReaderFault : uint8_t {
    None = 0,
    Silence,          // commands are taken but never answered
    Noise,            // stray bytes go out before each reply
    SplitShort,       // a pause shorter than the host's reply gap in mid-reply
    SplitLong,        // a pause longer than the reply gap: the host sees two replies
    SlowLine,         // output paced `slow_factor` times slower than the line speed
    VersionWithoutV,  // the version reply has a stray byte before its "V"
    Vanish,           // half a reply goes out, then the port disappears
    Flood,            // a reply that never pauses, until the fault is cleared or stop()
};

// Parses a fault name as written in the program's --fault option ("none",
// "silence", "noise", "split-short", "split-long", "slow", "no-v", "vanish",
// "flood"). Returns false for an unknown name.
bool parse_fault_name(const std::string& name, UhfReaderFault& out);
const char* fault_name(UhfReaderFault fault);

struct UhfReaderSimOptions {
    // Port name in the port map; empty: the first free "COM<n>" from COM20 up.
    std::string port_name;
    // Device name in the port map; empty: "\Device\ProlificSerial<n>" with the
    // number of the port name (0 when it has none).
    std::string device_name;
    // Tags in the field: scenario text (see README.md) or a file holding it.
    // Both empty: the built-in field of four tags.
    std::string scenario_text;
    std::string scenario_file;
    // Version reply is "\n" + version + "\r\n"; identifier reply "\nS" + reader_id + "\r\n".
    std::string version = "V1.00 UHF SIM";
    std::string reader_id = "SIM00001";
    UhfReaderFault fault = UhfReaderFault::None;
    uint32_t baud = 38400;       // output pacing: 10 bit times per byte
    int reply_delay_ms = 2;      // turnaround between a command's CR and its reply
    int slow_factor = 10;        // SlowLine: this many times slower
    int short_split_ms = 100;    // SplitShort pause
    int long_split_ms = 400;     // SplitLong pause
    int vanish_linger_ms = 100;  // Vanish: time for the half reply to reach the host
    std::string noise = std::string("\xFF\x00\xA5\x80\xFE", 5);  // Noise bytes
    bool register_port = true;  // false: pty only, no port-map entry
};

// Largest scenario file read: far more tags than a field holds.
constexpr size_t kMaxScenarioBytes = 1 << 20;

// Reads a scenario file. Only a regular file of at most kMaxScenarioBytes is
// read; a FIFO, device or folder is refused at once, without blocking. False
// with the reason in `error`.
bool read_scenario_file(const std::string& path, std::string& text, std::string* error);
// Whether `text` is a valid scenario; false with "line <n>: <reason>".
bool check_scenario(const std::string& text, std::string* error);

// One tag of the simulated field as it stands now, for tests and the
// program's field commands.
struct UhfTagState {
    std::string pc_and_epc;  // hex, as an inventory shows it
    std::string tid;         // hex, the whole TID bank
    uint32_t access_password = 0;
    bool in_field = true;
    bool epc_locked = false;  // EPC bank password-locked
    bool epc_permanent = false;
    bool access_locked = false;  // access password password-locked
};

class UhfReaderSim {
  public:
    explicit UhfReaderSim(UhfReaderSimOptions options = {});
    ~UhfReaderSim();  // stops
    UhfReaderSim(const UhfReaderSim&) = delete;
    UhfReaderSim& operator=(const UhfReaderSim&) = delete;

    // Creates the pty, loads the scenario, registers the port and starts the
    // thread. When this returns true the port can be opened. On failure the
    // reason is in `error` and nothing is left behind.
    bool start(std::string* error = nullptr);
    // Ends the thread (also in the middle of a reply or a flood), closes the
    // pty and removes the registration. Safe to call twice.
    void stop();
    bool running() const;

    // Valid after a successful start().
    std::string port_name() const;
    std::string device_name() const;
    std::string pty_path() const;
    // False once a Vanish fault has taken the port away (or when stopped).
    bool port_present() const;

    // The reader unplugged and plugged in again, for hosts that wait for it:
    // unplug() closes the pty and removes the registration (a host's reads
    // fail at once), plug_in() makes a new pty under the same port and device
    // name, with the tags and state the reader had. Each returns once done;
    // false when the reader is not running (or the new port could not be
    // made, with the reason in `error`).
    bool unplug();
    bool plug_in(std::string* error = nullptr);

    void set_fault(UhfReaderFault fault);
    UhfReaderFault fault() const;

    // Replaces the tags in the field (also while running). False with a
    // message (line number and reason) when the text is not a valid scenario.
    bool load_scenario(const std::string& text, std::string* error = nullptr);

    // Puts tag `index` (0-based, in scenario order) into the field or takes
    // it out, also while running; the tag keeps what was written to it.
    // False when there is no such tag.
    bool set_in_field(size_t index, bool in_field);
    // Every tag, in or out of the field, in scenario order.
    std::vector<UhfTagState> tag_states() const;

    // The command lines taken so far (the latest 10000), without LF and CR, in
    // arrival order.
    std::vector<std::string> received_commands() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace sim
