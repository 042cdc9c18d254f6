/* Pixmap look-up by file name in folders registered at start-up. */
#ifndef TOLLAN_PIXMAPS_H
#define TOLLAN_PIXMAPS_H

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>

G_BEGIN_DECLS

/* Adds a folder to search; folders are searched in the order added. A folder
 * need not exist: look-ups simply find nothing there. */
void add_pixmap_directory(const gchar* directory);

/* Forgets every folder added so far. */
void clear_pixmap_directories(void);

/* Path of the first regular file called filename in the added folders, newly
 * allocated (g_free it), or NULL. */
gchar* find_pixmap_file(const gchar* filename);

/* The image in that file, or NULL when it is absent or unreadable. */
GdkPixbuf* create_pixbuf(const gchar* filename);

G_END_DECLS

#endif
