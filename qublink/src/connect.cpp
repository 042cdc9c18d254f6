// ConnectQub and DisconnectQub: finding the bridge, proving it genuine,
// preparing its input queue and starting its session.
#include <atomic>
#include <memory>
#include <new>
#include <vector>

#include "authenticate.h"
#include "module_settings.h"
#include "platform/hid.h"
#include "platform/system.h"
#include "qublink/qublink.h"
#include "session_table.h"

namespace hid = platform::hid;
using qublink::SessionTable;

namespace {

bool no_handle(QubHandle handle) {
    return handle == 0 || handle == QUB_INVALID_HANDLE;
}

QubHandle next_handle() {
    static std::atomic<QubHandle> counter{0};
    QubHandle h;
    do {
        h = ++counter;
    } while (no_handle(h));
    return h;
}

// 1-based position of list[index] among the bridges of the same
// identifiers and the same top-level collection, in enumeration order.
int instance_ordinal(const std::vector<hid::DeviceInfo>& list, size_t index) {
    const hid::DeviceInfo& me = list[index];
    int ordinal = 0;
    for (size_t i = 0; i <= index; ++i) {
        const hid::DeviceInfo& d = list[i];
        if (d.vendor_id == me.vendor_id && d.product_id == me.product_id &&
            d.usage_page == me.usage_page && d.usage == me.usage)
            ++ordinal;
    }
    return ordinal;
}

// Raises the input buffer count to the largest value the system accepts.
uint32_t enlarge_input_buffers(hid::Device* device) {
    uint32_t count = 0;
    if (!hid::get_input_buffer_count(device, count)) return QUB_ERROR_GET_INPUT_BUFFERS;
    uint32_t refused = count;
    while (refused != 0 && refused <= UINT32_MAX / 2) {
        refused *= 2;
        if (!hid::set_input_buffer_count(device, refused)) break;
    }
    if (!hid::set_input_buffer_count(device, refused / 2)) return QUB_ERROR_SET_INPUT_BUFFERS;
    return QUB_OK;
}

// Steps after a device matched; on any failure the device is closed by the
// caller's pointer and the record's Handle is left at 0.
uint32_t open_session(QubDevice* record, std::shared_ptr<hid::Device> device,
                      const hid::Capabilities& caps, const std::string& path) {
    SessionTable& table = SessionTable::instance();
    table.end_live_session_of(path);
    if (uint32_t r = enlarge_input_buffers(device.get())) return r;
    if (!hid::flush_input_queue(device.get())) return QUB_ERROR_FLUSH;

    record->FeatureReportLength = caps.feature_report_length & 0xFF;
    record->InputReportLength = caps.input_report_length & 0xFF;
    record->OutputReportLength = caps.output_report_length & 0xFF;
    if (record->ReadTimeout == 0) record->ReadTimeout = qublink::kDefaultTimeoutMs;
    if (record->WriteTimeout == 0) record->WriteTimeout = qublink::kDefaultTimeoutMs;
    record->Handle = next_handle();

    if (uint32_t r = qublink::authenticate_bridge(device.get(), record->FeatureReportLength)) {
        record->Handle = 0;
        return r;
    }
    std::shared_ptr<qublink::QubSession> session;
    try {
        session = std::make_shared<qublink::QubSession>(device, *record, path);
    } catch (const std::bad_alloc&) {
        record->Handle = 0;
        return QUB_ERROR_OUT_OF_MEMORY;
    }
    if (!session->start_reader() || !table.add(session)) {
        session->end();
        record->Handle = 0;
        return QUB_ERROR_NO_SESSION_SLOT;
    }
    return QUB_OK;
}

}  // namespace

extern "C" uint32_t ConnectQub(QubDevice* device, int instance) {
    if (!device) return QUB_ERROR_INVALID_PARAMETER;
    SessionTable::instance().sweep_unplugged();
    device->Handle = 0;
    std::vector<hid::DeviceInfo> list;
    if (!hid::enumerate(list)) return platform::last_error();
    for (size_t i = 0; i < list.size(); ++i) {
        std::shared_ptr<hid::Device> dev(hid::open(list[i].path), hid::DeviceCloser{});
        if (!dev) {
            // Another program holds it: what the list says is all there is to
            // go by, and when that is the bridge asked for, the caller learns
            // why it cannot have it.
            const hid::DeviceInfo& d = list[i];
            if (platform::last_error() == platform::error::kSharingViolation &&
                d.vendor_id == device->VendorId && d.product_id == device->ProductId &&
                d.usage_page == qublink::kBridgeUsagePage && d.usage == qublink::kBridgeUsage &&
                instance_ordinal(list, i) == instance)
                return QUB_ERROR_IN_USE;
            continue;
        }
        hid::Attributes attributes;
        if (!hid::get_attributes(dev.get(), attributes) ||
            attributes.vendor_id != device->VendorId || attributes.product_id != device->ProductId)
            continue;
        // Only a device that cannot be asked at all ends the search; one whose
        // capabilities cannot be read from its answer is passed over.
        hid::PreparsedData preparsed;
        if (!hid::get_preparsed_data(dev.get(), preparsed)) return QUB_ERROR_CAPABILITIES;
        hid::Capabilities caps;
        if (!hid::get_capabilities(preparsed, caps) ||
            caps.usage_page != qublink::kBridgeUsagePage || caps.usage != qublink::kBridgeUsage ||
            instance_ordinal(list, i) != instance)
            continue;
        return open_session(device, std::move(dev), caps, list[i].path);
    }
    return QUB_ERROR_NO_DEVICE;
}

extern "C" uint32_t DisconnectQub(QubDevice* device) {
    if (!device) return QUB_ERROR_INVALID_PARAMETER;
    SessionTable& table = SessionTable::instance();
    uint32_t result = QUB_OK;
    if (!no_handle(device->Handle)) {
        // Ending the session closes its device as well.
        if (table.end(device->Handle))
            device->Handle = 0;
        else
            result = QUB_ERROR_NO_DEVICE;
    }
    table.sweep_unplugged();
    return result;
}
