/* The main window. */
#ifndef TOLLAN_WINDOW_H
#define TOLLAN_WINDOW_H

#include <gtk/gtk.h>

G_BEGIN_DECLS

/* Builds the main window from the settings in DTransfer, not yet shown.
 * Destroying it (closing it, or its Close button) ends the main loop. The
 * value labels are named after their field with "_value" appended, such as
 * "baudrate_value". */
GtkWidget* create_window1(void);

G_END_DECLS

#endif
