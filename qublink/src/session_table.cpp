#include "session_table.h"

#include <algorithm>
#include <vector>

namespace qublink {

namespace {
void end_sessions(std::vector<std::shared_ptr<QubSession>>& ended) {
    // Outside the table lock: waiting for a reader takes up to one slice.
    for (auto& session : ended) session->end();
    ended.clear();
}
}  // namespace

SessionTable& SessionTable::instance() {
    static SessionTable table;
    return table;
}

SessionTable::~SessionTable() {
    end_all();
}

std::shared_ptr<QubSession> SessionTable::find(QubHandle handle) {
    std::lock_guard lock(mutex_);
    for (auto& slot : slots_)
        if (slot && slot->handle() == handle) return slot;
    return nullptr;
}

bool SessionTable::add(std::shared_ptr<QubSession> session) {
    std::lock_guard lock(mutex_);
    for (auto& slot : slots_) {
        if (!slot) {
            slot = std::move(session);
            return true;
        }
    }
    return false;
}

bool SessionTable::end(QubHandle handle) {
    std::vector<std::shared_ptr<QubSession>> ended;
    {
        std::lock_guard lock(mutex_);
        for (auto& slot : slots_)
            if (slot && slot->handle() == handle) ended.push_back(std::move(slot));
    }
    bool found = !ended.empty();
    end_sessions(ended);
    return found;
}

std::vector<std::shared_ptr<QubSession>> SessionTable::sessions() {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<QubSession>> all;
    for (auto& slot : slots_)
        if (slot) all.push_back(slot);
    return all;
}

void SessionTable::take_out(std::vector<std::shared_ptr<QubSession>>& chosen) {
    std::lock_guard lock(mutex_);
    for (auto& slot : slots_)
        if (slot && std::find(chosen.begin(), chosen.end(), slot) != chosen.end()) slot.reset();
}

// The devices are asked outside the table lock: asking waits for the
// session's write lock, and the table must stay free for the transfers of
// every other session meanwhile.
void SessionTable::sweep_unplugged() {
    std::vector<std::shared_ptr<QubSession>> ended;
    for (auto& session : sessions())
        if (!session->device_answers()) ended.push_back(session);
    take_out(ended);
    end_sessions(ended);
}

void SessionTable::end_live_session_of(const std::string& path) {
    std::vector<std::shared_ptr<QubSession>> ended;
    for (auto& session : sessions())
        if (session->path() == path && session->device_answers()) ended.push_back(session);
    take_out(ended);
    end_sessions(ended);
}

void SessionTable::end_all() {
    std::vector<std::shared_ptr<QubSession>> ended;
    {
        std::lock_guard lock(mutex_);
        for (auto& slot : slots_)
            if (slot) ended.push_back(std::move(slot));
    }
    end_sessions(ended);
}

}  // namespace qublink
