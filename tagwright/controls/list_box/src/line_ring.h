// The lines of a log list: text bytes in one arena, a small fixed-size entry
// per line (where its text lies, its two colour indices). Appending and
// dropping from the front cost the same at any length. Memory stays within
// about twice the live text plus 16 bytes a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace tagwright::controls {

class LineRing {
  public:
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    void push_back(std::string_view text, std::uint8_t text_colour, std::uint8_t back_colour);
    // Drops the first `count` lines (all of them when count >= size()).
    void pop_front(std::size_t count);
    void clear();

    std::string_view text(std::size_t index) const;
    std::uint8_t text_colour(std::size_t index) const { return entries_[index].text_colour; }
    std::uint8_t back_colour(std::size_t index) const { return entries_[index].back_colour; }

    // Removes `count` lines from `first` on, keeping the order of the others.
    void erase(std::size_t first, std::size_t count);

    // Bytes held by the arena (live and dead), for tests of the bound.
    std::size_t arena_bytes() const { return bytes_.size(); }

  private:
    struct Entry {
        std::uint64_t start;  // absolute position in the arena
        std::uint32_t length;
        std::uint8_t text_colour;
        std::uint8_t back_colour;
    };

    void trim_front();
    void compact_if_sparse();

    std::deque<Entry> entries_;
    std::string bytes_;
    std::uint64_t base_ = 0;  // absolute position of bytes_[0]
    std::size_t live_bytes_ = 0;
};

}  // namespace tagwright::controls
