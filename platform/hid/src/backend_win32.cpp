// Real HID devices on Windows through the HID class driver: SetupAPI lists
// the interfaces, hid.dll gives attributes, capabilities (from the preparsed
// data) and feature reports, and input and output reports move by
// overlapped reads and writes on the device handle.
#include <windows.h>
// clang-format off
#include <setupapi.h>
// mingw-w64's hid.dll headers declare no C linkage of their own.
extern "C" {
#include <hidsdi.h>
#include <hidpi.h>
}
// clang-format on

#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "device.h"
#include "platform/system.h"
#include "platform/win32_text.h"

namespace platform::hid {

namespace {

bool query_capabilities(HANDLE handle, Capabilities& out) {
    PHIDP_PREPARSED_DATA data = nullptr;
    if (!HidD_GetPreparsedData(handle, &data)) return false;
    HIDP_CAPS caps{};
    const bool ok = HidP_GetCaps(data, &caps) == HIDP_STATUS_SUCCESS;
    HidD_FreePreparsedData(data);
    if (!ok) return false;
    out.usage_page = caps.UsagePage;
    out.usage = caps.Usage;
    out.input_report_length = caps.InputReportByteLength;
    out.output_report_length = caps.OutputReportByteLength;
    out.feature_report_length = caps.FeatureReportByteLength;
    return true;
}

// One program at a time on a device. The handle itself cannot keep other
// programs out: the bridge's top-level collection (Consumer Control, usage
// page 0x000C usage 0x0001) is one that Windows opens itself, shared, for
// system use, so an open that shares nothing fails with a sharing violation
// ("Top-Level Collections Opened by Windows for System Use"; CreateFile,
// dwShareMode: an open is refused when its share mode conflicts with an open
// handle's access). The device is opened with FILE_SHARE_READ |
// FILE_SHARE_WRITE, and a named object per device path, held while any
// device of this process has the path open, keeps a second program out; it
// ends with its holder's process, also when that is killed.
class ProgramHold {
  public:
    explicit ProgramHold(HANDLE h) : handle_(h) {}
    ~ProgramHold() { CloseHandle(handle_); }
    ProgramHold(const ProgramHold&) = delete;
    ProgramHold& operator=(const ProgramHold&) = delete;

  private:
    const HANDLE handle_;
};

// The object's name: device paths are case-insensitive and may hold "\",
// which an object name takes only after its namespace.
std::wstring hold_name(const std::string& path) {
    const std::wstring prefix = L"Local\\uhf-tools-hid-";
    std::string key;
    for (char c : path) {
        const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        key += u == '\\' ? '#' : u;
    }
    if (key.size() > 200) {  // object names stop at MAX_PATH: the path's hash
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
        key = key.substr(0, 180) + hex;
    }
    return prefix + to_wide(key);
}

std::shared_ptr<ProgramHold> hold_for_program(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::wstring, std::weak_ptr<ProgramHold>> held;  // by object name
    const std::wstring name = hold_name(path);
    std::lock_guard lock(mutex);
    if (auto existing = held[name].lock()) return existing;
    HANDLE handle = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    if (!handle) {
        set_last_error_from_system();
        return nullptr;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(handle);
        set_last_error(error::kSharingViolation);
        return nullptr;
    }
    auto hold = std::make_shared<ProgramHold>(handle);
    held[name] = hold;
    return hold;
}

// An error of a call on an open device: the device went away.
long gone() {
    return fail_count(error::kGenFailure);
}

class Win32Device final : public Device {
  public:
    Win32Device(HANDLE handle, std::shared_ptr<ProgramHold> hold, const Capabilities& caps)
        : handle_(handle),
          hold_(std::move(hold)),
          caps_(caps),
          read_event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          write_event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          interrupt_event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
          read_buffer_(caps.input_report_length ? caps.input_report_length : 1) {}
    // Only this device's own read is cancelled, and waited for, before its
    // OVERLAPPED goes: the application must not free an OVERLAPPED until its
    // cancelled I/O has completed (CancelIoEx; GetOverlappedResult tells
    // when). Writes end within write_output_report.
    ~Win32Device() override {
        if (read_pending_) {
            CancelIoEx(handle_, &read_ov_);
            DWORD ignored = 0;
            GetOverlappedResult(handle_, &read_ov_, &ignored, TRUE);
        }
        CloseHandle(handle_);
        CloseHandle(read_event_);
        CloseHandle(write_event_);
        CloseHandle(interrupt_event_);
    }
    bool ready() const { return read_event_ && write_event_ && interrupt_event_; }

