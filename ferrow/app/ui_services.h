// Message boxes and file dialogs of the terminal, behind one small service
// so that tests can answer prompts and read what was shown.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace ferrow {

// A file-open prompt in the handheld's terms.
struct FileOpenRequest {
    QString filter_name;     // "All files (*.*)"
    QString filter_pattern;  // "*.*": every file
    QString initial_name;    // "*.*"
    QString default_extension;
    bool file_must_exist = true;
    bool hide_read_only = true;
};

class UiServices {
  public:
    virtual ~UiServices() = default;
    // A plain message box with one OK button; returns once it is dismissed.
    // Always called on the GUI thread.
    virtual void message_box(QWidget* owner, const QString& caption, const QString& text) = 0;
    // The chosen path, or nothing when the operator cancelled.
    virtual std::optional<QString> open_file_name(QWidget* owner,
                                                  const FileOpenRequest& request) = 0;
};

// The real prompts: QMessageBox and QFileDialog.
class QtUiServices : public UiServices {
  public:
    void message_box(QWidget* owner, const QString& caption, const QString& text) override;
    std::optional<QString> open_file_name(QWidget* owner, const FileOpenRequest& request) override;
};

}  // namespace ferrow
