// Dispatch of the public HID calls to the backend that owns a device.
#include "device.h"
#include "platform/system.h"
#include "report_descriptor.h"

namespace platform::hid {

namespace {
bool valid(Device* device) {
    if (device) return true;
    set_last_error(error::kInvalidHandle);
    return false;
}
}  // namespace

bool enumerate(std::vector<DeviceInfo>& out) {
    out.clear();
    std::vector<DeviceInfo> real;
    std::vector<DeviceInfo> simulated;
    // A machine without hidraw still lists its virtual devices.
    bool real_ok = system_enumerate(real);
    uint32_t real_error = last_error();
    bool virtual_ok = virtual_enumerate(simulated);
    if (!real_ok && !virtual_ok) {
        set_last_error(real_error);
        return false;
    }
    out = std::move(real);
    out.insert(out.end(), simulated.begin(), simulated.end());
    return true;
}

Device* open(const std::string& path) {
    if (path.rfind(kVirtualPathPrefix, 0) == 0) return virtual_open(path);
    return system_open(path);
}

void close(Device* device) {
    delete device;
}

bool get_attributes(Device* device, Attributes& out) {
    return valid(device) && device->get_attributes(out);
}
bool get_preparsed_data(Device* device, PreparsedData& out) {
    return valid(device) && device->get_preparsed_data(out);
}
bool get_capabilities(const PreparsedData& data, Capabilities& out) {
    if (data.stated) {
        out = *data.stated;
        return true;
    }
    if (data.report_descriptor.empty() ||
        !parse_report_descriptor(data.report_descriptor.data(), data.report_descriptor.size(), out))
        return refuse(error::kInvalidParameter);
    return true;
}
bool get_capabilities(Device* device, Capabilities& out) {
    PreparsedData data;
    return get_preparsed_data(device, data) && get_capabilities(data, out);
}
long write_output_report(Device* device, const uint8_t* report, size_t length, int timeout_ms) {
    return valid(device) ? device->write_output_report(report, length, timeout_ms) : -1;
}
bool wait_output_ready(Device* device, int timeout_ms) {
    return valid(device) && device->wait_output_ready(timeout_ms);
}
long read_input_report(Device* device, uint8_t* buffer, size_t length, int timeout_ms) {
    return valid(device) ? device->read_input_report(buffer, length, timeout_ms) : -1;
}
bool interrupt_read(Device* device) {
    if (!valid(device)) return false;
    device->interrupt_read();
    return true;
}
bool set_feature_report(Device* device, const uint8_t* report, size_t length) {
    return valid(device) && device->set_feature_report(report, length);
}
long get_feature_report(Device* device, uint8_t* report, size_t length) {
    return valid(device) ? device->get_feature_report(report, length) : -1;
}
bool flush_input_queue(Device* device) {
    return valid(device) && device->flush_input_queue();
}
bool get_input_buffer_count(Device* device, uint32_t& count) {
    return valid(device) && device->get_input_buffer_count(count);
}
bool set_input_buffer_count(Device* device, uint32_t count) {
    return valid(device) && device->set_input_buffer_count(count);
}

}  // namespace platform::hid
