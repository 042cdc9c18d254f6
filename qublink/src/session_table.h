// The table of 128 session slots. Lookups may come from any thread; the
// sessions are shared so that a call still running on one keeps it alive
// while another thread ends it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "module_settings.h"
#include "session.h"

namespace qublink {

class SessionTable {
  public:
    static SessionTable& instance();
    ~SessionTable();  // library unload: ends every remaining session

    std::shared_ptr<QubSession> find(QubHandle handle);
    // Puts the session into the first empty slot; false when all are taken.
    bool add(std::shared_ptr<QubSession> session);
    // Ends the session of `handle` and closes its device; false if none.
    bool end(QubHandle handle);
    // Ends every session whose device no longer answers (unplugged).
    void sweep_unplugged();
    // Ends a session on the device at `path` that still answers.
    void end_live_session_of(const std::string& path);

  private:
    SessionTable() = default;
    void end_all();
    // A copy of the occupied slots, taken under the lock.
    std::vector<std::shared_ptr<QubSession>> sessions();
    // Empties the slots that hold one of `chosen`.
    void take_out(std::vector<std::shared_ptr<QubSession>>& chosen);

    std::mutex mutex_;
    std::array<std::shared_ptr<QubSession>, kSessionSlots> slots_;
};

}  // namespace qublink
