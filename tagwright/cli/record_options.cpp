#include "record_options.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#include "platform/environment.h"
#include "platform/file_access.h"
#include "platform/user_file.h"

namespace tagwright::cli {

namespace s = tagwright::session;

namespace {

constexpr uint64_t kMaxPasswordFile = 64 * 1024;
constexpr uint64_t kMaxCaFile = 4 * 1024 * 1024;

// The password is the file's first line, without its line end.
std::string password_problem(RecordOptions& o) {
    if (!o.mqtt_password_file.empty()) {
        const platform::UserFileRead read =
            platform::read_user_file(o.mqtt_password_file, kMaxPasswordFile);
        if (!read.ok())
            return "Cannot read the password file " + o.mqtt_password_file + ": " +
                   platform::user_file_error_text(read) + ".";
        std::string text(read.bytes.begin(), read.bytes.end());
        text = text.substr(0, text.find('\n'));
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty())
            return "The password file " + o.mqtt_password_file + " holds no password.";
        // The library takes the password as a C string: a NUL would cut it short.
        if (text.find('\0') != std::string::npos)
            return "The password file " + o.mqtt_password_file +
                   " holds a NUL byte, which a password cannot hold.";
        if (const platform::FileAccess access = platform::file_access(o.mqtt_password_file);
            access.others_may_read) {
            char mode[8];
            std::snprintf(mode, sizeof mode, "%04o", access.mode);
            o.warnings.push_back("warning: the password file " + o.mqtt_password_file +
                                 " may be read by others than its owner (mode " + mode +
                                 "); chmod 600 it.");
        }
        if (o.target->user.empty())
            return "A password needs a user name: --publish mqtt://USER@HOST/PREFIX.";
        o.mqtt_password = std::move(text);
    } else if (auto env = platform::environment_value(kMqttPasswordVariable);
               env && !env->empty()) {
        // Set for other runs or brokers: an address without a user has no use for it.
        if (o.target->user.empty()) {
            o.warnings.push_back(std::string(kMqttPasswordVariable) +
                                 " is ignored: the --publish address names no user "
                                 "(mqtt://USER@HOST/PREFIX).");
        } else {
            o.mqtt_password = std::move(*env);
        }
    }
    return {};
}

}  // namespace

void add_record_options(CLI::App& sub, RecordOptions& o) {
    sub.add_option("--format", o.format_name,
                   "table (default), csv or jsonl: one record per tag and cycle")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"table", "csv", "jsonl"}));
    sub.add_option("--output", o.output, "append the records to FILE instead of standard output")
        ->type_name("FILE");
    auto* publish =
        sub.add_option(
               "--publish", o.publish,
               "publish every record to an MQTT broker: mqtt[s]://[USER@]HOST[:PORT]/PREFIX")
            ->type_name("URL");
    sub.add_option("--mqtt-password-file", o.mqtt_password_file,
                   "the broker password, first line of FILE (else $TAGWRIGHT_MQTT_PASSWORD)")
        ->type_name("FILE")
        ->needs(publish);
    sub.add_option("--mqtt-cafile", o.mqtt_cafile,
                   "trust the certificates in FILE for mqtts:// (default: the system's)")
        ->type_name("FILE")
        ->needs(publish);
    sub.add_option("--mqtt-queue", o.mqtt_queue,
                   "records that may wait for an absent broker (default 10000)")
        ->type_name("N")
        ->check(CLI::Range(std::size_t{1}, std::size_t{10000000}))
        ->needs(publish);
}

std::string record_options_problem(RecordOptions& o, const CLI::App& sub) {
    o.format = *s::parse_record_format(o.format_name);  // CLI11 checked the name
    const bool has_output = sub.count("--output") > 0;
    if (has_output && o.output.empty()) return "--output names no file.";
    if (has_output && o.format == s::RecordFormat::Table)
        return "--output writes records: add --format csv or --format jsonl.";
    if (o.decode && o.format == s::RecordFormat::Table && sub.count("--publish") == 0)
        return "--decode adds the uri field to records: add --format csv, --format jsonl or "
               "--publish.";
    if (sub.count("--publish") > 0) {
        if (const char* unavailable = s::MqttPublisher::unavailable_reason()) return unavailable;
        std::string why;
        o.target = s::parse_mqtt_url(o.publish, why);
        if (!o.target) return "--publish: " + why + ".";
        if (sub.count("--mqtt-password-file") > 0 && o.mqtt_password_file.empty())
            return "--mqtt-password-file names no file.";
        if (!o.mqtt_cafile.empty() || sub.count("--mqtt-cafile") > 0) {
            if (!o.target->tls) return "--mqtt-cafile applies only to an mqtts:// address.";
            const platform::UserFileRead read = platform::read_user_file(o.mqtt_cafile, kMaxCaFile);
            if (!read.ok())
                return "Cannot read the certificate file " + o.mqtt_cafile + ": " +
                       platform::user_file_error_text(read) + ".";
        }
        if (std::string problem = password_problem(o); !problem.empty()) return problem;
    }
    if (has_output) {
        o.output_sink = std::make_shared<s::RecordFileSink>(o.format, o.decode);
        if (!o.output_sink->open(o.output))
            return "Cannot write the output file " + o.output + ": " + o.output_sink->error() + ".";
    }
    return {};
}

}  // namespace tagwright::cli
