// The services for tests: answers prompts from queues, keeps what was shown
// and runs timers and pauses on a scaled clock. Install it for a test with
// gui::testing::InstalledRecordingServices (or gui::ScopedServices).
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "gui/services.h"

namespace gui::testing {

struct ShownMessage {
    QWidget* owner;
    QString caption;
    QString text;
    MessageIcon icon;
    MessageButtons buttons;
    bool on_gui_thread;
};

struct FileQuestion {
    bool save;  // false: open
    QWidget* owner;
    FileRequest request;
};

class RecordingServices : public Services {
  public:
    // Message boxes, in the order shown.
    std::vector<ShownMessage> messages;
    // Answers for the next boxes; when empty a box gets its first button
    // (OK, Yes or Retry).
    std::deque<MessageAnswer> answers;
    // Called while a box is "up", after it was recorded and before it is
    // answered: a test can look at the window then.
    std::function<void(const ShownMessage&)> on_message;

    std::vector<FileQuestion> file_questions;
    std::deque<QString> file_answers;  // an empty answer, or none left, cancels

    // Colour dialogs asked for, and their answers: an invalid colour, or none
    // left, cancels; custom_answers (when not empty) replace the custom
    // colours of a confirmed dialog.
    std::vector<ColourRequest> colour_requests;
    std::deque<QColor> colour_answers;
    std::deque<std::array<QRgb, 16>> custom_answers;

    // Context menus shown (action texts in order, "" for a separator) and
    // their answers: the text of the action to pick; "" or none left
    // dismisses.
    struct ShownMenu {
        QWidget* owner;
        QStringList items;
        QPoint pos;
    };
    std::vector<ShownMenu> menus;
    std::deque<QString> menu_answers;

    QString clipboard;
    struct Beep {
        int frequency_hz;
        int duration_ms;
    };
    std::vector<Beep> beeps;

    // Timers and pauses run time_scale times their length (0.01: a hundred
    // times faster); the tick counter runs 1 / time_scale as fast, so
    // durations measured with it keep their size.
    double time_scale = 1.0;
    std::vector<int> pauses;  // lengths asked for

    // Texts of the boxes shown, in order.
    QStringList texts() const;

    MessageAnswer message_box(QWidget* owner, const QString& caption, const QString& text,
                              MessageIcon icon, MessageButtons buttons) override;
    std::optional<QString> open_file_name(QWidget* owner, const FileRequest& request) override;
    std::optional<QString> save_file_name(QWidget* owner, const FileRequest& request) override;
    QString clipboard_text() override { return clipboard; }
    void set_clipboard_text(const QString& text) override { clipboard = text; }
    void beep(int frequency_hz, int duration_ms) override {
        beeps.push_back({frequency_hz, duration_ms});
    }
    std::optional<QColor> choose_colour(QWidget* owner, ColourRequest& request) override;
    QAction* popup_menu(QWidget* owner, QMenu& menu, const QPoint& global_pos) override;
    int64_t tick_ms() override;
    int timer_interval(int ms) override;
    void pause(int ms) override;
    void pause_holding_input(int ms) override;

  private:
    std::optional<QString> next_file_answer();
};

// A RecordingServices that is installed while it lives.
class InstalledRecordingServices : public RecordingServices {
  public:
    InstalledRecordingServices() : scope_(*this) {}

  private:
    ScopedServices scope_;
};

}  // namespace gui::testing
