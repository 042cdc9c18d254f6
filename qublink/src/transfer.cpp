// ReadData, WriteData, ClearQubBuffer and the counters: find the session of
// the record's handle and hand over to it.
#include "qublink/qublink.h"
#include "qublink/qublink_diagnostics.h"
#include "session_table.h"

using qublink::QubSession;
using qublink::SessionTable;

namespace {

bool no_handle(QubHandle handle) {
    return handle == 0 || handle == QUB_INVALID_HANDLE;
}

// The session for a transfer call, with the record's current time-outs.
uint32_t session_for(QubDevice* device, std::shared_ptr<QubSession>& out) {
    if (no_handle(device->Handle)) return QUB_ERROR_INVALID_HANDLE;
    out = SessionTable::instance().find(device->Handle);
    if (!out) return QUB_ERROR_NO_DEVICE;
    out->copy_timeouts(*device);
    return QUB_OK;
}

}  // namespace

extern "C" uint32_t ReadData(QubDevice* device, unsigned char* buffer, int count, int* got) {
    if (got) *got = 0;
    if (!device || !got || count < 0 || (count > 0 && !buffer)) return QUB_ERROR_INVALID_PARAMETER;
    std::shared_ptr<QubSession> session;
    if (uint32_t r = session_for(device, session)) return r;
    return session->read(buffer, count, got);
}

extern "C" uint32_t WriteData(QubDevice* device, const unsigned char* buffer, int count,
                              int* sent) {
    if (sent) *sent = 0;
    if (!device || !sent || count < 0 || (count > 0 && !buffer)) return QUB_ERROR_INVALID_PARAMETER;
    std::shared_ptr<QubSession> session;
    if (uint32_t r = session_for(device, session)) return r;
    return session->write(buffer, count, sent);
}

extern "C" uint32_t ClearQubBuffer(QubDevice* device) {
    if (!device || no_handle(device->Handle)) return QUB_ERROR_FLUSH;
    auto session = SessionTable::instance().find(device->Handle);
    if (!session) return QUB_ERROR_FLUSH;
    return session->clear();
}

extern "C" uint32_t QubGetTransferCounters(QubDevice* device, QubTransferCounters* counters) {
    if (!device || !counters) return QUB_ERROR_INVALID_PARAMETER;
    std::shared_ptr<QubSession> session;
    if (no_handle(device->Handle)) return QUB_ERROR_INVALID_HANDLE;
    session = SessionTable::instance().find(device->Handle);
    if (!session) return QUB_ERROR_NO_DEVICE;
    auto c = session->counters();
    *counters = {c.stored_bytes, c.overwritten_bytes, c.input_reports};
    return QUB_OK;
}
