/*
 * Shows the real modal prompts: each call builds a Qt dialog on the stack, runs it and returns
 * once the operator has closed it.
 */
#include "ui_services.h"

#include <QFileDialog>
#include <QMessageBox>

namespace ferrow {

void QtUiServices::message_box(QWidget* owner, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner);
    // exec() runs a nested event loop, so queued calls and repaints go on while the box is up.
    box.exec();
}

std::optional<QString> QtUiServices::open_file_name(QWidget* owner,
                                                    const FileOpenRequest& request) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.file_must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (request.hide_read_only) dialog.setOption(QFileDialog::ReadOnly, false);
    // "*.*" means every file on the handheld; here many files have no dot.
    const QString pattern =
        request.filter_pattern == "*.*" ? QStringLiteral("*") : request.filter_pattern;
    // Qt takes the patterns from the closing parentheses: "All files (*.*)" with "*.*" becomes
    // "All files (*.*) (*)", which also matches names without a dot.
    dialog.setNameFilter(request.filter_name + " (" + pattern + ")");
    if (!request.default_extension.isEmpty()) dialog.setDefaultSuffix(request.default_extension);
    // A wildcard initial name only repeats the filter.
    if (!request.initial_name.contains('*') && !request.initial_name.contains('?'))
        dialog.selectFile(request.initial_name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

}  // namespace ferrow
