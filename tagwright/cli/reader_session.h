// The link to one reader for the command line: finds or opens the port
// (optionally on an in-process simulated reader), runs exchanges and writes
// every sent and received line to the log file.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "cli_options.h"
#include "corvel/corvel.h"
#include "tagwright/protocol/command.h"
#include "tagwright/protocol/log_file.h"
#include "tagwright/session/exchange.h"
#include "tagwright/session/simulated_reader.h"

namespace tagwright::cli {

using session::ExchangeResult;

class ReaderSession {
  public:
    ReaderSession(const CliOptions& options, std::ostream& err);
    ~ReaderSession();

    // Starts the simulated reader when asked and connects: the named port is
    // checked with the version command, otherwise the bridge ports are
    // searched. Returns an exit code (kExitSuccess when connected).
    int connect();
    // Only the search, for `discover`: the ports that passed the bridge
    // filter, and the port of the reader (empty when none answered).
    int discover(std::ostream& out);

    const std::string& port() const { return port_; }

    // Closes the port and tries once to find the reader again: on the named
    // port, else by the search. True when a reader answered the version
    // command and `ours` (asked with the port open and named) took it; the
    // search goes on past readers it turns down.
    bool reopen(const std::function<bool(const std::string& port)>& ours);

    // One exchange on the link, without logging.
    ExchangeResult transfer(const session::Exchange& exchange);
    // Appends a line to the log file, if there is one.
    void log(const std::string& text);

  private:
    int start_simulator();

    const CliOptions& options_;
    std::ostream& err_;
    CCorvelApp app_;
    session::SimulatedReader simulator_;  // --simulate, in a port map of its own
    protocol::LogFileWriter log_writer_;
    std::string port_;
};

}  // namespace tagwright::cli
