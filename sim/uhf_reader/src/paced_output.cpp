#include "paced_output.h"

#include <algorithm>
#include <cmath>

namespace sim {

void PacedOutput::push(OutputPiece piece) {
    pieces_.push_back(Active{std::move(piece)});
}

void PacedOutput::finish_endless(const std::string& tail) {
    if (!in_endless()) return;
    Active& a = pieces_.front();
    // Keep what is already out; the pattern stops at the next byte.
    OutputPiece rest;
    rest.bytes = tail;
    rest.bytes_per_ms = a.piece.bytes_per_ms;
    const std::string pattern = a.piece.bytes;
    a.piece.endless = false;
    a.piece.bytes.clear();
    for (size_t i = 0; i < a.sent; ++i) a.piece.bytes.push_back(pattern[i % pattern.size()]);
    a.piece.bytes += tail;
}

void PacedOutput::begin_front(Clock::time_point now) {
    Active& a = pieces_.front();
    if (a.started) return;
    // A pause counts from the end of the previous piece, or from now when
    // the line has been idle since.
    const auto base = std::max(now, last_end_);
    a.start = base + std::chrono::milliseconds(a.piece.pause_before_ms);
    a.started = true;
}

size_t PacedOutput::allowed(const Active& a, Clock::time_point now) const {
    if (now < a.start) return 0;
    const double elapsed_ms = std::chrono::duration<double, std::milli>(now - a.start).count();
    // The first byte may start at once; it is whole one byte time later.
    return static_cast<size_t>(std::floor(elapsed_ms * a.piece.bytes_per_ms)) + 1;
}

std::string PacedOutput::due(Clock::time_point now, size_t limit) {
    if (pieces_.empty()) return {};
    begin_front(now);
    const Active& a = pieces_.front();
    size_t n = allowed(a, now);
    n = n > a.sent ? n - a.sent : 0;
    if (!a.piece.endless) n = std::min(n, a.piece.bytes.size() - a.sent);
    n = std::min(n, limit);
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t k = a.sent + i;
        out.push_back(a.piece.endless ? a.piece.bytes[k % a.piece.bytes.size()] : a.piece.bytes[k]);
    }
    return out;
}

bool PacedOutput::consumed(size_t n, Clock::time_point now) {
    if (pieces_.empty()) return false;
    Active& a = pieces_.front();
    a.sent += n;
    if (a.piece.endless || a.sent < a.piece.bytes.size()) return false;
    const bool vanish = a.piece.vanish_after;
    // The line is busy until the last byte's bit times have passed.
    last_end_ =
        std::max(now, a.start + std::chrono::microseconds(static_cast<long>(
                                    1000.0 * static_cast<double>(a.sent) / a.piece.bytes_per_ms)));
    pieces_.pop_front();
    return vanish;
}

int PacedOutput::ms_until_due(Clock::time_point now) {
    if (pieces_.empty()) return -1;
    begin_front(now);
    const Active& a = pieces_.front();
    if (now < a.start) {
        return static_cast<int>(
            std::chrono::ceil<std::chrono::milliseconds>(a.start - now).count());
    }
    if (allowed(a, now) > a.sent) return 0;
    const double next_ms = static_cast<double>(a.sent) / a.piece.bytes_per_ms;
    const double elapsed_ms = std::chrono::duration<double, std::milli>(now - a.start).count();
    return std::max(1, static_cast<int>(std::ceil(next_ms - elapsed_ms)));
}

}  // namespace sim
