// The options of `inventory` that send its records on: --format, --output,
// --publish with --mqtt-password-file, --mqtt-cafile and --mqtt-queue.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tagwright/session/mqtt_publisher.h"
#include "tagwright/session/mqtt_target.h"
#include "tagwright/session/record_file_sink.h"
#include "tagwright/session/record_format.h"

namespace CLI {
class App;
}

namespace tagwright::cli {

// The variable a password for --publish may come from instead of a file.
constexpr const char* kMqttPasswordVariable = "TAGWRIGHT_MQTT_PASSWORD";

struct RecordOptions {
    std::string format_name = "table";                    // --format table|csv|jsonl
    std::string output;                                   // --output FILE
    std::string publish;                                  // --publish URL
    std::string mqtt_password_file;                       // --mqtt-password-file FILE
    std::string mqtt_cafile;                              // --mqtt-cafile FILE
    std::size_t mqtt_queue = session::kDefaultMqttQueue;  // --mqtt-queue N
    bool decode = false;                                  // --decode: the uri field

    // Filled by record_options_problem once the options are checked.
    session::RecordFormat format = session::RecordFormat::Table;
    std::shared_ptr<session::RecordFileSink> output_sink;  // --output, opened
    std::optional<session::MqttTarget> target;             // --publish
    std::optional<std::string> mqtt_password;              // never shown
    std::vector<std::string> warnings;                     // for standard error; the run goes on
};

void add_record_options(CLI::App& sub, RecordOptions& options);

// Checks what CLI11 leaves to us, reads the password and opens the output
// file (the last step, as it creates the file). Empty when all is well.
std::string record_options_problem(RecordOptions& options, const CLI::App& sub);

}  // namespace tagwright::cli
