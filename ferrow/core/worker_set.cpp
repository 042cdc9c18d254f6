#include "worker_set.h"

namespace ferrow {

std::thread::id WorkerSet::start(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    reap_finished();
    auto worker = std::make_unique<Worker>();
    Worker* w = worker.get();
    w->thread = std::thread([w, fn = std::move(fn)] {
        fn();
        w->done = true;
    });
    std::thread::id id = w->thread.get_id();
    workers_.push_back(std::move(worker));
    return id;
}

void WorkerSet::reap_finished() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if ((*it)->done) {
            (*it)->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

void WorkerSet::join_all() {
    std::list<std::unique_ptr<Worker>> all;
    {
        std::lock_guard lock(mutex_);
        all.swap(workers_);
    }
    for (auto& w : all) w->thread.join();
}

size_t WorkerSet::running() const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& w : workers_) n += w->done ? 0 : 1;
    return n;
}

}  // namespace ferrow
