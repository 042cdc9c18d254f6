// A Display that records what the workers show. Messages count as dismissed
// at once unless hold_messages is set, in which case they wait for
// end_messages() like a box nobody answers.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "display.h"

namespace ferrow::testing {

class RecordingDisplay : public Display {
  public:
    // Called on the worker's thread for every control text, before it is recorded.
    std::function<void(int, const std::string&)> on_text;
    bool hold_messages = false;

    void set_control_text(int id, const std::string& text) override {
        if (on_text) on_text(id, text);
        std::lock_guard lock(mutex_);
        texts_[id] = text;
    }
    void show_message(const std::string& text) override {
        std::unique_lock lock(mutex_);
        if (ended_) return;
        messages_.push_back(text);
        if (hold_messages) released_.wait(lock, [&] { return ended_; });
    }
    void end_messages() override {
        std::lock_guard lock(mutex_);
        ended_ = true;
        released_.notify_all();
    }

    std::string text(int id) const {
        std::lock_guard lock(mutex_);
        auto it = texts_.find(id);
        return it == texts_.end() ? std::string{"<unset>"} : it->second;
    }
    std::vector<std::string> messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::map<int, std::string> texts_;
    std::vector<std::string> messages_;
    bool ended_ = false;
};

}  // namespace ferrow::testing
