// The real services: QMessageBox, QFileDialog, the system clipboard, the
// steady clock and a local event loop for pauses.
#pragma once

#include <QFileDialog>
#include <memory>

#include "gui/services.h"

namespace gui {

class QtServices : public Services {
  public:
    MessageAnswer message_box(QWidget* owner, const QString& caption, const QString& text,
                              MessageIcon icon, MessageButtons buttons) override;
    std::optional<QString> open_file_name(QWidget* owner, const FileRequest& request) override;
    std::optional<QString> save_file_name(QWidget* owner, const FileRequest& request) override;
    QString clipboard_text() override;
    void set_clipboard_text(const QString& text) override;
    void beep(int frequency_hz, int duration_ms) override;
    int64_t tick_ms() override;
    int timer_interval(int ms) override { return ms; }
    void pause(int ms) override;
    void pause_holding_input(int ms) override;
    std::optional<QColor> choose_colour(QWidget* owner, ColourRequest& request) override;
    QAction* popup_menu(QWidget* owner, QMenu& menu, const QPoint& global_pos) override;
};

// The file dialog QtServices runs for a request, not yet shown.
std::unique_ptr<QFileDialog> make_file_dialog(QWidget* owner, const FileRequest& request,
                                              QFileDialog::AcceptMode mode);

}  // namespace gui
