// The simulator thread: reads command lines from the pty, answers them through
// the engine and sends the replies paced like the serial line.
#include "sim/uhf_reader_sim.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "hex.h"
#include "line_assembler.h"
#include "paced_output.h"
#include "platform/pty.h"
#include "platform/serial_port_map.h"
#include "platform/user_file.h"
#include "port_naming.h"
#include "reader_engine.h"
#include "reply_shaping.h"
#include "scenario.h"

namespace sim {

namespace {
// Lines that wait while a reply is still going out; a host that sends more
// without reading loses the oldest.
constexpr size_t kMaxPendingLines = 64;
constexpr size_t kMaxWriteChunk = 4096;
// Command log kept for received_commands(); a long run keeps the newest.
constexpr size_t kMaxLoggedCommands = 10000;
}  // namespace

struct UhfReaderSim::State {
    explicit State(UhfReaderSimOptions o)
        : options(std::move(o)), engine(options.version, options.reader_id), fault(options.fault) {
        // The wake pipe lives as long as the object, so set_fault() may use it any time.
        if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
    }
    ~State() {
        for (int fd : wake) {
            if (fd >= 0) ::close(fd);
        }
    }
    void poke() const {
        const char byte = 1;
        if (wake[1] >= 0) [[maybe_unused]]
            auto ignored = ::write(wake[1], &byte, 1);
    }

    void run();
    void take_input();
    void answer(const std::string& line, PacedOutput& out);
    void unplug(PacedOutput& out);
    void take_plug_requests(PacedOutput& out, bool& unplugging);
    void plug_in();

    const UhfReaderSimOptions options;

    mutable std::mutex mutex;  // guards engine, commands and the names
    ReaderEngine engine;
    std::deque<std::string> commands;
    std::string port_name, device_name, pty_path;

    std::atomic<UhfReaderFault> fault;
    std::atomic<bool> running{false};
    std::atomic<bool> port_present{false};
    std::atomic<bool> stop_requested{false};
    // unplug() and plug_in(): asked of the thread, which owns the pty.
    std::atomic<bool> unplug_requested{false};
    std::atomic<bool> plug_requested{false};
    std::mutex plug_mutex;  // guards plug_error; also one request at a time
    std::string plug_error;

    // Owned by the thread while it runs.
    std::unique_ptr<platform::serial::Pty> pty;
    std::optional<platform::serial::PortRegistration> registration;
    LineAssembler assembler;
    std::deque<std::string> pending;