    bool get_attributes(Attributes& out) override {
        HIDD_ATTRIBUTES a{};
        a.Size = sizeof a;
        if (!HidD_GetAttributes(handle_, &a)) return refuse(error::kGenFailure);
        out.vendor_id = a.VendorID;
        out.product_id = a.ProductID;
        out.version = a.VersionNumber;
        return true;
    }

    // The system keeps the descriptor to itself; what it parsed out of it is
    // handed on as stated capabilities.
    bool get_preparsed_data(PreparsedData& out) override {
        Capabilities caps;
        if (!query_capabilities(handle_, caps)) return refuse(error::kGenFailure);
        out.report_descriptor.clear();
        out.stated = caps;
        return true;
    }

    // The report is issued and waited for up to `timeout_ms`. A write still
    // pending then is cancelled, and what GetOverlappedResult says of it
    // counts: a cancel that comes after the transfer ended leaves it done
    // (CancelIoEx: "The operation completed normally ... even if the
    // operation was canceled").
    long write_output_report(const uint8_t* report, size_t length, int timeout_ms) override {
        if (length != caps_.output_report_length) return fail_count(error::kInvalidParameter);
        std::lock_guard lock(write_mutex_);
        OVERLAPPED ov{};
        ResetEvent(write_event_);
        ov.hEvent = write_event_;
        DWORD done = 0;
        if (!WriteFile(handle_, report, static_cast<DWORD>(length), &done, &ov) &&
            GetLastError() != ERROR_IO_PENDING)
            return gone();
        const DWORD wait = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
        if (WaitForSingleObject(write_event_, wait) == WAIT_TIMEOUT) {
            CancelIoEx(handle_, &ov);
            if (GetOverlappedResult(handle_, &ov, &done, TRUE)) return static_cast<long>(done);
            if (GetLastError() != ERROR_OPERATION_ABORTED) return gone();
            if (done > 0) return static_cast<long>(done);
            return fail_count(error::kTimeout);
        }
        if (!GetOverlappedResult(handle_, &ov, &done, TRUE)) return gone();
        return static_cast<long>(done);
    }

    bool wait_output_ready(int) override { return true; }

    // One read stays pending across calls, so a report that comes while
    // nobody waits is not lost to a cancelled read.
    long read_input_report(uint8_t* buffer, size_t length, int timeout_ms) override {
        std::lock_guard lock(read_mutex_);
        if (!read_pending_ && !start_read()) return gone();
        const HANDLE waits[2] = {read_event_, interrupt_event_};
        const DWORD wait = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
        const DWORD r = WaitForMultipleObjects(2, waits, FALSE, wait);
        if (r != WAIT_OBJECT_0) return 0;  // time-out or interrupt; the read stays pending
        DWORD got = 0;
        read_pending_ = false;
        if (!GetOverlappedResult(handle_, &read_ov_, &got, FALSE)) return gone();
        const size_t n = got < length ? got : length;
        std::copy(read_buffer_.begin(), read_buffer_.begin() + n, buffer);
        return static_cast<long>(n);
    }

    void interrupt_read() override { SetEvent(interrupt_event_); }

    bool set_feature_report(const uint8_t* report, size_t length) override {
        std::vector<uint8_t> copy(report, report + length);
        if (!HidD_SetFeature(handle_, copy.data(), static_cast<ULONG>(copy.size())))
            return refuse(error::kGenFailure);
        return true;
    }

    long get_feature_report(uint8_t* report, size_t length) override {
        if (!HidD_GetFeature(handle_, report, static_cast<ULONG>(length))) return gone();
        return static_cast<long>(length);
    }

    bool flush_input_queue() override {
        std::lock_guard lock(read_mutex_);
        // A read that already holds a report would hand out an old one.
        if (read_pending_) {
            CancelIoEx(handle_, &read_ov_);
            DWORD ignored = 0;
            GetOverlappedResult(handle_, &read_ov_, &ignored, TRUE);
            read_pending_ = false;
        }
        return HidD_FlushQueue(handle_) || refuse(error::kGenFailure);
    }

