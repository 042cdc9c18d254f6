#include "pixmaps.h"

static GList* pixmap_directories = NULL;

void add_pixmap_directory(const gchar* directory) {
    if (directory == NULL || *directory == '\0') return;
    pixmap_directories = g_list_append(pixmap_directories, g_strdup(directory));
}

void clear_pixmap_directories(void) {
    g_list_free_full(pixmap_directories, g_free);
    pixmap_directories = NULL;
}

gchar* find_pixmap_file(const gchar* filename) {
    GList* folder;

    if (filename == NULL || *filename == '\0') return NULL;
    for (folder = pixmap_directories; folder != NULL; folder = folder->next) {
        gchar* path = g_build_filename(folder->data, filename, NULL);
        if (g_file_test(path, G_FILE_TEST_IS_REGULAR)) return path;
        g_free(path);
    }
    return NULL;
}

GdkPixbuf* create_pixbuf(const gchar* filename) {
    GError* error = NULL;
    GdkPixbuf* pixbuf;
    gchar* path = find_pixmap_file(filename);

    if (path == NULL) {
        /* A missing picture is cosmetic; the window works without it. */
        g_debug("pixmap %s not found in the pixmap folders", filename);
        return NULL;
    }
    pixbuf = gdk_pixbuf_new_from_file(path, &error);
    if (pixbuf == NULL) {
        g_warning("cannot load pixmap %s: %s", path, error->message);
        g_error_free(error);
    }
    g_free(path);
    return pixbuf;
}
