#include <gtest/gtest.h>

#include <libintl.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "gtk_display.h"
#include "interface.h"
#include "pixmaps.h"
#include "startup_under_test.h"
#include "window.h"

using tollan_test::find_widget;
using tollan_test::value_texts;
using Texts = std::map<std::string, std::string>;

namespace {

const Texts default_texts{{"method", "Write"},   {"baudrate", "9600 baud"}, {"databit", "8"},
                          {"stopbit", "1"},      {"parity", "None"},        {"usbline", "(none)"},
                          {"ttyline", "(none)"}, {"loopback", "Off"}};

class TollanStartUp : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        if (!tollan_test::have_virtual_display(&why)) GTEST_SKIP() << why;
        // A locale the C library lacks would make start-up warn; the tests
        // need one that every machine has.
        setenv("LC_ALL", "C.UTF-8", 1);
        tollan_test::make_toolkit_warnings_fatal();
        clear_pixmap_directories();
    }
    void TearDown() override { clear_pixmap_directories(); }
};

class TollanWindow : public TollanStartUp {
  protected:
    void SetUp() override {
        TollanStartUp::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
        initialTransfer(&DTransfer);
    }
};

void send_delete_event(GtkWidget* window) {
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    event->any.send_event = TRUE;
    gdk_event_put(event);
    gdk_event_free(event);
}

gboolean close_by_delete_event(gpointer window) {
    send_delete_event(GTK_WIDGET(window));
    return FALSE;
}

gboolean close_by_button(gpointer window) {
    gtk_button_clicked(GTK_BUTTON(find_widget(GTK_WIDGET(window), "close_button")));
    return FALSE;
}

TEST_F(TollanWindow, ShowsTheSettingsOfTheRecordItIsBuiltFrom) {
    struct Case {
        const char* what;
        void (*change)(Trans&);
        Texts shown;
    };
    const Case cases[] = {
        {"defaults", [](Trans&) {}, default_texts},
        {"changed by the window code",
         [](Trans& t) {
             t.method = ReadType;
             t.baudrate = 115200;
             t.databit = 7;
             t.stopbit = 2;
             t.parity = 2;
             std::strcpy(t.usbline, "ttyUSB0");
             std::strcpy(t.ttyline, "ttyS1");
             t.loopback = 1;
         },
         {{"method", "Read"},
          {"baudrate", "115200 baud"},
          {"databit", "7"},
          {"stopbit", "2"},
          {"parity", "Even"},
          {"usbline", "ttyUSB0"},
          {"ttyline", "ttyS1"},
          {"loopback", "On"}}},
        {"full-length line names",
         [](Trans& t) {
             t.method = WriteReadType;
             t.parity = 1;
             std::memcpy(t.usbline, "ttyACM1234", 10);
             std::memcpy(t.ttyline, "ttyAMA5678", 10);
         },
         {{"method", "Write and read"},
          {"baudrate", "9600 baud"},
          {"databit", "8"},
          {"stopbit", "1"},
          {"parity", "Odd"},
          {"usbline", "ttyACM1234"},
          {"ttyline", "ttyAMA5678"},
          {"loopback", "Off"}}},
    };
    for (const auto& c : cases) {
        initialTransfer(&DTransfer);
        c.change(DTransfer);
        GtkWidget* window = create_window1();
        ASSERT_TRUE(GTK_IS_WINDOW(window)) << c.what;
        EXPECT_FALSE(gtk_widget_get_visible(window)) << c.what << ": start-up shows it";
        EXPECT_EQ(value_texts(window), c.shown) << c.what;
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window)), "Tollan");
        gtk_widget_destroy(window);
    }
}

