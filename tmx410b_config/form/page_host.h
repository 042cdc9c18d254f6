// What a page of the configuration window asks of the window around it.
// Each page is handed the link and this; a page knows no other page and
// not the main form.
#pragma once

#include <QString>
#include <functional>

class PageHost {
  public:
    virtual ~PageHost() = default;

    // The reports of every command: "Command ok." with the 3000 Hz beep,
    // "Command error!" with the 500 Hz beep, in the message panel.
    virtual void report_ok() = 0;
    virtual void report_error() = 0;
    // The message and status panels, for the texts of the firmware upgrade.
    virtual void show_message(const QString& text) = 0;
    virtual void show_status(const QString& text) = 0;
    virtual void beep(int hz, int ms) = 0;
    // Lets the window paint and take input.
    virtual void pump() = 0;

    // Runs a handler, unless the link is in an exchange (a click meanwhile
    // is ignored). A close asked for meanwhile stops a running loop and
    // takes effect once the handler is over.
    virtual void run(const std::function<void()>& handler) = 0;
    // While set, a close is refused with a note: the reader is in its
    // loader and every pause of the download runs to its end.
    virtual void set_upgrade_running(bool on) = 0;

    // The form's caption (the card grid shows the clicked row's index there).
    virtual void show_caption(const QString& text) = 0;
    // The whole form, and the Connect button (off while the automatic test runs).
    virtual void set_form_enabled(bool enabled) = 0;
    virtual void set_connect_enabled(bool enabled) = 0;
    // The show handler's reconnect, without the connect's report.
    virtual void reconnect() = 0;
};
