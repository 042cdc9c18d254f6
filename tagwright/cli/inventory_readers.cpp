#include "inventory_readers.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <iomanip>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "cli_host.h"
#include "corvel/corvel_port.h"
#include "exit_codes.h"
#include "inventory_watch.h"
#include "output_error.h"
#include "platform/exit_cleanup.h"
#include "platform/serial_port_map.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "record_uris.h"
#include "tagwright/protocol/log_file.h"
#include "tagwright/protocol/tag_table.h"
#include "tagwright/session/inventory_record.h"
#include "tagwright/session/inventory_reply.h"
#include "tagwright/session/link_transfer.h"
#include "tagwright/session/mqtt_record_sink.h"
#include "tagwright/session/record_format.h"
#include "tagwright/session/run_plan.h"
#include "text_output.h"

namespace tagwright::cli {

namespace p = tagwright::protocol;
namespace s = tagwright::session;
using namespace std::chrono_literals;

namespace {

constexpr int64_t kPauseStepMs = 100;
// Between two tries of a lost reader: a replugged bridge takes about this long.
constexpr uint32_t kRetryMs = 500;
constexpr auto kConnectTimeout = 10s;
constexpr auto kDrainTimeout = 10s;
constexpr auto kQuietDrain = 1s;
constexpr uint32_t kRedrawMs = 250;  // the watch lines at most four times a second
constexpr uint32_t kWindowMs = 1000;
constexpr const char* kClearToEnd = "\x1b[K";
constexpr const char* kClearBelow = "\x1b[J";

// A reader's figures on its watch line.
struct WatchLine {
    std::string port;
    std::string state;  // "reader lost" while it is waited for, or why it stopped
    int cycle = 0;
    std::size_t unique_tags = 0;
    uint64_t total_reads = 0;
    std::deque<std::pair<uint32_t, uint64_t>> recent;  // (tick, reads) of the last second
};

// Everything the reader threads share: standard output and error, the
// records' file and the log file, behind one lock, so that no two lines mix
// and each cycle's records stay together; and the watch block of one line
// per reader, taken away before other output and drawn again after it.
class Console {
  public:
    Console(const CliOptions& options, std::ostream& out, std::ostream& err)
        : options_(options),
          out_(out),
          err_(err),
          watch_(options.inventory.watch && platform::is_terminal(platform::StandardStream::Error)),
          output_on_terminal_(platform::is_terminal(platform::StandardStream::Output)),
          start_ms_(platform::tick_ms()) {}

    // The watch lines, one per reader, in this order.
    void set_readers(const std::vector<std::string>& ports) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
        for (const std::string& port : ports) {
            lines_.emplace_back();
            lines_.back().port = port;
        }
    }

    // A line for standard error.
    void say(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex_);
        hide_locked();
        err_ << line << "\n" << std::flush;
        draw_locked(true);
    }

    // Text for standard output. False when it could not be written.
    bool print(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        return print_locked(text);
    }

    // One cycle's records to standard output or the --output file. False
    // with the reason in `problem` when they could not be written.
    bool write_records(const std::vector<s::InventoryRecord>& records, std::string& problem) {
        const RecordOptions& ro = options_.inventory.records;
        if (ro.format == s::RecordFormat::Table) return true;
        std::lock_guard<std::mutex> lock(mutex_);
        if (ro.output_sink) {
            if (ro.output_sink->write_cycle(records)) return true;
            problem = "cannot write the output file " + ro.output + ": " + ro.output_sink->error();
            return false;
        }
        if (print_locked(s::format_records(ro.format, records))) return true;
        problem = std::string("cannot write the records: ") + std::strerror(output_error());
        return false;
    }

    void log(const std::string& port, const std::string& text) {
        if (options_.log_file.empty()) return;
        std::lock_guard<std::mutex> lock(mutex_);
        log_writer_.write(port + ": " + text, options_.log_file);
    }

