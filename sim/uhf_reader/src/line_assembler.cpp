#include "line_assembler.h"

namespace sim {

std::vector<std::string> LineAssembler::feed(const char* data, size_t n) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c == '\n') {
            line_.clear();
            overlong_ = false;
        } else if (c == '\r') {
            if (!line_.empty() && !overlong_) lines.push_back(line_);
            line_.clear();
            overlong_ = false;
        } else if (c >= 0x20 && c <= 0x7E && c != ' ') {
            if (line_.size() >= kMaxLine)
                overlong_ = true;
            else
                line_.push_back(static_cast<char>(c));
        }
    }
    return lines;
}

}  // namespace sim
