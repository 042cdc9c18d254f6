// Reading fixed bit fields out of a hex text, most significant bit first.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tagwright::protocol {

class HexBits {
  public:
    // Empty when `hex` holds anything but hex digits.
    static std::optional<HexBits> parse(std::string_view hex);

    size_t size() const { return nibbles_.size() * 4; }
    // `count` (at most 64) bits from bit `first`; the caller keeps within size().
    uint64_t take(size_t first, size_t count) const;

  private:
    std::vector<uint8_t> nibbles_;
};

}  // namespace tagwright::protocol
