#include "tmx/frame/frame.h"

namespace tmx {

std::string ReceiveBuffer::data_text(size_t from, size_t n) const {
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.push_back(static_cast<char>(data(from + i)));
    return out;
}

Bytes frame(uint8_t instruction, const Bytes& data) {
    Bytes out{kStx, instruction};
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes config_read_frame(uint8_t address, uint8_t length) {
    return frame(ins::kConfig, {address, length});
}

Bytes config_write_frame(uint8_t address, uint8_t length, const Bytes& values) {
    Bytes data{address, length};
    data.insert(data.end(), values.begin(), values.end());
    return frame(ins::kConfig, data);
}

Bytes uhf_frame(const std::string& text) {
    return frame(ins::kUhfCommand, Bytes(text.begin(), text.end()));
}

int config_read_reply_length(uint8_t length) {
    return 5 + length;
}

int config_write_reply_length(const Bytes& request) {
    return static_cast<int>(request.size()) + 1;
}

}  // namespace tmx
