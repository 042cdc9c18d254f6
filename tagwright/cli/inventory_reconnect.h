// `inventory --reconnect`: a reader that stops answering or whose port goes
// away is waited for, the same reader by its reader ID, on its port (--port)
// or found again by the search; the inventory then goes on with its counts.
#pragma once

#include <functional>
#include <ostream>
#include <set>
#include <string>

#include "cli_host.h"
#include "reader_session.h"

namespace tagwright::cli {

class InventoryReconnect {
  public:
    InventoryReconnect(ReaderSession& session, CliHost& host, std::ostream& err)
        : session_(session), host_(host), err_(err) {}

    // Keeps the connected reader's ID from `id`, its answer to the reader-ID
    // command, to know it again. False (after saying why) when it did not
    // answer.
    bool remember_reader(const session::ExchangeResult& id);
    // Says "reader lost", waits until the same reader answers again and says
    // "reader back". Ends only then, or false when `give_up` says so (asked
    // between tries), or with the program, by a signal.
    bool wait_for_reader(const std::function<bool()>& give_up = {});

  private:
    // The reader ID as sent, without its line ends; empty when there was no
    // reply.
    std::string ask_reader_id();

    ReaderSession& session_;
    CliHost& host_;
    std::ostream& err_;
    std::string reader_id_;  // as sent: IDs are told apart by their bytes
};

}  // namespace tagwright::cli
