#include "virtual_protocol.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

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

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

uint16_t get16(const std::vector<uint8_t>& in, size_t at) {
    return static_cast<uint16_t>(in[at] | (in[at + 1] << 8));
}

std::optional<long> parse_number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || value < 0) return std::nullopt;
    return value;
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

std::vector<uint8_t> encode_hello(const VirtualDeviceConfig& c) {
    std::vector<uint8_t> out;
    for (uint16_t v : {c.vendor_id, c.product_id, c.version, c.usage_page, c.usage,
                       c.input_report_length, c.output_report_length, c.feature_report_length})
        put16(out, v);
    return out;
}

bool decode_hello(const std::vector<uint8_t>& p, VirtualDeviceConfig& c) {
    if (p.size() != kHelloSize) return false;
    c.vendor_id = get16(p, 0);
    c.product_id = get16(p, 2);
    c.version = get16(p, 4);
    c.usage_page = get16(p, 6);
    c.usage = get16(p, 8);
    c.input_report_length = get16(p, 10);
    c.output_report_length = get16(p, 12);
    c.feature_report_length = get16(p, 14);
    return true;
}

std::string format_registration(const VirtualDeviceConfig& c, long pid) {
    std::ostringstream out;
    out << std::hex << std::showbase << "vendor=" << c.vendor_id << "\nproduct=" << c.product_id
        << "\nversion=" << c.version << "\nusage_page=" << c.usage_page << "\nusage=" << c.usage
        << std::dec << std::noshowbase << "\ninput_length=" << c.input_report_length
        << "\noutput_length=" << c.output_report_length
        << "\nfeature_length=" << c.feature_report_length << "\npid=" << pid << "\n";
    return out.str();
}

std::optional<Registration> parse_registration(const std::string& text) {
    Registration r;
    bool have_vendor = false, have_product = false, have_pid = false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq);
        auto value = parse_number(line.substr(eq + 1));
        if (!value) return std::nullopt;
        auto v16 = static_cast<uint16_t>(*value & 0xFFFF);
        if (key == "vendor")
            r.config.vendor_id = v16, have_vendor = true;
        else if (key == "product")
            r.config.product_id = v16, have_product = true;
        else if (key == "version")
            r.config.version = v16;
        else if (key == "usage_page")
            r.config.usage_page = v16;
        else if (key == "usage")
            r.config.usage = v16;
        else if (key == "input_length")
            r.config.input_report_length = v16;
        else if (key == "output_length")
            r.config.output_report_length = v16;
        else if (key == "feature_length")
            r.config.feature_report_length = v16;
        else if (key == "pid")
            r.pid = *value, have_pid = true;
    }
    if (!have_vendor || !have_product || !have_pid) return std::nullopt;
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
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        bool da = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
        bool db = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
        if (da && db) {
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
            na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
            nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

}  // namespace platform::hid::wire
