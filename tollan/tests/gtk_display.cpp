#include "gtk_display.h"

#include <cstdlib>
#include <memory>

#include "xvfb_server.h"

namespace tollan_test {

bool have_virtual_display(std::string* why) {
    // Lives until the process ends, as the toolkit keeps its connection open.
    static std::string failure;
    static std::unique_ptr<XvfbServer> server = [] {
        auto started = XvfbServer::start(&failure);
        if (started) setenv("DISPLAY", started->display().c_str(), 1);
        return started;
    }();
    *why = failure;
    return server != nullptr;
}

namespace {

struct Search {
    const char* name;
    GtkWidget* found;
};

void search_child(GtkWidget* widget, gpointer data) {
    auto* search = static_cast<Search*>(data);
    if (search->found == nullptr) search->found = find_widget(widget, search->name);
}

gboolean end_loop_by_watchdog(gpointer fired) {
    *static_cast<bool*>(fired) = true;
    gtk_main_quit();
    return FALSE;
}

}  // namespace

GtkWidget* find_widget(GtkWidget* root, const char* name) {
    if (g_strcmp0(gtk_widget_get_name(root), name) == 0) return root;
    Search search{name, nullptr};
    if (GTK_IS_CONTAINER(root)) gtk_container_forall(GTK_CONTAINER(root), search_child, &search);
    return search.found;
}

std::map<std::string, std::string> value_texts(GtkWidget* window) {
    std::map<std::string, std::string> texts;
    for (const char* field :
         {"method", "baudrate", "databit", "stopbit", "parity", "usbline", "ttyline", "loopback"}) {
        std::string name = std::string(field) + "_value";
        GtkWidget* label = find_widget(window, name.c_str());
        texts[field] = label != nullptr && GTK_IS_LABEL(label)
                           ? gtk_label_get_text(GTK_LABEL(label))
                           : "<missing>";
    }
    return texts;
}

bool run_main_loop_guarded(guint seconds) {
    bool fired = false;
    guint watchdog = g_timeout_add_seconds(seconds, end_loop_by_watchdog, &fired);
    gtk_main();
    if (!fired) g_source_remove(watchdog);
    return !fired;
}

void make_toolkit_warnings_fatal() {
    g_log_set_always_fatal(
        static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_FATAL_MASK));
}

}  // namespace tollan_test