    bool get_input_buffer_count(uint32_t& count) override {
        ULONG n = 0;
        if (!HidD_GetNumInputBuffers(handle_, &n)) return refuse(error::kGenFailure);
        count = n;
        return true;
    }

    bool set_input_buffer_count(uint32_t count) override {
        if (count < kMinInputBuffers || count > kMaxInputBuffers)
            return refuse(error::kInvalidParameter);
        return HidD_SetNumInputBuffers(handle_, count) || refuse(error::kGenFailure);
    }

  private:
    bool start_read() {
        read_ov_ = OVERLAPPED{};
        ResetEvent(read_event_);
        read_ov_.hEvent = read_event_;
        DWORD got = 0;
        if (!ReadFile(handle_, read_buffer_.data(), static_cast<DWORD>(read_buffer_.size()), &got,
                      &read_ov_) &&
            GetLastError() != ERROR_IO_PENDING)
            return false;
        read_pending_ = true;  // done at once or later: the event tells
        return true;
    }

    const HANDLE handle_;
    const std::shared_ptr<ProgramHold> hold_;  // released after handle_ is closed
    const Capabilities caps_;
    const HANDLE read_event_;
    const HANDLE write_event_;
    const HANDLE interrupt_event_;  // auto reset: one request ends one read
    std::mutex read_mutex_;
    std::mutex write_mutex_;
    OVERLAPPED read_ov_{};
    bool read_pending_ = false;  // guarded by read_mutex_
    std::vector<uint8_t> read_buffer_;
};

}  // namespace

bool system_enumerate(std::vector<DeviceInfo>& out) {
    out.clear();
    GUID hid_guid;
    HidD_GetHidGuid(&hid_guid);
    HDEVINFO set =
        SetupDiGetClassDevsW(&hid_guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE) {
        set_last_error_from_system();
        return false;
    }
    for (DWORD index = 0;; ++index) {
        SP_DEVICE_INTERFACE_DATA iface{};
        iface.cbSize = sizeof iface;
        if (!SetupDiEnumDeviceInterfaces(set, nullptr, &hid_guid, index, &iface)) break;
        DWORD size = 0;
        SetupDiGetDeviceInterfaceDetailW(set, &iface, nullptr, 0, &size, nullptr);
        if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) continue;
        // Storage aligned as the record is.
        std::vector<uint64_t> storage(size / sizeof(uint64_t) + 1);
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (!SetupDiGetDeviceInterfaceDetailW(set, &iface, detail, size, nullptr, nullptr))
            continue;
        DeviceInfo info;
        info.path = to_utf8(detail->DevicePath);
        // No access asked: enough for identifiers and capabilities, and it
        // works while another program holds the device.
        HANDLE handle = CreateFileW(detail->DevicePath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        if (handle == INVALID_HANDLE_VALUE) continue;
        HIDD_ATTRIBUTES a{};
        a.Size = sizeof a;
        Capabilities caps;
        if (HidD_GetAttributes(handle, &a) && query_capabilities(handle, caps)) {
            info.vendor_id = a.VendorID;
            info.product_id = a.ProductID;
            info.usage_page = caps.usage_page;
            info.usage = caps.usage;
            out.push_back(std::move(info));
        }
        CloseHandle(handle);
    }
    SetupDiDestroyDeviceInfoList(set);
    return true;
}

Device* system_open(const std::string& path) {
    auto hold = hold_for_program(path);
    if (!hold) return nullptr;
    HANDLE handle = CreateFileW(to_wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_SHARING_VIOLATION) {
            set_last_error(error::kSharingViolation);
        } else {
            set_last_error_from_system();
        }
        return nullptr;
    }
    Capabilities caps;
    if (!query_capabilities(handle, caps)) {
        CloseHandle(handle);
        set_last_error(error::kGenFailure);
        return nullptr;
    }
    auto* device = new Win32Device(handle, std::move(hold), caps);
    if (!device->ready()) {
        delete device;
        set_last_error(error::kGenFailure);
        return nullptr;
    }
    return device;
}

}  // namespace platform::hid
