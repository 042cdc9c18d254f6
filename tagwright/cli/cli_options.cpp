#include "cli_options.h"

#include <charconv>
#include <cstring>
#include <set>

namespace tagwright::cli {

namespace {

// Number of arguments each command takes.
const std::set<std::string>& no_arg_commands() {
    static const std::set<std::string> k{"discover", "info", "epc", "tid", "inventory"};
    return k;
}

int arity(const std::string& command) {
    if (no_arg_commands().count(command)) return 0;
    if (command == "password" || command == "rmc") return 1;
    if (command == "lock" || command == "kill") return 2;
    if (command == "read") return 3;
    if (command == "select" || command == "write") return 4;
    return -1;
}

bool parse_int(const char* text, int low, int high, int& out) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end && out >= low && out <= high;
}

}  // namespace

std::optional<CliOptions> parse_options(int argc, const char* const* argv, std::string& error) {
    CliOptions o;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--simulate") {
            o.simulate = true;
        } else if (a == "--port" || a == "--log" || a == "--password" || a == "--scenario") {
            const char* v = value(a.c_str());
            if (!v) return std::nullopt;
            if (a == "--port") o.port = v;
            if (a == "--log") o.log_file = v;
            if (a == "--password") o.password = v;
            if (a == "--scenario") o.scenario = v;
        } else if (a == "--select") {
            if (i + 4 >= argc) {
                error = "--select needs BANK ADDR LEN DATA";
                return std::nullopt;
            }
            o.select = std::vector<std::string>{argv[i + 1], argv[i + 2], argv[i + 3], argv[i + 4]};
            i += 4;
        } else if (a == "--repeat" || a == "--interval") {
            const char* v = value(a.c_str());
            if (!v) return std::nullopt;
            int& target = a == "--repeat" ? o.repeat : o.interval_ms;
            if (!parse_int(v, a == "--repeat" ? 1 : 0, 1000000, target)) {
                error = a + " wants a whole number" + (a == "--repeat" ? " of at least 1" : "");
                return std::nullopt;
            }
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            error = "unknown option " + a;
            return std::nullopt;
        } else {
            positional.push_back(a);
        }
    }
    if (o.help) return o;
    if (positional.empty()) {
        error = "no command given";
        return std::nullopt;
    }
    o.command = positional.front();
    o.args.assign(positional.begin() + 1, positional.end());
    const int n = arity(o.command);
    if (n < 0) {
        error = "unknown command " + o.command;
        return std::nullopt;
    }
    if (static_cast<int>(o.args.size()) != n) {
        error = o.command + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
        return std::nullopt;
    }
    if (o.password && o.select) {
        error = "--password and --select exclude each other";
        return std::nullopt;
    }
    return o;
}

const char* usage_text() {
    return R"(usage: tagwright-cli [options] COMMAND [ARGS]

Talks to a UHF reader on a serial port. Without --port, the reader is found
the way the utility finds it: the bridge ports are tried with the version
command, and the first that answers is used.

commands:
  discover                       search the ports and name the reader's port
  info                           port, firmware version and reader identifier
  epc                            EPC of the tag in the field
  tid                            TID of the tag in the field
  inventory                      multi-tag inventory; prints the counted tag table
  select BANK ADDR LEN DATA      select tags (bit address, bit length, bit data)
  password PWD                   send the access password
  read BANK ADDR LEN             read LEN words at word ADDR of BANK
  write BANK ADDR LEN DATA       write LEN words of hex DATA at word ADDR of BANK
  lock MASK ACTION               lock (3 hex digits each)
  kill PASSWORD BITS             kill (8 hex digits, recommissioning bits 0-7)
  rmc KEY                        remote-control key: power, up, down, red-on, red-off,
                                 green-on, green-off, blue-on, blue-off, pair
  BANK is reserved, epc, tid, user or 0-3; numbers are hex as on the reader page.

options:
  --port NAME                    use this port (e.g. COM20, ttyUSB0) instead of searching
  --simulate                     start the built-in simulated reader and use it
  --scenario FILE                tags of the simulated reader (with --simulate)
  --log FILE                     append every sent and received line to FILE
  --password PWD                 send the access password before read or write
  --select BANK ADDR LEN DATA    run select before read or write
  --repeat N                     inventory cycles (default 1)
  --interval MS                  pause between inventory cycles (default 0)
  --help                         this text

exit codes: 0 success, 1 usage, 2 no reader found, 3 input refused,
            4 no reply, 5 the reader answered with an error or no tag
)";
}

}  // namespace tagwright::cli
