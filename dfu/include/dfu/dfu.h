/* Firmware download library: puts the image of a TMX-410-B2 into its
 * loader through the reader's USB HID bridge.
 *
 * Order of use: the application is told to start its loader (frame 02 F9),
 * DFU_Reset_To_ISP finds the bridge and the loader behind it, DFU_Download
 * sends the image (as often as needed), DFU_Reset_To_AP restarts the reader
 * into its application. A reader already in its loader (an upgrade that was
 * interrupted) needs no 02 F9: DFU_Reset_To_ISP finds the loader as it is.
 * The block protocol is in dfu/README.md.
 *
 * The calls never throw and show nothing. They may be called from any
 * thread; they run one at a time. */
#ifndef DFU_DFU_H
#define DFU_DFU_H

#include <stdint.h>

#if defined(_WIN32) && defined(DFU_BUILDING)
#define DFU_API __declspec(dllexport)
#elif defined(_WIN32)
#define DFU_API __declspec(dllimport)
#elif defined(DFU_BUILDING)
#define DFU_API __attribute__((visibility("default")))
#else
#define DFU_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Finds the first bridge with these USB identifiers (top-level collection
 * usage page 0x000C, usage 0x0001), opens it and asks for the loader, for
 * up to about two seconds. 1 when the loader answered; 0 otherwise. */
DFU_API int DFU_Reset_To_ISP(uint32_t vendor_id, uint32_t product_id);

/* Sends `length` bytes of `image` to be placed at `address` of the
 * application area; the loader takes them only when their 16-bit sum equals
 * `checksum`. Non-zero when the loader verified and took the image; 0 for a
 * failed attempt, after which another call starts afresh. */
DFU_API int DFU_Download(const unsigned char* image, uint32_t address, uint32_t length,
                         uint32_t checksum);

/* Restarts the reader into its application (the downloaded image once one
 * was verified, else the one it had) and closes the bridge. */
DFU_API void DFU_Reset_To_AP(void);

/* Whether a reader behind a bridge with these identifiers is in its loader
 * now (one query, about 200 ms; nothing changes on the reader): 1 when the
 * loader answered, 0 otherwise. A reader left in its loader by an
 * interrupted download is found this way; DFU_Reset_To_ISP and
 * DFU_Download then finish the upgrade. */
DFU_API int DFU_Loader_Present(uint32_t vendor_id, uint32_t product_id);

/* Asks a running DFU_Download (or the next one) to stop at the next block
 * boundary; it then fails with DFU_ERROR_CANCELLED and the reader stays in
 * its loader. Only sets a flag: safe from a signal handler and from any
 * thread. The request stands until DFU_Clear_Cancel. */
DFU_API void DFU_Cancel(void);
DFU_API void DFU_Clear_Cancel(void);

/* Why the last call failed: 0 when it did not. */
#define DFU_ERROR_NONE 0
#define DFU_ERROR_NO_BRIDGE 1        /* no bridge with the identifiers, or it cannot be opened */
#define DFU_ERROR_NO_LOADER 2        /* the bridge is there but no loader answers */
#define DFU_ERROR_NOT_IN_LOADER 3    /* DFU_Download without a successful DFU_Reset_To_ISP */
#define DFU_ERROR_BRIDGE_GONE 4      /* the bridge went away (unplugged) */
#define DFU_ERROR_NO_ANSWER 5        /* the loader stopped answering a request */
#define DFU_ERROR_BAD_ARGUMENT 6     /* null image, or a report too small for a block */
#define DFU_ERROR_TIMED_OUT 7        /* the attempt ran past its deadline */
#define DFU_ERROR_CANCELLED 8        /* DFU_Cancel stopped the download */
#define DFU_ERROR_REFUSED_BASE 0x100 /* + the loader's reason (dfu/README.md) */
DFU_API uint32_t DFU_Last_Error(void);
/* A short English text for an error code. */
DFU_API const char* DFU_Error_Text(uint32_t code);
/* Why the last call failed, in words with the details it knows: "block 37
 * of 1134 refused 4 times: block out of order", "no answer to block 12",
 * "the loader was not reached". Empty when it did not fail. Valid until the
 * next call of this library. */
DFU_API const char* DFU_Last_Error_Text(void);

#ifdef __cplusplus
}
#endif

#endif /* DFU_DFU_H */
