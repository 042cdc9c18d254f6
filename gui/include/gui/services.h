// What a window program asks of its surroundings: message and question
// boxes, file dialogs, the clipboard, beeps and a clock for window timers and
// pauses. Programs reach them through services() only, so a test installs
// the recording fake (gui/testing/recording_services.h) and answers prompts,
// reads what was shown and runs timers fast. Call from the GUI thread.
#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace gui {

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry };

struct FileFilter {
    QString name;     // shown as it stands: "All files (*.*)"
    QString pattern;  // "*.txt;*.log"; "*.*" is every file, with or without a dot
};

struct FileRequest {
    QString caption;  // empty: the toolkit's own
    QList<FileFilter> filters;
    QString initial_dir;
    QString initial_name;  // a wildcard name only repeats the filter and is ignored
    QString default_extension;
    bool file_must_exist = true;   // open
    bool hide_read_only = true;    // open
    bool overwrite_prompt = true;  // save
};

// What the platform's colour dialog starts from; custom colours are taken
// back from it when the operator confirms.
struct ColourRequest {
    QColor initial;
    std::array<QRgb, 16> custom{};
};

class Services {
  public:
    virtual ~Services() = default;

    // A modal box; returns the button pressed (closing the box counts as
    // Cancel or No where there is one).
    virtual MessageAnswer message_box(QWidget* owner, const QString& caption, const QString& text,
                                      MessageIcon icon = MessageIcon::None,
                                      MessageButtons buttons = MessageButtons::Ok) = 0;
    // The chosen path, or nothing when the operator cancelled.
    virtual std::optional<QString> open_file_name(QWidget* owner, const FileRequest& request) = 0;
    virtual std::optional<QString> save_file_name(QWidget* owner, const FileRequest& request) = 0;

    virtual QString clipboard_text() = 0;
    virtual void set_clipboard_text(const QString& text) = 0;

    // A tone of the given pitch and length; never blocks the window.
    virtual void beep(int frequency_hz, int duration_ms) = 0;

    // Milliseconds of a monotonic clock (the tick counter).
    virtual int64_t tick_ms() = 0;
    // The period to give a window timer that the program asks for with ms.
    virtual int timer_interval(int ms) = 0;
    // Waits ms while the window paints and takes input.
    virtual void pause(int ms) = 0;
    // Waits ms while the window paints and its timers run; the operator's
    // keys and clicks wait until it is over and take effect then (a short
    // exchange keeps its button enabled and focused, and drops no click).
    virtual void pause_holding_input(int ms) = 0;

    // The colour dialog, fully open, any colour allowed. The chosen colour,
    // with request.custom updated, or nothing when cancelled. (Services that
    // do not offer it cancel.)
    virtual std::optional<QColor> choose_colour(QWidget* owner, ColourRequest& request);
    // Shows a context menu at a screen position until the operator picks an
    // entry or dismisses it; the action picked, or null. (Services that do
    // not offer it dismiss.)
    virtual QAction* popup_menu(QWidget* owner, QMenu& menu, const QPoint& global_pos);

    // A question with a question icon: true for OK or Yes.
    bool question(QWidget* owner, const QString& caption, const QString& text,
                  MessageButtons buttons = MessageButtons::OkCancel);
};

// The services in use: the ones installed last, else the real Qt ones.
Services& services();

// Installs services for its own lifetime and restores the previous ones.
class ScopedServices {
  public:
    explicit ScopedServices(Services& replacement);
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

  private:
    Services* previous_;
};

}  // namespace gui
