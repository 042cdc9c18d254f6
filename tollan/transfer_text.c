#include "transfer_text.h"

#include <string.h>

#include <glib/gi18n.h>

gchar* transfer_method_text(methodType method) {
    switch (method) {
        case WriteType:
            return g_strdup(_("Write"));
        case ReadType:
            return g_strdup(_("Read"));
        case WriteReadType:
            return g_strdup(_("Write and read"));
    }
    return g_strdup_printf(_("Unknown (%d)"), (int)method);
}

gchar* transfer_parity_text(int32_t parity) {
    switch (parity) {
        case 0:
            return g_strdup(_("None"));
        case 1:
            return g_strdup(_("Odd"));
        case 2:
            return g_strdup(_("Even"));
    }
    return g_strdup_printf(_("Unknown (%d)"), (int)parity);
}

gchar* transfer_number_text(int32_t value) {
    return g_strdup_printf("%d", (int)value);
}

gchar* transfer_baudrate_text(int32_t baudrate) {
    return g_strdup_printf(_("%d baud"), (int)baudrate);
}

gchar* transfer_switch_text(int32_t on) {
    return g_strdup(on ? _("On") : _("Off"));
}

gchar* transfer_line_text(const char* line, size_t size) {
    size_t length = strnlen(line, size);

    if (length == 0) return g_strdup(_("(none)"));
    return g_utf8_make_valid(line, (gssize)length);
}
