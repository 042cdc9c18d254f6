#include "inventory_outputs.h"

#include <cerrno>

#include "cli_host.h"
#include "command_table.h"
#include "exit_codes.h"
#include "output_error.h"
#include "platform/exit_cleanup.h"
#include "reader_session.h"
#include "record_uris.h"
#include "tagwright/session/mqtt_record_sink.h"
#include "tagwright/session/record_format.h"

namespace tagwright::cli {

namespace s = tagwright::session;
using namespace std::chrono_literals;

namespace {

constexpr auto kConnectTimeout = 10s;
// How long the end waits for a broker to take what is queued.
constexpr auto kDrainTimeout = 10s;
constexpr auto kQuietDrain = 1s;

}  // namespace

InventoryOutputs::InventoryOutputs(const RecordOptions& options, CommandContext& context)
    : options_(options), context_(context) {
    for (const std::string& warning : options_.warnings)
        context_.err << "tagwright-cli: " << warning << "\n";
}

InventoryOutputs::~InventoryOutputs() = default;

bool InventoryOutputs::table_on_output() const {
    return options_.format == s::RecordFormat::Table;
}

bool InventoryOutputs::needs_reader_id() const {
    return options_.format != s::RecordFormat::Table || options_.target;
}

int InventoryOutputs::start(const s::ExchangeResult& id) {
    if (!needs_reader_id()) return kExitSuccess;
    if (!id.replied) {
        context_.err << "The reader did not tell its ID.\n";
        return no_reply(id, context_.err);
    }
    reader_id_ = s::reader_id_text(id.reply);

    // The broker first: a run it refuses prints no header of records to come.
    if (options_.target) {
        if (int code = start_publisher(); code != kExitSuccess) return code;
    }
    if (options_.format == s::RecordFormat::Csv && !options_.output_sink) {
        context_.out << s::csv_header_line(options_.decode);
        if (!context_.out.flush()) {
            note_output_error(errno);
            return kExitNoReply;
        }
    }
    return kExitSuccess;
}

int InventoryOutputs::start_publisher() {
    if (reader_id_.empty()) {
        context_.err << "tagwright-cli: the reader's ID is empty, so it cannot name the MQTT "
                        "topics.\n";
        return kExitNoReply;
    }
    s::MqttPublisherOptions mqtt;
    mqtt.target = *options_.target;
    mqtt.password = options_.mqtt_password;
    mqtt.cafile = options_.mqtt_cafile;
    mqtt.status_topic = s::status_topic(mqtt.target, reader_id_);
    mqtt.queue_capacity = options_.mqtt_queue;
    reads_topic_ = s::reads_topic(mqtt.target, reader_id_);
    // A signal stops a wait for a busy broker: the end then drains.
    mqtt.stop_waiting = [] { return platform::ending_signals_held() > 0; };
    publisher_ = std::make_unique<s::MqttPublisher>(std::move(mqtt));
    std::string error;
    if (!publisher_->start(kConnectTimeout, error)) {
        publisher_.reset();
        context_.err << "tagwright-cli: " << error << "\n";
        return kExitNoReply;
    }
    // From here a signal leaves the broker time to take what is queued.
    platform::hold_ending_signals(true);
    print_notices();
    return kExitSuccess;
}

int InventoryOutputs::check_publisher() {
    print_notices();
    const std::string fatal = publisher_->fatal_error();
    if (fatal.empty()) return kExitSuccess;
    context_.err << "tagwright-cli: " << fatal << "\n";
    return kExitNoReply;
}

void InventoryOutputs::reader_lost(bool lost) {
    if (publisher_) publisher_->set_reader_lost(lost);
}

bool InventoryOutputs::interrupted() const {
    return publisher_ && platform::ending_signals_held() > 0;
}

int InventoryOutputs::write_cycle(uint64_t cycle, const platform::SystemTime& when,
                                  const protocol::TagTable& table,
                                  const std::vector<std::size_t>& touched) {
    if (options_.format == s::RecordFormat::Table && !publisher_) return kExitSuccess;
    const s::CycleStamp stamp{s::iso8601_utc(when), cycle, context_.session.port(), reader_id_};
    std::vector<s::InventoryRecord> records = s::cycle_records(stamp, table, touched);
    if (options_.decode) add_uris(records);
    if (publisher_) {
        s::MqttRecordSink(*publisher_, reads_topic_).write_cycle(records);
        if (int code = check_publisher(); code != kExitSuccess) return code;
    }
    if (options_.format == s::RecordFormat::Table) return kExitSuccess;
    if (options_.output_sink) {
        if (!options_.output_sink->write_cycle(records)) {
            context_.err << "tagwright-cli: cannot write the output file " << options_.output
                         << ": " << options_.output_sink->error() << ".\n";
            return kExitNoReply;
        }
        return kExitSuccess;
    }
    context_.out << s::format_records(options_.format, records);
    // Each cycle reaches a pipe as it ends, not in blocks of 4 KiB.
    if (!context_.out.flush()) {
        note_output_error(errno);
        return kExitNoReply;
    }
    return kExitSuccess;
}

void InventoryOutputs::print_notices() {
    for (const std::string& line : publisher_->take_notices())
        context_.err << "tagwright-cli: " << line << "\n";
}

int InventoryOutputs::finish(int code) {
    if (!publisher_) return code;
    const bool signalled = interrupted();
    // A second signal skips the wait, as does a set-up the broker refused.
    const bool hopeless = !publisher_->fatal_error().empty();
    const auto skip = [hopeless] { return hopeless || platform::ending_signals_held() >= 2; };
    // Said only when the broker is slow to take the rest, as when it is away.
    if (!publisher_->wait_until_delivered(kQuietDrain, skip) && !skip()) {
        context_.err << "tagwright-cli: waiting up to "
                     << std::chrono::duration_cast<std::chrono::seconds>(kDrainTimeout).count()
                     << " s for the MQTT broker to take " << publisher_->queued() << " records"
                     << (signalled ? " (interrupt again to skip)" : "") << "\n"
                     << std::flush;
    }
    const s::MqttTotals totals = publisher_->finish(kDrainTimeout, skip);
    print_notices();
    publisher_.reset();
    if (totals.dropped > 0)
        context_.err << "tagwright-cli: " << totals.dropped
                     << " records were dropped: the MQTT queue of " << options_.mqtt_queue
                     << " was full while the broker was away (--mqtt-queue N).\n";
    if (totals.refused > 0)
        context_.err << "tagwright-cli: " << totals.refused
                     << " records were not queued: the MQTT connection refused them.\n";
    if (totals.undelivered > 0 && !signalled)
        context_.err << "tagwright-cli: " << totals.undelivered
                     << " records were not delivered: the MQTT broker did not take them before "
                        "the end.\n";
    platform::hold_ending_signals(false);
    const uint64_t lost = totals.dropped + totals.refused + totals.undelivered;
    if (signalled) {
        if (lost > 0)
            context_.err << "tagwright-cli: interrupted: " << lost
                         << " records were not delivered to the MQTT broker.\n";
        else
            context_.err << "tagwright-cli: interrupted: every queued record reached the MQTT "
                            "broker.\n";
        return kExitInterrupted;
    }
    if (lost > 0 && code == kExitSuccess) return kExitNoReply;
    return code;
}

}  // namespace tagwright::cli
