// Feeds arbitrary text, as anyone who can write the runtime folder may leave
// it, to the registration files' parsers: the entry lines, the HID bridges'
// "<name>.hid" and the serial ports' "<name>.port". What is accepted is what
// its writer would write again: each parse reads its own format back to the
// same values, and the checks the readers rely on hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/registry.h"
#include "port_map_internal.h"
#include "virtual_protocol.h"

namespace {
void require(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    namespace registry = platform::registry;

    if (const auto fields = registry::parse_entry(text)) {
        std::vector<std::pair<std::string, std::string>> lines(fields->begin(), fields->end());
        const auto back = registry::parse_entry(registry::format_entry(lines));
        require(back && *back == *fields);
    }

    if (const auto r = platform::hid::wire::parse_registration(text)) {
        require(r->pid > 0 && static_cast<uint64_t>(r->pid) <= registry::kMaxPid);
        const auto back = platform::hid::wire::parse_registration(
            platform::hid::wire::format_registration(r->config, r->pid));
        require(back && back->pid == r->pid);
        const auto& a = r->config;
        const auto& b = back->config;
        require(a.vendor_id == b.vendor_id && a.product_id == b.product_id &&
                a.version == b.version && a.usage_page == b.usage_page && a.usage == b.usage &&
                a.input_report_length == b.input_report_length &&
                a.output_report_length == b.output_report_length &&
                a.feature_report_length == b.feature_report_length);
    }

    platform::serial::PortMapEntry entry;
    uint64_t pid = 0;
    if (platform::serial::detail::parse_registration(text, entry, pid)) {
        require(!entry.device_name.empty() && entry.device_name.size() <= 255);
        require(!entry.path.empty() && entry.path[0] == '/');
        require(pid <= registry::kMaxPid);
        std::string again = "device=" + entry.device_name + "\npath=" + entry.path + "\n";
        if (pid != 0) again += "pid=" + std::to_string(pid) + "\n";
        platform::serial::PortMapEntry back;
        uint64_t back_pid = 0;
        require(platform::serial::detail::parse_registration(again, back, back_pid));
        require(back.device_name == entry.device_name && back.path == entry.path &&
                back_pid == pid);
    }
    return 0;
}