    void cycle_done(std::size_t reader, int cycle, std::size_t unique_tags, uint64_t reads) {
        if (!watch_) return;
        std::lock_guard<std::mutex> lock(mutex_);
        WatchLine& line = lines_[reader];
        line.cycle = cycle;
        line.unique_tags = unique_tags;
        line.total_reads += reads;
        const uint32_t now = platform::tick_ms();
        while (!line.recent.empty() && now - line.recent.front().first >= kWindowMs)
            line.recent.pop_front();
        line.recent.emplace_back(now, reads);
        draw_locked(false);
    }

    void set_state(std::size_t reader, const std::string& port, const std::string& state) {
        if (!watch_) return;
        std::lock_guard<std::mutex> lock(mutex_);
        lines_[reader].port = port;
        lines_[reader].state = state;
        draw_locked(true);
    }

    // Keeps the elapsed time current while a reader pauses.
    void tick() {
        if (!watch_) return;
        std::lock_guard<std::mutex> lock(mutex_);
        draw_locked(false);
    }

    // The last figures, and the block ends: what follows goes below it.
    void end_watch() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!watch_ || lines_.empty()) return;
        draw_locked(true);
        err_ << "\n" << std::flush;
        drawn_ = false;
        watch_ = false;
    }

  private:
    bool print_locked(const std::string& text) {
        if (output_on_terminal_) hide_locked();
        out_ << text;
        // Each cycle reaches a pipe as it ends, not in blocks of 4 KiB.
        const bool ok = static_cast<bool>(out_.flush());
        if (!ok) note_output_error(errno);
        draw_locked(true);
        return ok;
    }

    // Back to the block's first line, which is left clear with all below it.
    void hide_locked() {
        if (!drawn_) return;
        err_ << '\r' << up_locked() << kClearBelow << std::flush;
        drawn_ = false;
    }

    std::string up_locked() const {
        return lines_.size() > 1 ? "\x1b[" + std::to_string(lines_.size() - 1) + "A" : "";
    }

    // Written over the old lines, never blanked first; each one column short
    // of the width, so that the terminal does not wrap it.
    void draw_locked(bool now_or_never) {
        if (!watch_ || lines_.empty()) return;
        const uint32_t now = platform::tick_ms();
        if (drawn_ && !now_or_never && now - drawn_at_ < kRedrawMs) return;
        std::string block = drawn_ ? "\r" + up_locked() : std::string();
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            block += fit_watch_line(line_text(lines_[i], now)) + kClearToEnd +
                     (i + 1 < lines_.size() ? "\n" : "");
        }
        err_ << block << std::flush;
        drawn_ = true;
        drawn_at_ = now;
    }

    std::string line_text(const WatchLine& line, uint32_t now) const {
        char text[240];
        std::snprintf(text, sizeof text, "%s: %s%s%s", terminal_text(line.port).c_str(),
                      terminal_text(line.state).c_str(), line.state.empty() ? "" : ", ",
                      watch_figures(line.cycle, options_.inventory.repeat, line.unique_tags,
                                    line.total_reads, line.recent, now, start_ms_)
                          .c_str());
        return text;
    }

    const CliOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    bool watch_;
    const bool output_on_terminal_;
    const uint32_t start_ms_;
    std::mutex mutex_;
    p::LogFileWriter log_writer_;
    std::vector<WatchLine> lines_;
    bool drawn_ = false;
    uint32_t drawn_at_ = 0;
};

// One reader: its link, its table, its broker connection and how it ran.
struct Reader {
    std::size_t index = 0;
    std::string port;
    std::unique_ptr<CorvelPort> link = std::make_unique<CorvelPort>();
    std::string reader_id;  // as sent, without its line ends: told apart by its bytes
    p::TagTable table;
    std::unique_ptr<s::MqttPublisher> publisher;
    std::string reads_topic;
    int whole_cycles = 0;  // answered in whole
    std::string failure;   // why it stopped or never ran; empty while it runs
    bool output_failed = false;
};

// The reader thread's plan host: exchanges on the reader's own link, logs
// with its port, prints nothing itself.
class ReaderHost : public s::PlanHost {
  public:
    ReaderHost(Reader& reader, Console& console) : reader_(reader), console_(console) {}
    void set_field(p::Field, const std::string&) override {}
    void refuse(const s::Refuse&) override {}
    void log_sent(const std::string& text) override { console_.log(reader_.port, text); }
    void log_received(const std::string& text) override { console_.log(reader_.port, text); }
    s::ExchangeResult transfer(const s::Exchange& exchange) override {
        return s::link_transfer(*reader_.link, exchange);
    }
    void show(const s::Exchange&, const s::ReplyShown&, bool) override {}

