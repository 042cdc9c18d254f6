// The simulator's transmit side: replies queued as pieces, each after its own
// pause, sent no faster than the line could carry them. A clock decides how
// many bytes are due; the caller writes them whenever it wakes (about every
// millisecond while something is due), so nothing spins per byte.
#pragma once

#include <chrono>
#include <deque>
#include <string>

namespace sim {

struct OutputPiece {
    std::string bytes;
    int pause_before_ms = 0;
    double bytes_per_ms = 3.84;
    bool endless = false;       // repeat `bytes` until finish_endless()
    bool vanish_after = false;  // the port goes away once this piece is out
};

class PacedOutput {
  public:
    using Clock = std::chrono::steady_clock;

    void push(OutputPiece piece);
    bool idle() const { return pieces_.empty(); }
    void clear() { pieces_.clear(); }
    // Ends an endless piece: what is due goes out, then `tail`.
    void finish_endless(const std::string& tail);
    bool in_endless() const { return !pieces_.empty() && pieces_.front().piece.endless; }

    // The bytes due at `now` (at most `limit`), without removing them.
    std::string due(Clock::time_point now, size_t limit);
    // Marks `n` of the bytes returned by due() as written. Returns true when
    // this ended a piece marked vanish_after.
    bool consumed(size_t n, Clock::time_point now);
    // Milliseconds until the next byte is due (0: now), -1 when idle.
    int ms_until_due(Clock::time_point now);

  private:
    struct Active {
        OutputPiece piece;
        bool started = false;
        Clock::time_point start{};
        size_t sent = 0;
    };
    void begin_front(Clock::time_point now);
    size_t allowed(const Active& a, Clock::time_point now) const;

    std::deque<Active> pieces_;
    Clock::time_point last_end_{};
};

}  // namespace sim
