#include "virtual_protocol.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>

#include "platform/registry.h"
#include "platform/system.h"

namespace platform::hid::wire {

namespace {

bool write_all(int fd, const uint8_t* data, size_t n) {
    while (n > 0) {
        ssize_t sent = ::send(fd, data, n, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += sent;
        n -= static_cast<size_t>(sent);
    }
    return true;
}

bool read_exact(int fd, uint8_t* data, size_t n) {
    while (n > 0) {
        ssize_t got = ::recv(fd, data, n, 0);
        if (got == 0) return false;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

ReadResult read_exact_until(int fd, uint8_t* data, size_t n, int64_t deadline_ms) {
    while (n > 0) {
        ssize_t got = ::recv(fd, data, n, MSG_DONTWAIT);
        if (got == 0) return ReadResult::kClosed;
        if (got > 0) {
            data += got;
            n -= static_cast<size_t>(got);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return ReadResult::kClosed;
        const int64_t left = deadline_ms - platform::monotonic_ms();
        if (left <= 0) return ReadResult::kTimedOut;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return ReadResult::kClosed;
    }
    return ReadResult::kMessage;
}

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

uint16_t get16(const std::vector<uint8_t>& in, size_t at) {
    return static_cast<uint16_t>(in[at] | (in[at + 1] << 8));
}

}  // namespace

std::vector<uint8_t> encode_message(uint8_t type, const uint8_t* payload, size_t length) {
    std::vector<uint8_t> frame;
    if (length > 0xFFFF) return frame;
    frame.reserve(3 + length);
    frame.push_back(type);
    put16(frame, static_cast<uint16_t>(length));
    frame.insert(frame.end(), payload, payload + length);
    return frame;
}

bool take_message(std::vector<uint8_t>& inbox, Message& out) {
    if (inbox.size() < 3) return false;
    size_t length = static_cast<size_t>(inbox[1] | (inbox[2] << 8));
    if (inbox.size() < 3 + length) return false;
    out.type = inbox[0];
    out.payload.assign(inbox.begin() + 3, inbox.begin() + 3 + static_cast<long>(length));
    inbox.erase(inbox.begin(), inbox.begin() + 3 + static_cast<long>(length));
    return true;
}

bool send_message(int fd, uint8_t type, const uint8_t* payload, size_t length) {
    std::vector<uint8_t> frame = encode_message(type, payload, length);
    return !frame.empty() && write_all(fd, frame.data(), frame.size());
}

bool read_message(int fd, Message& out) {
    uint8_t header[3];
    if (!read_exact(fd, header, sizeof header)) return false;
    out.type = header[0];
    out.payload.resize(static_cast<size_t>(header[1] | (header[2] << 8)));
    return out.payload.empty() || read_exact(fd, out.payload.data(), out.payload.size());
}

ReadResult read_message_until(int fd, Message& out, int64_t deadline_ms) {
    uint8_t header[3];
    if (auto r = read_exact_until(fd, header, sizeof header, deadline_ms);
        r != ReadResult::kMessage)
        return r;
    out.type = header[0];
    out.payload.resize(static_cast<size_t>(header[1] | (header[2] << 8)));
    if (out.payload.empty()) return ReadResult::kMessage;
    return read_exact_until(fd, out.payload.data(), out.payload.size(), deadline_ms);
}

std::vector<uint8_t> encode_hello(const VirtualDeviceConfig& c) {
    std::vector<uint8_t> out;
    for (uint16_t v : {c.vendor_id, c.product_id, c.version, c.usage_page, c.usage,
                       c.input_report_length, c.output_report_length, c.feature_report_length})
        put16(out, v);
    out.insert(out.end(), c.report_descriptor.begin(), c.report_descriptor.end());
    return out;
}

bool decode_hello(const std::vector<uint8_t>& p, VirtualDeviceConfig& c) {
    if (p.size() < kHelloSize || p.size() > kHelloSize + kMaxReportDescriptor) return false;
    c.vendor_id = get16(p, 0);
    c.product_id = get16(p, 2);
    c.version = get16(p, 4);
    c.usage_page = get16(p, 6);
    c.usage = get16(p, 8);
    c.input_report_length = get16(p, 10);
    c.output_report_length = get16(p, 12);
    c.feature_report_length = get16(p, 14);
    c.report_descriptor.assign(p.begin() + kHelloSize, p.end());
    return true;
}

std::string format_registration(const VirtualDeviceConfig& c, long pid) {
    auto hex = [](uint16_t v) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "0x%x", static_cast<unsigned>(v));
        return std::string(buf);
    };
    return registry::format_entry({{"vendor", hex(c.vendor_id)},
                                   {"product", hex(c.product_id)},
                                   {"version", hex(c.version)},
                                   {"usage_page", hex(c.usage_page)},
                                   {"usage", hex(c.usage)},
                                   {"input_length", std::to_string(c.input_report_length)},
                                   {"output_length", std::to_string(c.output_report_length)},
                                   {"feature_length", std::to_string(c.feature_report_length)},
                                   {"pid", std::to_string(pid)}});
}

std::optional<Registration> parse_registration(const std::string& text) {
    const auto fields = registry::parse_entry(text);
    if (!fields) return std::nullopt;
    Registration r;
    struct Field {
        const char* key;
        uint16_t* target;
        bool required;
    };
    const Field numbers[] = {{"vendor", &r.config.vendor_id, true},
                             {"product", &r.config.product_id, true},
                             {"version", &r.config.version, false},
                             {"usage_page", &r.config.usage_page, false},
                             {"usage", &r.config.usage, false},
                             {"input_length", &r.config.input_report_length, false},
                             {"output_length", &r.config.output_report_length, false},
                             {"feature_length", &r.config.feature_report_length, false}};
    for (const Field& f : numbers) {
        auto it = fields->find(f.key);
        if (it == fields->end()) {
            if (f.required) return std::nullopt;
            continue;
        }
        // A value wider than its field is refused, not cut to size.
        auto value = registry::parse_number(it->second, 0xFFFF);
        if (!value) return std::nullopt;
        *f.target = static_cast<uint16_t>(*value);
    }
    auto pid = fields->find("pid");
    if (pid == fields->end()) return std::nullopt;
    auto value = registry::parse_number(pid->second, registry::kMaxPid);
    if (!value || *value == 0) return std::nullopt;
    r.pid = static_cast<long>(*value);
    return r;
}

bool is_valid_name(const std::string& name) {
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    for (char ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '-' && ch != '.')
            return false;
    }
    return true;
}

bool natural_less(const std::string& a, const std::string& b) {
    return registry::natural_less(a, b);
}

}  // namespace platform::hid::wire