  private:
    Reader& reader_;
    Console& console_;
};

std::string no_reply_text(const s::ExchangeResult& result) {
    std::ostringstream text;
    no_reply(result, text);
    std::string line = text.str();
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

// The reader ID as sent, without its line ends; empty without a reply.
std::string ask_reader_id(Reader& reader, Console& console, s::ExchangeResult* result = nullptr) {
    ReaderHost host(reader, console);
    const s::PlanResult r = s::run_plan(s::plan_reader_id(), host);
    if (result) *result = r.last;
    return r.last.replied ? s::reader_id_text(r.last.reply) : std::string();
}

// Opens `port` on the reader's link and checks it with the version command.
bool open_reader(Reader& reader, const std::string& port, std::string& why) {
    if (!reader.link->Open(port)) {
        why = reader.link->Error();
        return false;
    }
    if (reader.link->CheckVersion()) return true;
    reader.link->Close();
    why = "no reader answered the version command";
    return false;
}

class Run {
  public:
    Run(const CliOptions& options, std::ostream& out, std::ostream& err)
        : o_(options), io_(options.inventory), err_(err), console_(options, out, err) {}

    int run();

  private:
    bool publishing() const { return io_.records.target.has_value(); }
    bool interrupted() const { return publishing() && platform::ending_signals_held() > 0; }
    bool stopping() const { return interrupted() || output_failed_.load(); }
    std::string prefix(const Reader& r) const { return "tagwright-cli: " + r.port + ": "; }

    void connect_all(std::vector<std::string> ports, bool quiet_misses);
    int start_publisher(Reader& r);
    void print_notices(Reader& r);
    void run_reader(Reader& r);
    bool wait_for_reader(Reader& r);
    bool try_port(Reader& r, const std::string& port, std::set<std::string>& said);
    bool claim(const std::string& port);
    void release(const std::string& port);
    uint64_t finish_publisher(Reader& r, bool signalled);

    const CliOptions& o_;
    const InventoryOptions& io_;
    std::ostream& err_;
    Console console_;
    std::vector<std::unique_ptr<Reader>> readers_;  // those that answered at the start
    std::vector<std::string> misses_;               // lines for the ports that did not
    std::size_t tried_ = 0;
    std::atomic<bool> output_failed_{false};
    std::mutex claims_mutex_;
    std::set<std::string> claimed_;  // ports a reader of this run holds or tries
};

// Every port at once: a silent one costs its time-out, once. With
// `quiet_misses` a port without a reader is passed over in silence; a reader
// that answers but does not tell its ID is always said.
void Run::connect_all(std::vector<std::string> ports, bool quiet_misses) {
    tried_ = ports.size();
    std::vector<std::unique_ptr<Reader>> all;
    std::vector<std::string> why(ports.size());
    std::vector<char> answered(ports.size(), 0);  // the version command, at least
    for (std::size_t i = 0; i < ports.size(); ++i) {
        all.push_back(std::make_unique<Reader>());
        all.back()->port = ports[i];
    }
    {
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < all.size(); ++i)
            threads.emplace_back([&, i] {
                if (open_reader(*all[i], all[i]->port, why[i])) {
                    answered[i] = 1;
                    s::ExchangeResult id;
                    all[i]->reader_id = ask_reader_id(*all[i], console_, &id);
                    if (all[i]->reader_id.empty()) {
                        all[i]->link->Close();
                        why[i] = "the reader did not tell its ID. " + no_reply_text(id);
                    }
                }
            });
        for (std::thread& t : threads) t.join();
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (why[i].empty()) {
            all[i]->index = readers_.size();
            claimed_.insert(all[i]->port);
            readers_.push_back(std::move(all[i]));
        } else if (!quiet_misses || answered[i]) {
            misses_.push_back("tagwright-cli: " + ports[i] + ": " + why[i]);
        }
    }
}

