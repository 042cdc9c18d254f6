#include "gui/qt_services.h"

#include "gui/tone_player.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileSystemModel>
#include <QMenu>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

namespace gui {

namespace {

QMessageBox::Icon qt_icon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons qt_buttons(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MessageButtons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
        case MessageButtons::Ok:
            break;
    }
    return QMessageBox::Ok;
}

MessageAnswer answer_of(int button, MessageButtons buttons) {
    switch (button) {
        case QMessageBox::Ok:
            return MessageAnswer::Ok;
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        case QMessageBox::Retry:
            return MessageAnswer::Retry;
        case QMessageBox::Cancel:
            return MessageAnswer::Cancel;
        default:
            break;
    }
    // Closed without a button.
    if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
}

// The patterns a filter matches with here: "*.*" means every file, and
// many files have no dot.
QStringList filter_patterns(const FileFilter& f) {
    QStringList patterns;
    for (const QString& p : f.pattern.split(u';', Qt::SkipEmptyParts)) {
        const QString pattern = p.trimmed();
        if (!pattern.isEmpty())
            patterns << (pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
    }
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    return patterns;
}

// The dialog shows each filter's text as it stands and would take the
// patterns from it; the file list matches the filter's own patterns instead.
void match_filter_patterns(QFileDialog* dialog, const QList<FileFilter>& filters) {
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!model) return;
    auto apply = [model, filters](const QString& shown) {
        for (const FileFilter& f : filters) {
            if (f.name == shown) {
                model->setNameFilters(filter_patterns(f));
                return;
            }
        }
    };
    // Sent after the dialog has set the patterns it read from the text.
    QObject::connect(dialog, &QFileDialog::filterSelected, model, apply);
    apply(dialog->selectedNameFilter());
}

std::optional<QString> run_file_dialog(QWidget* owner, const FileRequest& request,
                                       QFileDialog::AcceptMode mode) {
    auto dialog = make_file_dialog(owner, request, mode);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().front();
}

}  // namespace

std::unique_ptr<QFileDialog> make_file_dialog(QWidget* owner, const FileRequest& request,
                                              QFileDialog::AcceptMode mode) {
    auto dialog = std::make_unique<QFileDialog>(owner, request.caption);
    dialog->setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen)
        dialog->setFileMode(request.file_must_exist ? QFileDialog::ExistingFile
                                                    : QFileDialog::AnyFile);
    else
        dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.overwrite_prompt);
    if (!request.initial_dir.isEmpty()) dialog->setDirectory(request.initial_dir);
    QStringList filters;
    for (const FileFilter& f : request.filters) filters << f.name;
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        match_filter_patterns(dialog.get(), request.filters);
    }
    if (!request.default_extension.isEmpty()) dialog->setDefaultSuffix(request.default_extension);
    if (!request.initial_name.contains(u'*') && !request.initial_name.contains(u'?') &&
        !request.initial_name.isEmpty())
        dialog->selectFile(request.initial_name);
    return dialog;
}

MessageAnswer QtServices::message_box(QWidget* owner, const QString& caption, const QString& text,
                                      MessageIcon icon, MessageButtons buttons) {
    QMessageBox box(qt_icon(icon), caption, text, qt_buttons(buttons), owner);
    // A window does not take its owner's font: the box would be drawn in the
    // platform's larger message font, not in the dialogs' one.
    if (owner) {
        box.setFont(owner->window()->font());
        for (QWidget* w : box.findChildren<QWidget*>()) w->setFont(box.font());
    }
    return answer_of(box.exec(), buttons);
}

std::optional<QString> QtServices::open_file_name(QWidget* owner, const FileRequest& request) {
    return run_file_dialog(owner, request, QFileDialog::AcceptOpen);
}

std::optional<QString> QtServices::save_file_name(QWidget* owner, const FileRequest& request) {
    return run_file_dialog(owner, request, QFileDialog::AcceptSave);
}

QString QtServices::clipboard_text() {
    return QApplication::clipboard()->text();
}

void QtServices::set_clipboard_text(const QString& text) {
    QApplication::clipboard()->setText(text);
}

void QtServices::beep(int frequency_hz, int duration_ms) {
    TonePlayer::shared().play(frequency_hz, duration_ms);
}

int64_t QtServices::tick_ms() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

void QtServices::pause(int ms) {
    if (ms <= 0) return;
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void QtServices::pause_holding_input(int ms) {
    if (ms <= 0) return;
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

std::optional<QColor> QtServices::choose_colour(QWidget* owner, ColourRequest& request) {
    // The dialog's custom colours are the application's; they carry the
    // request's in and out.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, QColor::fromRgb(request.custom[i]));
    QColorDialog dialog(request.initial, owner);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    for (int i = 0; i < 16; ++i) request.custom[i] = QColorDialog::customColor(i).rgb();
    return dialog.selectedColor();
}

QAction* QtServices::popup_menu(QWidget*, QMenu& menu, const QPoint& global_pos) {
    return menu.exec(global_pos);
}

}  // namespace gui
