// Cuts the bytes a host sends into command lines. A line starts after a line
// feed and ends at a carriage return; a line that ends with CR but never saw
// an LF still counts. Control bytes and bytes above 0x7E are dropped, and a
// line that grows past the limit is thrown away up to its end.
#pragma once

#include <string>
#include <vector>

namespace sim {

class LineAssembler {
  public:
    static constexpr size_t kMaxLine = 256;

    // Feeds bytes; returns the lines they completed (without LF and CR).
    std::vector<std::string> feed(const char* data, size_t n);

  private:
    std::string line_;
    bool overlong_ = false;
};

}  // namespace sim
