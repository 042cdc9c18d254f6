/* Start-up: translation, toolkit, pixmap folder, transfer defaults, window,
 * main loop. */
#include <libintl.h>
#include <string.h>

#include <gtk/gtk.h>

#include "interface.h"
#include "pixmaps.h"
#include "window.h"

/* The data folder of the install prefix, given by the build. */
#ifndef TOLLAN_DATA_DIR
#define TOLLAN_DATA_DIR "/usr/local/share"
#endif

_Static_assert(sizeof(methodType) == 4, "methodType is a 32-bit enumeration");

Trans DTransfer;

void initialTransfer(Trans* transfer) {
    transfer->baudrate = 9600;
    transfer->stopbit = 1;
    transfer->parity = 0;
    transfer->databit = 8;
    transfer->isfileopen = 0;
    transfer->isfileopen2 = 0;
    transfer->filename = NULL;
    transfer->filename2 = NULL;
    transfer->filesize = 0;
    transfer->filesize2 = 0;
    transfer->method = WriteType;
    memset(transfer->usbline, 0, sizeof transfer->usbline);
    memset(transfer->ttyline, 0, sizeof transfer->ttyline);
    transfer->time.WriteBegin = 0;
    transfer->time.WriteEnd = 0;
    transfer->time.ReadBegin = 0;
    transfer->time.ReadEnd = 0;
    transfer->time.WriteReadBegin = 0;
    transfer->time.WriteReadEnd = 0;
    transfer->loopback = 0;
}

int main(int argc, char** argv) {
    GtkWidget* window1;

    bindtextdomain("tollan", TOLLAN_DATA_DIR "/locale");
    bind_textdomain_codeset("tollan", "UTF-8");
    textdomain("tollan");

    gtk_set_locale();
    gtk_init(&argc, &argv);

    add_pixmap_directory(TOLLAN_DATA_DIR "/tollan/pixmaps");

    /* The window's construction reads the defaults. */
    initialTransfer(&DTransfer);

    window1 = create_window1();
    gtk_widget_show(window1);

    gtk_main();
    return 0;
}
