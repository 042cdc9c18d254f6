// The terminal's worker threads (receive threads and file senders). Nobody
// waits for a worker while the program runs; at its end every worker is
// joined, so none outlives the state it uses.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace ferrow {

class WorkerSet {
  public:
    WorkerSet() = default;
    ~WorkerSet() { join_all(); }
    WorkerSet(const WorkerSet&) = delete;
    WorkerSet& operator=(const WorkerSet&) = delete;

    // Starts fn on a new thread and returns its id.
    std::thread::id start(std::function<void()> fn);
    void join_all();
    // Workers that have not yet returned.
    size_t running() const;

  private:
    struct Worker {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void reap_finished();  // mutex_ held

    mutable std::mutex mutex_;
    std::list<std::unique_ptr<Worker>> workers_;
};

}  // namespace ferrow
