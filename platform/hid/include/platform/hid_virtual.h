// Virtual HID devices: the server side of the virtual backend. A simulator
// creates a VirtualDevice; from then on it appears in platform::hid's
// enumeration and can be opened like a plugged-in device, from this or any
// other process of the same user.
//
// Registration, in platform::runtime_dir() + "/hid" (folder mode 0700):
//   <name>.sock  Unix stream socket; one connection per open handle.
//   <name>.hid   text lines "key=value": vendor, product, version,
//                usage_page, usage, input_length, output_length,
//                feature_length (hexadecimal with 0x or decimal), pid.
//                Written atomically after the socket listens; entries whose
//                pid has ended or whose socket is missing are not listed.
//
// Messages on a connection: 1 byte type, 2 bytes payload length
// (little-endian), payload.
//   server -> client 'B' busy, instead of the hello, when connections of
//        another process are open: one program at a time holds a device
//        (any number of handles of that program); then the server closes.
//   server -> client 'H' hello, once on accept: vendor, product, version,
//        usage_page, usage, input, output, feature lengths (u16 LE each),
//        then the report descriptor, if any, to the end of the message.
//   client -> server 'O' output report (whole report, byte 0 included).
//   server -> client 'I' input report (whole report); sent to every open
//        connection, as the system hands each input report to every opener.
//   client -> server 'S' set feature report -> server 'A' with 1 byte: 0
//        accepted, anything else refused.
//   client -> server 'G' get feature report: report id (1 byte), length
//        (u16 LE) -> server 'F' with the report, empty when refused.
// The client keeps its own input queue (the input buffer count), as the
// system's HID driver does; flushing and the count never reach the server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::hid {

struct VirtualDeviceConfig {
    std::string name;  // 1 to 64 of [A-Za-z0-9_.-], not starting with '.'
    uint16_t vendor_id = 0;
    uint16_t product_id = 0;
    uint16_t version = 0x0100;
    uint16_t usage_page = 0;
    uint16_t usage = 0;
    uint16_t input_report_length = 0;
    uint16_t output_report_length = 0;
    uint16_t feature_report_length = 0;
    // When not empty, openers read the capabilities from this descriptor, as
    // from a real device's; the fields above then only fill the listing.
    // At most kMaxReportDescriptor bytes.
    std::vector<uint8_t> report_descriptor;
};

constexpr size_t kMaxReportDescriptor = 4096;

// Called on the device's server thread.
class VirtualDeviceHandler {
  public:
    virtual ~VirtualDeviceHandler() = default;
    virtual void on_output_report(const uint8_t* report, size_t length) = 0;
    // Returns false to refuse the report.
    virtual bool on_set_feature(const uint8_t* report, size_t length) = 0;
    // Fills `report` (sized to the requested length, report[0] the
    // identifier); returns false to refuse.
    virtual bool on_get_feature(std::vector<uint8_t>& report) = 0;
};

class VirtualDevice {
  public:
    // Listens and registers. Returns null with last_error() set when the
    // name is invalid or already registered by a live owner, or the socket
    // cannot be made. The handler must outlive the device.
    static std::unique_ptr<VirtualDevice> create(const VirtualDeviceConfig& config,
                                                 VirtualDeviceHandler& handler);
    ~VirtualDevice();  // unplugs
    VirtualDevice(const VirtualDevice&) = delete;
    VirtualDevice& operator=(const VirtualDevice&) = delete;

    // Sends one input report to every open connection. Thread-safe, and
    // never waits on an opener: an opener whose socket is full gets the
    // report queued (a few dozen per opener), and a full queue drops its
    // oldest report, as the system's HID driver does for an opener that does
    // not read.
    void send_input_report(const uint8_t* report, size_t length);

    // Number of handles open on the device right now.
    size_t open_handles() const;
    // Input reports dropped so far because an opener did not keep up.
    uint64_t dropped_input_reports() const;

    // Removes the registration and drops every connection: openers see the
    // device vanish. Idempotent; the handler is not called afterwards.
    void unplug();

    const std::string& socket_path() const;

    // The path under which enumerate() lists this device.
    std::string path() const;

    struct Impl;

  private:
    explicit VirtualDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Folder of the registrations: platform::runtime_dir() + "/hid".
std::string virtual_registration_dir();

}  // namespace platform::hid
