/* Counters of a session beside the link calls, for measurements: how many
 * bytes the reader stored in the receive ring and how many unread bytes a
 * full ring overwrote. */
#ifndef QUBLINK_QUBLINK_DIAGNOSTICS_H
#define QUBLINK_QUBLINK_DIAGNOSTICS_H

#include "qublink/qublink.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QubTransferCounters {
    uint64_t StoredBytes;      /* bytes the reader put into the ring */
    uint64_t OverwrittenBytes; /* unread bytes dropped because the ring was full */
    uint64_t InputReports;     /* input reports the reader took */
} QubTransferCounters;

/* 0, or QUB_ERROR_INVALID_HANDLE / QUB_ERROR_NO_DEVICE as ReadData. */
QUBLINK_API uint32_t QubGetTransferCounters(QubDevice* device, QubTransferCounters* counters);

#ifdef __cplusplus
}
#endif

#endif /* QUBLINK_QUBLINK_DIAGNOSTICS_H */
