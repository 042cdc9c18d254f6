// Test support for in-process GTK tests: one virtual display per test
// process, widget look-up by name and a guarded main loop.
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <string>

namespace tollan_test {

// Starts Xvfb once for the process and points DISPLAY at it. Returns false
// and says why when there is no Xvfb.
bool have_virtual_display(std::string* why);

// The first widget inside (or equal to) root with this name, or null.
GtkWidget* find_widget(GtkWidget* root, const char* name);

// Texts of the value labels of the settings window, by widget name.
std::map<std::string, std::string> value_texts(GtkWidget* window);

// Runs gtk_main with a watchdog; returns false when the watchdog had to end
// the loop because nothing else did.
bool run_main_loop_guarded(guint seconds);

// Makes GLib and GTK warnings and criticals abort the test process.
void make_toolkit_warnings_fatal();

}  // namespace tollan_test
