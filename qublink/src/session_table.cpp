#include "session_table.h"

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

void SessionTable::sweep_unplugged() {
    std::vector<std::shared_ptr<QubSession>> ended;
    {
        std::lock_guard lock(mutex_);
        for (auto& slot : slots_)
            if (slot && !slot->device_answers()) ended.push_back(std::move(slot));
    }
    end_sessions(ended);
}

void SessionTable::end_live_session_of(const std::string& path) {
    std::vector<std::shared_ptr<QubSession>> ended;
    {
        std::lock_guard lock(mutex_);
        for (auto& slot : slots_)
            if (slot && slot->path() == path && slot->device_answers())
                ended.push_back(std::move(slot));
    }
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
