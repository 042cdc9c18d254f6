// HID devices: enumerate, open, and exchange input, output and feature
// reports. One interface for two backends behind an opaque handle:
//  - hidraw (through hidapi) for real devices, paths "/dev/hidrawN";
//  - virtual devices that a simulator registers in the runtime directory
//    (see platform/hid_virtual.h), paths "vhid:<socket path>".
//
// Report buffers always start with the report-identifier byte, and report
// lengths count it, as the capabilities of the system's HID class report
// them: a device with 63 data bytes per input report has an input report
// length of 64.
//
// Thread safety: on one open device, read_input_report may run on one
// thread while any other call except close runs on another. close must not
// overlap any other call on the same device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::hid {

struct DeviceInfo {
    std::string path;
    uint16_t vendor_id = 0;
    uint16_t product_id = 0;
    uint16_t usage_page = 0;  // of the top-level collection
    uint16_t usage = 0;
};

struct Attributes {
    uint16_t vendor_id = 0;
    uint16_t product_id = 0;
    uint16_t version = 0;
};

struct Capabilities {
    uint16_t usage_page = 0;
    uint16_t usage = 0;
    uint32_t input_report_length = 0;  // bytes, including the report-identifier byte
    uint32_t output_report_length = 0;
    uint32_t feature_report_length = 0;
};

// Input buffer count: the number of input reports the system queues for one
// open device before it drops the oldest. Setting accepts kMinInputBuffers to
// kMaxInputBuffers and refuses anything else, so doubling the count always
// ends in a refusal. hidraw has a fixed kernel queue; there the count is kept
// and reported but does not size that queue.
constexpr uint32_t kMinInputBuffers = 2;
constexpr uint32_t kMaxInputBuffers = 512;
constexpr uint32_t kDefaultInputBuffers = 32;

// Lists the HID interfaces present: real devices first (ordered by their
// place in the USB topology), then the virtual devices registered in the
// runtime directory (ordered by registration name, digits as numbers). The
// order is stable while the devices stay attached. Returns false with
// platform::last_error() set when the system list cannot be read at all.
bool enumerate(std::vector<DeviceInfo>& out);

class Device;  // opaque

// Opens a device by its enumeration path for reading and writing. One
// program at a time: while handles of another process are open on the
// device, the open fails with kSharingViolation; handles of the same program
// share it (the lock ends with the last of them, or with the process). For
// hidraw the lock is an flock on the node, which programs of this project
// honour. Returns null with last_error() set (kFileNotFound, kAccessDenied,
// kSharingViolation, ...).
Device* open(const std::string& path);
void close(Device* device);

struct DeviceCloser {
    void operator()(Device* d) const { close(d); }
};
using DevicePtr = std::unique_ptr<Device, DeviceCloser>;

bool get_attributes(Device* device, Attributes& out);

// What the system keeps of a device's report descriptor (its preparsed
// data). The capabilities are read from it in a second step, so a caller
// can tell a device it cannot ask from one whose descriptor makes no sense.
struct PreparsedData {
    std::vector<uint8_t> report_descriptor;
    // A virtual device without a descriptor states its capabilities.
    std::optional<Capabilities> stated;
};
bool get_preparsed_data(Device* device, PreparsedData& out);
// False (kInvalidParameter) when the descriptor yields no capabilities.
bool get_capabilities(const PreparsedData& data, Capabilities& out);
// Both steps at once.
bool get_capabilities(Device* device, Capabilities& out);

// Writes one output report of exactly output_report_length bytes (byte 0 is
// the report identifier). Waits up to timeout_ms for the device to take it
// (virtual devices; on hidraw the write may block in the kernel for as long
// as the device refuses the report, whatever timeout_ms says).
// Returns the number of bytes the device took, or -1 (last_error set:
// kInvalidParameter for a wrong length, kTimeout, kGenFailure when the
// device went away).
long write_output_report(Device* device, const uint8_t* report, size_t length, int timeout_ms);

// Waits up to timeout_ms until the device would take an output report
// without waiting. False on time-out (kTimeout) or when the device went
// away (kGenFailure). hidraw gives no such wait and is always ready.
bool wait_output_ready(Device* device, int timeout_ms);

// Takes the oldest queued input report into `buffer` (at most `length`
// bytes; a longer report is cut), waiting up to timeout_ms for one.
// Returns the report's byte count, 0 on time-out, -1 on an error
// (kGenFailure when the device went away).
long read_input_report(Device* device, uint8_t* buffer, size_t length, int timeout_ms);

// Cuts short the wait of a read_input_report running on another thread: it
// returns 0 at once, having taken no report. When no read is waiting, the
// next one on the device returns 0 instead. One request ends one read.
// Virtual devices end the wait at once; hidraw ends it after the current
// read slice (up to 16 ms), as hidapi's wait cannot be woken. False only
// for a null device.
bool interrupt_read(Device* device);

// Feature reports; byte 0 is the report identifier. get_feature_report reads
// the report named by report[0] into `report` and returns its byte count,
// or -1.
bool set_feature_report(Device* device, const uint8_t* report, size_t length);
long get_feature_report(Device* device, uint8_t* report, size_t length);

// Discards every queued input report.
bool flush_input_queue(Device* device);

// Fails (kGenFailure) once the device has gone away, so it doubles as a
// check that an open device is still attached.
bool get_input_buffer_count(Device* device, uint32_t& count);
bool set_input_buffer_count(Device* device, uint32_t count);

}  // namespace platform::hid
