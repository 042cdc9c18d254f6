#include "inventory_watch.h"

#include <algorithm>
#include <cstdio>

#include "platform/system.h"
#include "platform/terminal.h"

namespace tagwright::cli {

namespace {
constexpr uint32_t kRedrawMs = 250;  // at most four lines a second
constexpr uint32_t kWindowMs = 1000;
// "Erase to the end of the line".
constexpr const char* kClearToEnd = "\x1b[K";
constexpr int kUnknownColumns = 80;
}  // namespace

InventoryWatch::InventoryWatch(std::ostream& err, bool wanted, int repeat)
    : err_(err),
      active_(wanted && platform::is_terminal(platform::StandardStream::Error)),
      output_on_terminal_(platform::is_terminal(platform::StandardStream::Output)),
      repeat_(repeat),
      start_ms_(platform::tick_ms()) {}

InventoryWatch::~InventoryWatch() {
    if (!active_) return;
    draw();  // the last figures, unless the line was drawn just now
    err_ << "\n" << std::flush;
}

void InventoryWatch::hide() {
    if (!active_ || !drawn_) return;
    err_ << '\r' << kClearToEnd << std::flush;
    drawn_ = false;  // the next draw comes at once
}

void InventoryWatch::before_output() {
    if (output_on_terminal_) hide();
}

void InventoryWatch::cycle_done(int cycle, std::size_t unique_tags, uint64_t reads) {
    if (!active_) return;
    cycle_ = cycle;
    unique_tags_ = unique_tags;
    total_reads_ += reads;
    const uint32_t now = platform::tick_ms();
    while (!recent_.empty() && now - recent_.front().first >= kWindowMs) recent_.pop_front();
    recent_.emplace_back(now, reads);
    draw();
}

void InventoryWatch::pause(uint32_t ms) {
    if (!active_) {
        platform::sleep_ms(ms);
        return;
    }
    const uint32_t start = platform::tick_ms();
    for (uint32_t waited = 0; waited < ms; waited = platform::tick_ms() - start) {
        platform::sleep_ms(std::min(kRedrawMs, ms - waited));
        draw();
    }
}

void InventoryWatch::draw() {
    const uint32_t now = platform::tick_ms();
    if (drawn_ && now - drawn_at_ < kRedrawMs) return;
    err_ << '\r' << fit_watch_line(text(now)) << kClearToEnd << std::flush;
    drawn_ = true;
    drawn_at_ = now;
}

std::string InventoryWatch::text(uint32_t now) const {
    return watch_figures(cycle_, repeat_, unique_tags_, total_reads_, recent_, now, start_ms_);
}

std::string watch_figures(int cycle, int repeat, std::size_t unique_tags, uint64_t total_reads,
                          const std::deque<std::pair<uint32_t, uint64_t>>& recent, uint32_t now,
                          uint32_t start_ms) {
    uint64_t last_second = 0;
    for (const auto& [at, reads] : recent)
        if (now - at < kWindowMs) last_second += reads;
    const uint32_t elapsed = now - start_ms;
    char line[200];
    std::snprintf(line, sizeof line,
                  "cycle %d of %d, %zu unique tags, %llu reads in the last second, %llu reads, "
                  "%u:%02u:%02u.%u",
                  cycle, repeat, unique_tags, static_cast<unsigned long long>(last_second),
                  static_cast<unsigned long long>(total_reads), elapsed / 3600000,
                  elapsed / 60000 % 60, elapsed / 1000 % 60, elapsed / 100 % 10);
    return line;
}

std::string fit_watch_line(std::string line) {
    int columns = platform::terminal_columns(platform::StandardStream::Error);
    if (columns <= 0) columns = kUnknownColumns;
    if (line.size() >= static_cast<std::size_t>(columns))
        line.resize(static_cast<std::size_t>(columns - 1));
    return line;
}

}  // namespace tagwright::cli
