// The opaque device handle of platform/hid.h: one subclass per backend.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/hid.h"

namespace platform::hid {

class Device {
  public:
    virtual ~Device() = default;
    virtual bool get_attributes(Attributes& out) = 0;
    virtual bool get_preparsed_data(PreparsedData& out) = 0;
    virtual long write_output_report(const uint8_t* report, size_t length, int timeout_ms) = 0;
    virtual bool wait_output_ready(int timeout_ms) = 0;
    virtual long read_input_report(uint8_t* buffer, size_t length, int timeout_ms) = 0;
    virtual void interrupt_read() = 0;
    virtual bool set_feature_report(const uint8_t* report, size_t length) = 0;
    virtual long get_feature_report(uint8_t* report, size_t length) = 0;
    virtual bool flush_input_queue() = 0;
    virtual bool get_input_buffer_count(uint32_t& count) = 0;
    virtual bool set_input_buffer_count(uint32_t count) = 0;
};

// Backend entry points. The system's own devices: hidraw on Linux
// (backend_hidraw.cpp), the HID class driver on Windows (backend_win32.cpp).
bool system_enumerate(std::vector<DeviceInfo>& out);
Device* system_open(const std::string& path);
bool virtual_enumerate(std::vector<DeviceInfo>& out);
Device* virtual_open(const std::string& path);

constexpr const char* kVirtualPathPrefix = "vhid:";

}  // namespace platform::hid
