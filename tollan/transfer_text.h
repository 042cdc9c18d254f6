/* Operator-facing texts of the transfer settings. Each result is newly
 * allocated UTF-8 (g_free it). */
#ifndef TOLLAN_TRANSFER_TEXT_H
#define TOLLAN_TRANSFER_TEXT_H

#include <stddef.h>

#include <glib.h>

#include "interface.h"

G_BEGIN_DECLS

gchar* transfer_method_text(methodType method);
gchar* transfer_parity_text(int32_t parity);
gchar* transfer_number_text(int32_t value);
gchar* transfer_baudrate_text(int32_t baudrate);
gchar* transfer_switch_text(int32_t on);

/* A line name of up to size characters, possibly unterminated and possibly
 * not UTF-8 (invalid bytes become replacement characters). */
gchar* transfer_line_text(const char* line, size_t size);

G_END_DECLS

#endif