    int wake[2] = {-1, -1};
    std::thread thread;
};

bool read_scenario_file(const std::string& path, std::string& text, std::string* error) {
    const platform::UserFileRead file = platform::read_user_file(path, kMaxScenarioBytes);
    if (file.ok()) {
        text.assign(file.bytes.begin(), file.bytes.end());
        return true;
    }
    std::string why;
    switch (file.error) {
        case platform::UserFileError::kIsDirectory:
        case platform::UserFileError::kNotRegular:
            why = "not a regular file";
            break;
        case platform::UserFileError::kTooLarge:
            why = "larger than " + std::to_string(kMaxScenarioBytes) + " bytes";
            break;
        default:
            why = platform::user_file_error_text(file);
            break;
    }
    if (error) *error = "cannot read scenario file " + path + ": " + why;
    return false;
}

bool check_scenario(const std::string& text, std::string* error) {
    std::vector<Tag> tags;
    std::string why;
    if (parse_scenario(text, tags, why)) return true;
    if (error) *error = why;
    return false;
}

UhfReaderSim::UhfReaderSim(UhfReaderSimOptions options)
    : state_(std::make_unique<State>(std::move(options))) {}

UhfReaderSim::~UhfReaderSim() {
    stop();
}

namespace {
bool load_text(const UhfReaderSimOptions& o, std::string& text, std::string& error) {
    if (!o.scenario_text.empty()) {
        text = o.scenario_text;
    } else if (!o.scenario_file.empty()) {
        return read_scenario_file(o.scenario_file, text, &error);
    } else {
        text = default_scenario_text();
    }
    return true;
}
}  // namespace

bool UhfReaderSim::start(std::string* error) {
    State& s = *state_;
    if (s.thread.joinable()) {
        if (error) *error = "already running";
        return false;
    }
    std::string why;
    auto fail = [&](const std::string& reason) {
        if (error) *error = reason;
        s.registration.reset();
        s.pty.reset();
        return false;
    };
    std::string text;
    if (!load_text(s.options, text, why)) return fail(why);
    {
        std::lock_guard lock(s.mutex);  // a fresh reader: no select, no password
        s.engine = ReaderEngine(s.options.version, s.options.reader_id);
    }
    if (!load_scenario(text, &why)) return fail("scenario: " + why);

    s.pty = platform::serial::Pty::create();
    if (!s.pty) return fail("cannot create a pseudo-terminal");
    const int master = s.pty->master_fd();
    // Non-blocking, so that a host that stops reading cannot hold up stop().
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    if (s.wake[0] < 0) return fail("cannot create the wake-up pipe");

    std::string name = s.options.port_name, device = s.options.device_name;
    if (s.options.register_port) {
        s.registration = register_port(name, device, s.pty->slave_path(), why);
        if (!s.registration) return fail(why);
    } else if (device.empty()) {
        device = default_device_name(name);
    }
    {
        std::lock_guard lock(s.mutex);
        s.port_name = name;
        s.device_name = device;
        s.pty_path = s.pty->slave_path();
    }
    s.assembler = LineAssembler();
    s.pending.clear();
    s.stop_requested = false;
    s.port_present = true;
    s.running = true;
    s.thread = std::thread([&s] { s.run(); });
    return true;
}

void UhfReaderSim::stop() {
    State& s = *state_;
    if (!s.thread.joinable()) return;
    s.stop_requested = true;
    s.poke();
    s.thread.join();
    s.registration.reset();
    if (s.pty) s.pty->close();
    s.pty.reset();
    s.port_present = false;
    s.running = false;
}

bool UhfReaderSim::running() const {
    return state_->running;
}

std::string UhfReaderSim::port_name() const {
    std::lock_guard lock(state_->mutex);
    return state_->port_name;
}

std::string UhfReaderSim::device_name() const {
    std::lock_guard lock(state_->mutex);
    return state_->device_name;
}

std::string UhfReaderSim::pty_path() const {
    std::lock_guard lock(state_->mutex);
    return state_->pty_path;
}

bool UhfReaderSim::port_present() const {
    return state_->port_present;
}

namespace {
// Waits for the thread to take a request: the flag it clears once done.
bool wait_taken(const std::atomic<bool>& request) {
    for (int i = 0; i < 5000 && request; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !request;
}
}  // namespace

bool UhfReaderSim::unplug() {
    State& s = *state_;
    std::lock_guard lock(s.plug_mutex);
    if (!s.running) return false;
    s.unplug_requested = true;
    s.poke();
    return wait_taken(s.unplug_requested) && !s.port_present;
}

bool UhfReaderSim::plug_in(std::string* error) {
    State& s = *state_;
    std::lock_guard lock(s.plug_mutex);
    if (!s.running) return false;
    s.plug_error.clear();
    s.plug_requested = true;
    s.poke();
    const bool taken = wait_taken(s.plug_requested);
    if (error) *error = taken ? s.plug_error : "the simulator thread did not answer";
    return taken && s.port_present;
}

void UhfReaderSim::set_fault(UhfReaderFault fault) {
    state_->fault = fault;
    state_->poke();  // a flood ends at once
}

UhfReaderFault UhfReaderSim::fault() const {
    return state_->fault;
}

bool UhfReaderSim::load_scenario(const std::string& text, std::string* error) {
    std::vector<Tag> tags;
    std::string why;
    if (!parse_scenario(text, tags, why)) {
        if (error) *error = why;
        return false;
    }
    std::lock_guard lock(state_->mutex);
    state_->engine.set_tags(std::move(tags));
    return true;
}

bool UhfReaderSim::set_in_field(size_t index, bool in_field) {
    std::lock_guard lock(state_->mutex);
    return state_->engine.set_in_field(index, in_field);
}

std::vector<UhfTagState> UhfReaderSim::tag_states() const {
    std::lock_guard lock(state_->mutex);
    std::vector<UhfTagState> out;
    for (const Tag& t : state_->engine.tags()) {
        UhfTagState state;
        state.pc_and_epc = hex::words(t.pc_and_epc());
        state.tid = hex::words(t.bank(Bank::Tid));
        state.access_password = t.access_password();
        state.in_field = t.in_field;
        state.epc_locked = t.lock(LockField::Epc).password_locked;
        state.epc_permanent = t.lock(LockField::Epc).permanent;
        state.access_locked = t.lock(LockField::AccessPassword).password_locked;
        out.push_back(state);
    }
    return out;
}

std::vector<std::string> UhfReaderSim::received_commands() const {
    std::lock_guard lock(state_->mutex);
    return {state_->commands.begin(), state_->commands.end()};
}

void UhfReaderSim::State::take_input() {
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(pty->master_fd(), buf, sizeof buf);
        if (n <= 0) return;
        for (std::string& line : assembler.feed(buf, static_cast<size_t>(n))) {
            {
                std::lock_guard lock(mutex);
                if (commands.size() >= kMaxLoggedCommands) commands.pop_front();
                commands.push_back(line);
            }
            if (pending.size() >= kMaxPendingLines) pending.pop_front();
            pending.push_back(std::move(line));
        }
    }
}

void UhfReaderSim::State::answer(const std::string& line, PacedOutput& out) {
    std::string reply;
    {
        std::lock_guard lock(mutex);
        reply = engine.handle(line);
    }
    for (OutputPiece& piece : shape_reply(line, reply, fault, options)) out.push(std::move(piece));
}

void UhfReaderSim::State::unplug(PacedOutput& out) {
    out.clear();
    pending.clear();
    pty->close();
    registration.reset();
    port_present = false;
}

void UhfReaderSim::State::plug_in() {
    auto fresh = platform::serial::Pty::create();
    if (!fresh) {
        plug_error = "cannot create a pseudo-terminal";
        return;
    }
    const int master = fresh->master_fd();
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    std::string name, device, why;
    {
        std::lock_guard lock(mutex);
        name = port_name;
        device = device_name;
    }
    if (options.register_port) {
        registration = register_port(name, device, fresh->slave_path(), why);
        if (!registration) {
            plug_error = why;
            return;
        }
    }
    pty = std::move(fresh);
    {
        std::lock_guard lock(mutex);
        pty_path = pty->slave_path();
    }
    assembler = LineAssembler();
    port_present = true;
}

void UhfReaderSim::State::take_plug_requests(PacedOutput& out, bool& unplugging) {
    if (unplug_requested) {
        if (port_present) unplug(out);
        unplugging = false;
        unplug_requested = false;
    }
    if (plug_requested) {
        if (!port_present) plug_in();
        plug_requested = false;
    }
}

void UhfReaderSim::State::run() {
    using std::chrono::milliseconds;
    PacedOutput out;
    bool blocked = false;  // the host stopped reading and the pty is full
    // Set once a Vanish reply is half out: the bytes get a moment to reach the
    // host, since closing the pty throws away what it still holds.
    bool unplugging = false;
    PacedOutput::Clock::time_point unplug_at{};
    while (!stop_requested) {
        take_plug_requests(out, unplugging);
        auto now = PacedOutput::Clock::now();
        if (unplugging && now >= unplug_at) {
            unplugging = false;
            unplug(out);
        }
        if (port_present && !unplugging) {
            if (out.in_endless() && fault != UhfReaderFault::Flood) out.finish_endless("\r\n");
            while (out.idle() && !pending.empty()) {
                const std::string line = std::move(pending.front());
                pending.pop_front();
                answer(line, out);
            }
            const std::string bytes = out.due(now, kMaxWriteChunk);
            blocked = false;
            if (!bytes.empty()) {
                const ssize_t n = ::write(pty->master_fd(), bytes.data(), bytes.size());
                if (n > 0 && out.consumed(static_cast<size_t>(n), now)) {
                    unplugging = true;
                    unplug_at = now + milliseconds(std::max(0, options.vanish_linger_ms));
                }
                blocked = n < static_cast<ssize_t>(bytes.size());
            }
        }
        pollfd fds[2] = {{wake[0], POLLIN, 0}, {-1, 0, 0}};
        int timeout = -1;
        if (port_present) {
            fds[1] = {pty->master_fd(), static_cast<short>(POLLIN | (blocked ? POLLOUT : 0)), 0};
            now = PacedOutput::Clock::now();
            if (unplugging) {
                timeout = static_cast<int>(
                    std::max<long>(0, std::chrono::ceil<milliseconds>(unplug_at - now).count()));
            } else {
                timeout = blocked ? 50 : out.ms_until_due(now);
                if (timeout == 0) timeout = 1;
                if (out.idle() && !pending.empty()) timeout = 0;  // the next line is waiting
            }
        }
        if (::poll(fds, port_present ? 2 : 1, timeout) < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (::read(wake[0], drain, sizeof drain) > 0) {
            }
        }
        if (port_present && (fds[1].revents & POLLIN)) take_input();
    }
}

}  // namespace sim
