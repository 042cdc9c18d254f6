#include "window.h"

#include <glib/gi18n.h>

#include "interface.h"
#include "pixmaps.h"
#include "transfer_text.h"

enum { setting_rows = 8 };

static void on_window1_destroy(GtkWidget* window, gpointer unused) {
    (void)window;
    (void)unused;
    /* A window destroyed before the loop runs has no loop to end. */
    if (gtk_main_level() > 0) gtk_main_quit();
}

/* Adds one "caption: value" row; takes ownership of value. */
static void add_setting_row(GtkWidget* table, guint row, const gchar* caption, const gchar* name,
                            gchar* value) {
    GtkWidget* caption_label = gtk_label_new(caption);
    GtkWidget* value_label = gtk_label_new(value);

    g_free(value);
    gtk_misc_set_alignment(GTK_MISC(caption_label), 1.0f, 0.5f);
    gtk_misc_set_alignment(GTK_MISC(value_label), 0.0f, 0.5f);
    gtk_widget_set_name(value_label, name);
    gtk_table_attach(GTK_TABLE(table), caption_label, 0, 1, row, row + 1, GTK_FILL, GTK_FILL, 0, 0);
    gtk_table_attach(GTK_TABLE(table), value_label, 1, 2, row, row + 1, GTK_EXPAND | GTK_FILL,
                     GTK_FILL, 0, 0);
}

static GtkWidget* create_settings_table(const Trans* transfer) {
    GtkWidget* table = gtk_table_new(setting_rows, 2, FALSE);

    gtk_table_set_row_spacings(GTK_TABLE(table), 4);
    gtk_table_set_col_spacings(GTK_TABLE(table), 12);
    add_setting_row(table, 0, _("Method:"), "method_value", transfer_method_text(transfer->method));
    add_setting_row(table, 1, _("Line speed:"), "baudrate_value",
                    transfer_baudrate_text(transfer->baudrate));
    add_setting_row(table, 2, _("Data bits:"), "databit_value",
                    transfer_number_text(transfer->databit));
    add_setting_row(table, 3, _("Stop bits:"), "stopbit_value",
                    transfer_number_text(transfer->stopbit));
    add_setting_row(table, 4, _("Parity:"), "parity_value", transfer_parity_text(transfer->parity));
    add_setting_row(table, 5, _("USB line:"), "usbline_value",
                    transfer_line_text(transfer->usbline, sizeof transfer->usbline));
    add_setting_row(table, 6, _("Serial line:"), "ttyline_value",
                    transfer_line_text(transfer->ttyline, sizeof transfer->ttyline));
    add_setting_row(table, 7, _("Loop-back:"), "loopback_value",
                    transfer_switch_text(transfer->loopback));
    return table;
}

GtkWidget* create_window1(void) {
    GtkWidget* window1 = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* vbox = gtk_vbox_new(FALSE, 8);
    GtkWidget* heading = gtk_label_new(NULL);
    GtkWidget* buttons = gtk_hbutton_box_new();
    GtkWidget* close_button = gtk_button_new_from_stock(GTK_STOCK_CLOSE);
    GdkPixbuf* icon = create_pixbuf("tollan.xpm");
    gchar* markup;

    gtk_widget_set_name(window1, "window1");
    gtk_window_set_title(GTK_WINDOW(window1), _("Tollan"));
    if (icon != NULL) {
        gtk_window_set_icon(GTK_WINDOW(window1), icon);
        g_object_unref(icon);
    }

    markup = g_markup_printf_escaped("<b>%s</b>", _("Transfer settings"));
    gtk_label_set_markup(GTK_LABEL(heading), markup);
    g_free(markup);
    gtk_misc_set_alignment(GTK_MISC(heading), 0.0f, 0.5f);

    gtk_container_set_border_width(GTK_CONTAINER(vbox), 12);
    gtk_container_add(GTK_CONTAINER(window1), vbox);
    gtk_box_pack_start(GTK_BOX(vbox), heading, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(vbox), create_settings_table(&DTransfer), TRUE, TRUE, 0);

    gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
    gtk_widget_set_name(close_button, "close_button");
    gtk_container_add(GTK_CONTAINER(buttons), close_button);
    gtk_box_pack_end(GTK_BOX(vbox), buttons, FALSE, FALSE, 0);

    g_signal_connect_swapped(close_button, "clicked", G_CALLBACK(gtk_widget_destroy), window1);
    g_signal_connect(window1, "destroy", G_CALLBACK(on_window1_destroy), NULL);

    /* Enter or space closes the window. */
    gtk_widget_set_can_default(close_button, TRUE);
    gtk_widget_grab_default(close_button);
    gtk_widget_grab_focus(close_button);

    /* Everything inside is shown; start-up shows the window itself. */
    gtk_widget_show_all(vbox);
    return window1;
}