void Run::print_notices(Reader& r) {
    for (const std::string& line : r.publisher->take_notices()) console_.say(prefix(r) + line);
}

int Run::start_publisher(Reader& r) {
    s::MqttPublisherOptions mqtt;
    mqtt.target = *io_.records.target;
    mqtt.password = io_.records.mqtt_password;
    mqtt.cafile = io_.records.mqtt_cafile;
    mqtt.status_topic = s::status_topic(mqtt.target, r.reader_id);
    mqtt.queue_capacity = io_.records.mqtt_queue;
    mqtt.stop_waiting = [] { return platform::ending_signals_held() > 0; };
    r.reads_topic = s::reads_topic(mqtt.target, r.reader_id);
    r.publisher = std::make_unique<s::MqttPublisher>(std::move(mqtt));
    std::string error;
    if (!r.publisher->start(kConnectTimeout, error)) {
        r.publisher.reset();
        console_.say(prefix(r) + error);
        return kExitNoReply;
    }
    print_notices(r);
    return kExitSuccess;
}

bool Run::claim(const std::string& port) {
    std::lock_guard<std::mutex> lock(claims_mutex_);
    return claimed_.insert(port).second;
}

void Run::release(const std::string& port) {
    std::lock_guard<std::mutex> lock(claims_mutex_);
    claimed_.erase(port);
}

bool Run::try_port(Reader& r, const std::string& port, std::set<std::string>& said) {
    std::string why;
    if (!open_reader(r, port, why)) return false;
    const std::string id = ask_reader_id(r, console_);
    if (id == r.reader_id) return true;
    r.link->Close();
    if (!id.empty() && said.insert(id + '\n' + port).second)
        console_.say(prefix(r) + "another reader (" + terminal_text(id) + ") answered on " + port +
                     "; waiting for " + terminal_text(r.reader_id));
    return false;
}

// The same reader by its ID: on its port, and with --all-readers on every
// port of the map that no other reader of the run holds.
bool Run::wait_for_reader(Reader& r) {
    std::set<std::string> said;
    for (;;) {
        if (stopping()) return false;
        if (try_port(r, r.port, said)) return true;
        if (io_.all_readers) {
            for (const auto& entry : platform::serial::port_map()) {
                if (!claim(entry.port_name)) continue;
                if (try_port(r, entry.port_name, said)) {
                    release(r.port);
                    r.port = entry.port_name;
                    return true;
                }
                release(entry.port_name);
            }
        }
        for (uint32_t left = kRetryMs; left > 0 && !stopping(); left -= kPauseStepMs) {
            platform::sleep_ms(kPauseStepMs);
            console_.tick();
        }
    }
}

