#include "line_ring.h"

#include <algorithm>
#include <limits>

namespace tagwright::controls {

namespace {
// Dead space below this is never worth a copy.
constexpr std::size_t kSlackBytes = 64 * 1024;
}  // namespace

void LineRing::push_back(std::string_view text, std::uint8_t text_colour,
                         std::uint8_t back_colour) {
    const std::size_t length =
        std::min<std::size_t>(text.size(), std::numeric_limits<std::uint32_t>::max());
    entries_.push_back(
        Entry{base_ + bytes_.size(), static_cast<std::uint32_t>(length), text_colour, back_colour});
    bytes_.append(text.data(), length);
    live_bytes_ += length;
}

void LineRing::pop_front(std::size_t count) {
    if (count >= entries_.size()) {
        clear();
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& e = entries_.front();
        live_bytes_ -= e.length;
        entries_.pop_front();
    }
    trim_front();
}

void LineRing::clear() {
    entries_.clear();
    std::string().swap(bytes_);
    base_ = 0;
    live_bytes_ = 0;
}

std::string_view LineRing::text(std::size_t index) const {
    const Entry& e = entries_[index];
    return std::string_view(bytes_).substr(static_cast<std::size_t>(e.start - base_), e.length);
}

void LineRing::erase(std::size_t first, std::size_t count) {
    if (first >= entries_.size() || count == 0) return;
    count = std::min(count, entries_.size() - first);
    if (first == 0) {
        pop_front(count);
        return;
    }
    const auto from = entries_.begin() + static_cast<std::ptrdiff_t>(first);
    const auto to = from + static_cast<std::ptrdiff_t>(count);
    for (auto it = from; it != to; ++it) live_bytes_ -= it->length;
    entries_.erase(from, to);
    compact_if_sparse();
}

void LineRing::trim_front() {
    if (entries_.empty()) return;
    const std::size_t dead = static_cast<std::size_t>(entries_.front().start - base_);
    // Cutting the front only once it is half the arena keeps the copies
    // amortised to a constant per byte.
    if (dead > kSlackBytes && dead * 2 > bytes_.size()) {
        bytes_.erase(0, dead);
        base_ += dead;
    }
}

void LineRing::compact_if_sparse() {
    if (bytes_.size() <= kSlackBytes || bytes_.size() <= 2 * live_bytes_) return;
    std::string packed;
    packed.reserve(live_bytes_);
    for (Entry& e : entries_) {
        const std::size_t from = static_cast<std::size_t>(e.start - base_);
        e.start = packed.size();
        packed.append(bytes_, from, e.length);
    }
    bytes_.swap(packed);
    base_ = 0;
}

}  // namespace tagwright::controls