TEST_F(TollanWindow, ClosingTheWindowEndsTheMainLoop) {
    const struct {
        const char* how;
        GSourceFunc close;
    } ways[] = {{"window closed", close_by_delete_event}, {"Close pressed", close_by_button}};
    for (const auto& way : ways) {
        GtkWidget* window = create_window1();
        gpointer alive = window;
        g_object_add_weak_pointer(G_OBJECT(window), &alive);
        gtk_widget_show(window);
        g_idle_add(way.close, window);

        EXPECT_TRUE(tollan_test::run_main_loop_guarded(20)) << way.how << ": the loop kept running";
        EXPECT_EQ(alive, nullptr) << way.how << ": the window was not destroyed";
        if (alive != nullptr) {
            g_object_remove_weak_pointer(G_OBJECT(window), &alive);
            gtk_widget_destroy(window);
        }
    }
}

TEST_F(TollanWindow, TakesItsIconFromThePixmapFolders) {
    GtkWidget* without = create_window1();
    EXPECT_EQ(gtk_window_get_icon(GTK_WINDOW(without)), nullptr);
    gtk_widget_destroy(without);

    add_pixmap_directory("/nonexistent/tollan/pixmaps");
    add_pixmap_directory(TOLLAN_PIXMAP_SOURCE_DIR);
    GtkWidget* with = create_window1();
    EXPECT_NE(gtk_window_get_icon(GTK_WINDOW(with)), nullptr);
    gtk_widget_destroy(with);
}

// What the running program showed, seen from inside its main loop.
struct StartupProbe {
    bool saw_window = false;
    bool labels_on_screen = false;
    Texts texts;
};

GtkWidget* shown_main_window() {
    GtkWidget* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item != nullptr && found == nullptr; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        GdkWindow* on_screen = gtk_widget_get_window(window);
        if (g_strcmp0(gtk_widget_get_name(window), "window1") == 0 && on_screen != nullptr &&
            gdk_window_is_viewable(on_screen) &&
            !(gdk_window_get_state(on_screen) & GDK_WINDOW_STATE_WITHDRAWN))
            found = window;
    }
    g_list_free(toplevels);
    return found;
}

gboolean look_at_window_then_close_it(gpointer data) {
    auto* probe = static_cast<StartupProbe*>(data);
    GtkWidget* window = shown_main_window();
    if (window == nullptr) return TRUE;  // not mapped yet; look again
    probe->saw_window = true;
    probe->texts = value_texts(window);
    probe->labels_on_screen = true;
    for (const auto& entry : probe->texts) {
        GtkWidget* label = find_widget(window, (entry.first + "_value").c_str());
        probe->labels_on_screen =
            probe->labels_on_screen && label != nullptr && gtk_widget_get_mapped(label);
    }
    send_delete_event(window);
    return FALSE;
}

gboolean give_up(gpointer fired) {
    *static_cast<bool*>(fired) = true;
    gtk_main_quit();
    return FALSE;
}

TEST_F(TollanStartUp, StartUpShowsTheDefaultsAndReturnsZeroWhenTheWindowIsClosed) {
    // Garbage beforehand shows that the defaults are set before the window
    // reads them.
    std::memset(&DTransfer, 0x5A, sizeof DTransfer);
    StartupProbe probe;
    bool gave_up = false;
    g_timeout_add(20, look_at_window_then_close_it, &probe);
    guint watchdog = g_timeout_add_seconds(30, give_up, &gave_up);

    char program[] = "tollan";
    char* argv[] = {program, nullptr};
    int result = tollan_main(1, argv);
    if (!gave_up) g_source_remove(watchdog);

    EXPECT_EQ(result, 0);
    EXPECT_FALSE(gave_up) << "the main loop did not end when the window was closed";
    ASSERT_TRUE(probe.saw_window) << "the main window never appeared on the display";
    EXPECT_TRUE(probe.labels_on_screen);
    EXPECT_EQ(probe.texts, default_texts);
    // Message translation was set up for the program's text domain.
    EXPECT_STREQ(textdomain(nullptr), "tollan");
    EXPECT_STREQ(bindtextdomain("tollan", nullptr), TOLLAN_DATA_DIR "/locale");
    EXPECT_STREQ(bind_textdomain_codeset("tollan", nullptr), "UTF-8");
}

}  // namespace