void Run::run_reader(Reader& r) {
    const s::Plan plan = s::plan_multi();
    const RecordOptions& ro = io_.records;
    const bool table_out = ro.format == s::RecordFormat::Table;
    ReaderHost host(r, console_);
    for (int cycle = 1; cycle <= io_.repeat && !stopping(); ++cycle) {
        const s::PlanResult res = s::run_plan(plan, host);
        const platform::SystemTime read_at = platform::system_time_utc();
        std::vector<std::size_t> touched;
        bool cut = false;
        if (res.last.replied) {
            touched = r.table.merge_reply(res.last.reply);
            if (s::inventory_complete(res.last)) {
                ++r.whole_cycles;
            } else {
                // Counted in the table; its records are not written, so no
                // consumer takes a part of the field for all of it.
                cut = true;
                console_.say(r.port + ": " +
                             s::inventory_cut_text(s::inventory_tag_count(res.last.reply)));
            }
        } else if (!io_.reconnect) {
            console_.say(r.port + ": " + no_reply_text(res.last));
        }
        if (table_out) {
            std::string text = r.port + ", reader " + terminal_text(r.reader_id);
            if (io_.repeat > 1)
                text += ": cycle " + std::to_string(cycle) + " of " + std::to_string(io_.repeat);
            if (!console_.print(text + "\n" + table_text(r.table))) {
                r.output_failed = true;
                if (!output_failed_.exchange(true) && output_error() != EPIPE)
                    console_.say(std::string("tagwright-cli: cannot write the tables: ") +
                                 std::strerror(output_error()) + ".");
                break;
            }
        }
        if (!cut && !touched.empty()) {
            const s::CycleStamp stamp{s::iso8601_utc(read_at), static_cast<uint64_t>(cycle), r.port,
                                      r.reader_id};
            std::vector<s::InventoryRecord> records = s::cycle_records(stamp, r.table, touched);
            if (ro.decode) add_uris(records);
            if (r.publisher) {
                s::MqttRecordSink(*r.publisher, r.reads_topic).write_cycle(records);
                print_notices(r);
                if (const std::string fatal = r.publisher->fatal_error(); !fatal.empty()) {
                    r.failure = fatal;
                    console_.say(prefix(r) + fatal);
                    break;
                }
            }
            std::string problem;
            if (!console_.write_records(records, problem)) {
                r.output_failed = true;
                // A reader of the output that went away ends the program as a
                // pipeline expects, without a word.
                if (!output_failed_.exchange(true) && output_error() != EPIPE)
                    console_.say("tagwright-cli: " + problem + ".");
                break;
            }
        }
        console_.cycle_done(r.index, cycle, r.table.size(), touched.size());
        const bool lost = !res.last.replied || res.last.reply_state == kCorvelReplyLost;
        if (io_.reconnect && lost && cycle < io_.repeat) {
            console_.set_state(r.index, r.port, "reader lost");
            console_.say(r.port + ": reader lost");
            if (r.publisher) r.publisher->set_reader_lost(true);
            if (!wait_for_reader(r)) break;
            if (r.publisher) r.publisher->set_reader_lost(false);
            console_.set_state(r.index, r.port, "");
            console_.say(r.port + ": reader back");
        } else if (res.last.reply_state == kCorvelReplyLost || !r.link->IsOpen()) {
            r.failure = "the reader is gone; its inventory stops";
            console_.set_state(r.index, r.port, "gone");
            console_.say(r.port + ": the reader is gone; its inventory stops.");
            break;
        }
        for (int64_t left = cycle < io_.repeat ? io_.interval_ms : 0; left > 0 && !stopping();
             left -= kPauseStepMs) {
            platform::sleep_ms(static_cast<uint32_t>(std::min<int64_t>(left, kPauseStepMs)));
            console_.tick();
        }
    }
    r.link->Close();
}

// As the one-reader run ends its broker connection: the records lost, said
// with the reader's port.
uint64_t Run::finish_publisher(Reader& r, bool signalled) {
    const bool hopeless = !r.publisher->fatal_error().empty();
    const auto skip = [hopeless] { return hopeless || platform::ending_signals_held() >= 2; };
    if (!r.publisher->wait_until_delivered(kQuietDrain, skip) && !skip()) {
        console_.say(prefix(r) + "waiting up to " +
                     std::to_string(
                         std::chrono::duration_cast<std::chrono::seconds>(kDrainTimeout).count()) +
                     " s for the MQTT broker to take " + std::to_string(r.publisher->queued()) +
                     " records" + (signalled ? " (interrupt again to skip)" : ""));
    }
    const s::MqttTotals totals = r.publisher->finish(kDrainTimeout, skip);
    print_notices(r);
    r.publisher.reset();
    if (totals.dropped > 0)
        console_.say(prefix(r) + std::to_string(totals.dropped) +
                     " records were dropped: the MQTT queue of " +
                     std::to_string(io_.records.mqtt_queue) +
                     " was full while the broker was away (--mqtt-queue N).");
    if (totals.refused > 0)
        console_.say(prefix(r) + std::to_string(totals.refused) +
                     " records were not queued: the MQTT connection refused them.");
    if (totals.undelivered > 0 && !signalled)
        console_.say(prefix(r) + std::to_string(totals.undelivered) +
                     " records were not delivered: the MQTT broker did not take them before the "
                     "end.");
    return totals.dropped + totals.refused + totals.undelivered;
}

