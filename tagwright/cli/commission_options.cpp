#include "commission_options.h"

#include <CLI/CLI.hpp>

#include "cli_options.h"
#include "exit_codes.h"
#include "platform/user_file.h"
#include "tagwright/protocol/epc_encode.h"

namespace tagwright::cli {

namespace s = tagwright::session;

namespace {

constexpr uint64_t kMaxPasswordFile = 4096;
constexpr uint64_t kMaxLogFile = uint64_t{256} << 20;

}  // namespace

void add_epc_filter_option(CLI::App& sub, CliOptions& o) {
    sub.add_option("--filter", o.epc_filter,
                   "filter value 0-7 of a pure-identity URI (default 0); a tag URI carries its own")
        ->type_name("F");
}

void add_commission_options(CLI::App& sub, CliOptions& o) {
    CommissionOptions& c = o.commission;
    sub.add_option("--count", c.count, "tags to commission")
        ->type_name("K")
        ->required()
        ->check(CLI::Range(1, 1000000));
    sub.add_option("--start", c.start,
                   "first serial (default: after the highest serial in the log, else 1)")
        ->type_name("S");
    sub.add_option("--log", c.log_file,
                   "append a CSV row per tag (time,serial,tid,old_epc,new_epc,uri,result); a "
                   "rerun skips the TIDs it names and goes on after its highest serial")
        ->type_name("FILE");
    auto* password = sub.add_option("--access-password-file", c.password_file,
                                    "write the access password on the first line of FILE "
                                    "(1-8 hex digits) to each tag and read it back")
                         ->type_name("FILE");
    auto* lock = sub.add_flag("--lock", c.lock,
                              "lock the EPC against writes and the access password against "
                              "reads and writes without the password")
                     ->needs(password);
    sub.add_flag("--permanent", c.permanent, "with --lock: lock the EPC for good")->needs(lock);
}

std::string check_commission_options(CliOptions& o, const CLI::App& sub) {
    CommissionOptions& c = o.commission;
    if (sub.count("--log") > 0 && c.log_file.empty()) return "--log names no file.";
    if (sub.count("--access-password-file") > 0) {
        if (c.password_file.empty()) return "--access-password-file names no file.";
        const platform::UserFileRead read =
            platform::read_user_file(c.password_file, kMaxPasswordFile);
        if (!read.ok())
            return "Cannot read the access password file " + c.password_file + ": " +
                   platform::user_file_error_text(read) + ".";
        std::string why;
        const auto password = s::parse_access_password(
            std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()),
            &why);
        if (!password) return "The access password file " + c.password_file + ": " + why + ".";
        c.access_password = *password;
    }
    if (!c.log_file.empty()) {
        const platform::UserFileRead read = platform::read_user_file(c.log_file, kMaxLogFile);
        const bool missing =
            read.error == platform::UserFileError::kSystem && read.system_error == ENOENT;
        if (!read.ok() && !missing)
            return "Cannot read the log file " + c.log_file + ": " +
                   platform::user_file_error_text(read) + ".";
        std::string why;
        const std::string_view text(reinterpret_cast<const char*>(read.bytes.data()),
                                    read.bytes.size());
        if (!s::parse_commission_log(text, c.log, &why))
            return "The log file " + c.log_file + " is not a commission log: " + why + ".";
        c.log_needs_line_end = !text.empty() && text.back() != '\n';
    }
    return {};
}

int check_commission_fields(CliOptions& o, std::ostream& err) {
    CommissionOptions& c = o.commission;
    std::string why;
    const auto t = s::parse_serial_template(o.commission_template, &why);
    if (!t) {
        err << why << "\n";
        return kExitRefused;
    }
    c.serial_template = *t;
    const auto& highest = c.log.highest_serial;
    if (c.start && highest && *c.start <= *highest) {
        err << "--start " << *c.start << " would reuse a serial of the log, which goes up to "
            << *highest << "; leave --start out to go on after it.\n";
        return kExitRefused;
    }
    c.first_serial = c.start ? *c.start : highest ? *highest + 1 : 1;
    // The first and the last serial of the run must both encode.
    for (uint64_t serial : {c.first_serial, c.first_serial + static_cast<uint64_t>(c.count) - 1}) {
        const std::string uri = s::serial_uri(c.serial_template, serial);
        const protocol::EpcEncoding e = protocol::uri_to_epc(uri);
        if (e.hex.empty()) {
            err << uri << ": " << e.refusal << "\n";
            return kExitRefused;
        }
    }
    return kExitSuccess;
}

}  // namespace tagwright::cli
