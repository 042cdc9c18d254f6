/* Qublink: byte-stream link to a USB HID bridge.
 *
 * The caller owns one QubDevice record per bridge for the whole connection
 * and passes it to every call. ConnectQub finds the bridge by its vendor and
 * product identifiers and its position among equal bridges, proves that it
 * is a genuine bridge, and starts a reader thread that turns input reports
 * into a byte stream kept in a receive ring of 8191 bytes. The calls never
 * throw and show nothing; every outcome is a result code.
 *
 * Threads: connect and disconnect from one thread at a time. ReadData,
 * WriteData and ClearQubBuffer may run on other threads meanwhile; a session
 * ended under them makes them fail, never crash: they give up within one
 * 16 ms slice with QUB_ERROR_NO_DEVICE, and *got or *sent counts what was
 * delivered or sent before.
 */
#ifndef QUBLINK_QUBLINK_H
#define QUBLINK_QUBLINK_H

#include <stdint.h>

#if defined(_WIN32) && defined(QUBLINK_BUILDING)
#define QUBLINK_API __declspec(dllexport)
#elif defined(_WIN32)
#define QUBLINK_API __declspec(dllimport)
#elif defined(QUBLINK_BUILDING)
#define QUBLINK_API __attribute__((visibility("default")))
#else
#define QUBLINK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* An open device; 0 while not connected. 0 and QUB_INVALID_HANDLE both mean
 * that no device is open. A handle value is never given out twice in one
 * process. */
typedef uintptr_t QubHandle;
#define QUB_INVALID_HANDLE ((QubHandle)-1)

typedef struct QubDevice {
    uint32_t VendorId;            /* set by the caller; upper 16 bits must be 0 to match */
    uint32_t ProductId;           /* set by the caller */
    uint32_t ReadTimeout;         /* ms for ReadData; 0 becomes 200 at connect */
    uint32_t WriteTimeout;        /* ms for WriteData; 0 becomes 200 at connect */
    QubHandle Handle;             /* set by the library */
    uint32_t FeatureReportLength; /* bytes incl. report-id byte, low 8 bits only */
    uint32_t InputReportLength;
    uint32_t OutputReportLength;
} QubDevice;

/* Result codes. 0 is success; any value that is not one of these is a
 * system error number passed through. */
#define QUB_OK 0x00000000u
#define QUB_ERROR_OUT_OF_MEMORY 0xE0000001u
#define QUB_ERROR_NO_DEVICE 0xE0000003u /* no matching device, or no session for the handle */
#define QUB_ERROR_AUTH_SEND 0xE0000004u
#define QUB_ERROR_AUTH_READ 0xE0000005u
#define QUB_ERROR_AUTH_MISMATCH 0xE0000006u
#define QUB_ERROR_WRITE_TIMEOUT 0xE0000007u /* bytes left unsent when WriteTimeout ran out */
#define QUB_ERROR_READ_TIMEOUT 0xE0000008u  /* fewer bytes than asked arrived in ReadTimeout */
#define QUB_ERROR_NO_SESSION_SLOT 0xE0000009u
#define QUB_ERROR_GET_INPUT_BUFFERS 0xE000000Au
#define QUB_ERROR_FLUSH 0xE000000Bu
#define QUB_ERROR_CAPABILITIES 0xE000000Cu
#define QUB_ERROR_SET_INPUT_BUFFERS 0xE000000Du
#define QUB_ERROR_INVALID_HANDLE 6u     /* the record has no open handle */
#define QUB_ERROR_INVALID_PARAMETER 87u /* a null pointer or a negative count */
#define QUB_ERROR_IN_USE 32u            /* the bridge is open in another program */

/* Opens the instance-th attached bridge with the record's identifiers (1 is
 * the first, in the stable order of the system's HID device list) whose
 * top-level collection is usage page 0x000C, usage 0x0001. A live session
 * on the same device is ended and replaced. On success fills Handle and the
 * report lengths and replaces time-outs of 0 by 200. A bridge is open for
 * one program at a time: when the one asked for is held by another program,
 * the result is QUB_ERROR_IN_USE. */
QUBLINK_API uint32_t ConnectQub(QubDevice* device, int instance);

/* Ends the session of the record's handle and closes the handle at once,
 * also while another thread's call runs on it. 0 when the record holds no
 * handle; QUB_ERROR_NO_DEVICE when no session has it. */
QUBLINK_API uint32_t DisconnectQub(QubDevice* device);

/* Delivers up to count received bytes; *got is the number delivered. 0 when
 * all count bytes came within ReadTimeout (measured from the call); else the
 * reader's error if it stopped on one, or QUB_ERROR_READ_TIMEOUT. */
QUBLINK_API uint32_t ReadData(QubDevice* device, unsigned char* buffer, int count, int* got);

/* Sends count bytes as output reports of OutputReportLength bytes, each
 * carrying its payload count in byte 0 and up to OutputReportLength - 1
 * bytes; *sent is the number sent. QUB_ERROR_WRITE_TIMEOUT when WriteTimeout
 * (from the call) ran out with bytes left. A finished write means the system
 * has taken the reports, not that the bridge has passed them on. */
QUBLINK_API uint32_t WriteData(QubDevice* device, const unsigned char* buffer, int count,
                               int* sent);

/* Discards everything received so far: the receive ring and the system's
 * input queue. QUB_ERROR_FLUSH when the record has no session or the queue
 * cannot be flushed. */
QUBLINK_API uint32_t ClearQubBuffer(QubDevice* device);

#ifdef __cplusplus
}
#endif

#endif /* QUBLINK_QUBLINK_H */