int Run::run() {
    for (const std::string& warning : io_.records.warnings)
        err_ << "tagwright-cli: " << warning << "\n";
    if (io_.all_readers) {
        std::vector<std::string> ports;
        for (const auto& entry : platform::serial::port_map()) ports.push_back(entry.port_name);
        // A port of the map without a reader is not a failure of the run.
        connect_all(ports, true);
        for (const std::string& line : misses_) err_ << line << "\n";
        if (readers_.empty()) {
            err_ << "No reader answered on any port of the port map (" << ports.size()
                 << " ports tried).\n";
            return kExitNoReader;
        }
    } else {
        connect_all(o_.ports, false);
        for (const std::string& line : misses_) err_ << line << "\n";
        if (readers_.empty()) {
            err_ << "No reader answered on any of the " << o_.ports.size() << " ports.\n";
            return kExitNoReader;
        }
    }
    std::vector<std::string> ports;
    for (const auto& r : readers_) ports.push_back(r->port);
    if (publishing()) {
        // Topics are named by the reader ID: two readers that tell the same
        // one share them, and their status.
        for (std::size_t i = 0; i < readers_.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (readers_[i]->reader_id == readers_[j]->reader_id)
                    err_ << "tagwright-cli: " << readers_[j]->port << " and " << readers_[i]->port
                         << " tell the same reader ID " << terminal_text(readers_[i]->reader_id)
                         << ": their records share one MQTT topic and status.\n";
            }
        }
    }
    int code = kExitSuccess;
    if (publishing()) {
        for (auto& r : readers_) {
            if (code == kExitSuccess) code = start_publisher(*r);
        }
        // From here a signal leaves the brokers time to take what is queued.
        if (code == kExitSuccess) platform::hold_ending_signals(true);
    }
    const RecordOptions& ro = io_.records;
    if (code == kExitSuccess && ro.format == s::RecordFormat::Csv && !ro.output_sink &&
        !console_.print(s::csv_header_line(ro.decode))) {
        if (output_error() != EPIPE)
            err_ << "tagwright-cli: cannot write the records: " << std::strerror(output_error())
                 << ".\n";
        code = kExitNoReply;
    }
    if (code == kExitSuccess) {
        console_.set_readers(ports);
        std::vector<std::thread> threads;
        for (auto& r : readers_) threads.emplace_back([this, &r] { run_reader(*r); });
        for (std::thread& t : threads) t.join();
        console_.end_watch();
    }
    const bool signalled = interrupted();
    uint64_t lost = 0;
    for (auto& r : readers_) {
        if (r->publisher) lost += finish_publisher(*r, signalled);
    }
    if (publishing()) platform::hold_ending_signals(false);
    if (code != kExitSuccess) return code;

    std::size_t complete = 0;
    for (const auto& r : readers_) {
        if (r->whole_cycles == io_.repeat && r->failure.empty() && !r->output_failed) {
            ++complete;
        } else if (!signalled && !output_failed_) {
            err_ << "tagwright-cli: " << r->port << ": " << r->whole_cycles << " of " << io_.repeat
                 << " cycles answered in whole"
                 << (r->failure.empty() ? "" : " (" + r->failure + ")") << ".\n";
        }
    }
    if (signalled) {
        if (lost > 0)
            err_ << "tagwright-cli: interrupted: " << lost
                 << " records were not delivered to the MQTT broker.\n";
        else
            err_ << "tagwright-cli: interrupted: every queued record reached the MQTT broker.\n";
        return kExitInterrupted;
    }
    if (output_failed_) return kExitNoReply;
    const std::size_t total = io_.all_readers ? readers_.size() + misses_.size() : tried_;
    if (complete == total && lost == 0) return kExitSuccess;
    err_ << "tagwright-cli: " << complete << " of " << total << " readers ran every cycle"
         << (lost > 0 ? ", and " + std::to_string(lost) + " records did not reach the MQTT broker"
                      : "")
         << ".\n";
    return kExitNoReply;
}

}  // namespace

bool several_readers(const CliOptions& options) {
    return options.inventory.all_readers || options.ports.size() > 1;
}

int run_inventory_readers(const CliOptions& options, std::ostream& out, std::ostream& err) {
    return Run(options, out, err).run();
}

}  // namespace tagwright::cli
