// Where an inventory's records go besides the counted table: standard
// output or the --output file as CSV or JSON lines, and the MQTT broker of
// --publish. Set up once the reader is connected, fed once per cycle.
#pragma once

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "record_options.h"
#include "tagwright/protocol/tag_table.h"
#include "tagwright/session/exchange.h"
#include "tagwright/session/inventory_record.h"
#include "tagwright/session/mqtt_publisher.h"

namespace tagwright::cli {

struct CommandContext;

class InventoryOutputs {
  public:
    InventoryOutputs(const RecordOptions& options, CommandContext& context);
    ~InventoryOutputs();

    // Whether the records name the reader, so start() needs its ID.
    bool needs_reader_id() const;

    // Takes the reader's ID from `id`, its answer to the reader-ID command
    // (asked when needs_reader_id()), writes the CSV header to standard
    // output and connects to the broker. An exit code.
    int start(const session::ExchangeResult& id);

    // Whether standard output shows the counted table (--format table).
    bool table_on_output() const;

    // The records of one cycle, whose reply was read at `when`; `touched`
    // as TagTable::merge_reply gave them. An exit code: kExitNoReply when
    // the records could not be written.
    int write_cycle(uint64_t cycle, const platform::SystemTime& when,
                    const protocol::TagTable& table, const std::vector<std::size_t>& touched);

    // The retained status of the reader while --reconnect waits for it.
    void reader_lost(bool lost);

    // Whether a signal asked the run to end; while records go to a broker,
    // a signal only asks, so that what is queued can still go out.
    bool interrupted() const;

    // The end: waits for the broker to take what is queued and says what it
    // did not take. Returns `code`, or kExitNoReply when records were lost;
    // kExitInterrupted after a signal (a second one skips the wait).
    int finish(int code);

  private:
    int start_publisher();
    void print_notices();
    int check_publisher();

    const RecordOptions& options_;
    CommandContext& context_;
    std::string reader_id_;
    std::string reads_topic_;
    std::unique_ptr<session::MqttPublisher> publisher_;
};

}  // namespace tagwright::cli
