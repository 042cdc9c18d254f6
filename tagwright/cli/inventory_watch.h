// The live status line of `inventory --watch`: one line on standard error,
// redrawn in place at most four times a second and cut to the terminal's
// width, and only when standard error is a terminal, so nothing of it
// reaches a file or a pipe.
#pragma once

#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <utility>

namespace tagwright::cli {

// The figures of a watch line at `now`: the cycle of `repeat`, the unique
// tags, the reads of the last second of `recent` ((tick, reads) pairs) and
// in all, and the time since `start_ms`.
std::string watch_figures(int cycle, int repeat, std::size_t unique_tags, uint64_t total_reads,
                          const std::deque<std::pair<uint32_t, uint64_t>>& recent, uint32_t now,
                          uint32_t start_ms);

// A watch line written over the old one, never blanked first: one column
// short of standard error's width, so that the terminal does not wrap it.
std::string fit_watch_line(std::string line);

class InventoryWatch {
  public:
    // `wanted`: --watch was given. The line shows only when standard error is
    // also a terminal.
    InventoryWatch(std::ostream& err, bool wanted, int repeat);
    ~InventoryWatch();  // ends the line

    bool active() const { return active_; }
    // Takes the line away before other output goes to standard error; the
    // next draw puts it back at once.
    void hide();
    // The same before output to standard output, when that is a terminal.
    void before_output();
    // After each cycle: `unique_tags` rows in the table, `reads` tag records
    // in this cycle's reply.
    void cycle_done(int cycle, std::size_t unique_tags, uint64_t reads);
    // Sleeps `ms`, keeping the line (elapsed time, reads in the last second)
    // current meanwhile.
    void pause(uint32_t ms);

  private:
    void draw();
    std::string text(uint32_t now) const;

    std::ostream& err_;
    const bool active_;
    const bool output_on_terminal_;
    const int repeat_;
    const uint32_t start_ms_;
    int cycle_ = 0;
    std::size_t unique_tags_ = 0;
    uint64_t total_reads_ = 0;
    std::deque<std::pair<uint32_t, uint64_t>> recent_;  // (tick, reads) of the last second
    bool drawn_ = false;
    uint32_t drawn_at_ = 0;
};

}  // namespace tagwright::cli
