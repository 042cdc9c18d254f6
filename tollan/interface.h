/* Transfer settings record shared by start-up and the window code. */
#ifndef TOLLAN_INTERFACE_H
#define TOLLAN_INTERFACE_H

#include <stdint.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum methodType { WriteType = 0, ReadType = 1, WriteReadType = 2 } methodType;

/* Calendar time stamps of the three transfer phases. */
typedef struct timeTag {
    time_t WriteBegin;
    time_t WriteEnd;
    time_t ReadBegin;
    time_t ReadEnd;
    time_t WriteReadBegin;
    time_t WriteReadEnd;
} Time;

typedef struct transTag {
    methodType method;
    int32_t isfileopen;
    int32_t isfileopen2;
    char* filename;
    char* filename2;
    int32_t filesize;
    int32_t filesize2;
    int32_t baudrate;
    int32_t databit;
    int32_t stopbit;
    int32_t parity;
    /* Line names; not terminated when all ten characters are used. */
    char usbline[10];
    char ttyline[10];
    Time time;
    int32_t loopback;
} Trans;

/* The program's one transfer record, defined by start-up. */
extern Trans DTransfer;

/* Writes the start-up defaults into every field. Stores null into both file
 * names without releasing what they pointed to: for start-up only. */
void initialTransfer(Trans* transfer);

#ifdef __cplusplus
}
#endif

#endif
