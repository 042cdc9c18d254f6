#include "recording_services.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QThread>
#include <QTimer>
#include <cmath>

namespace gui::testing {

namespace {
MessageAnswer first_button(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok:
        case MessageButtons::OkCancel:
            return MessageAnswer::Ok;
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel:
            return MessageAnswer::Yes;
        case MessageButtons::RetryCancel:
            return MessageAnswer::Retry;
    }
    return MessageAnswer::Ok;
}
}  // namespace

QStringList RecordingServices::texts() const {
    QStringList out;
    for (const ShownMessage& m : messages) out << m.text;
    return out;
}

MessageAnswer RecordingServices::message_box(QWidget* owner, const QString& caption,
                                             const QString& text, MessageIcon icon,
                                             MessageButtons buttons) {
    const bool gui_thread = QCoreApplication::instance() &&
                            QThread::currentThread() == QCoreApplication::instance()->thread();
    messages.push_back({owner, caption, text, icon, buttons, gui_thread});
    if (on_message) on_message(messages.back());
    if (answers.empty()) return first_button(buttons);
    const MessageAnswer a = answers.front();
    answers.pop_front();
    return a;
}

std::optional<QString> RecordingServices::next_file_answer() {
    if (file_answers.empty()) return std::nullopt;
    QString a = file_answers.front();
    file_answers.pop_front();
    if (a.isEmpty()) return std::nullopt;
    return a;
}

std::optional<QString> RecordingServices::open_file_name(QWidget* owner,
                                                         const FileRequest& request) {
    file_questions.push_back({false, owner, request});
    return next_file_answer();
}

std::optional<QString> RecordingServices::save_file_name(QWidget* owner,
                                                         const FileRequest& request) {
    file_questions.push_back({true, owner, request});
    return next_file_answer();
}

int64_t RecordingServices::tick_ms() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<int64_t>(std::llround(clock.elapsed() / time_scale));
}

int RecordingServices::timer_interval(int ms) {
    return ms <= 0 ? ms : std::max(1, static_cast<int>(std::lround(ms * time_scale)));
}

void RecordingServices::pause(int ms) {
    pauses.push_back(ms);
    const int scaled = timer_interval(ms);
    if (scaled <= 0) return;
    QEventLoop loop;
    QTimer::singleShot(scaled, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void RecordingServices::pause_holding_input(int ms) {
    pauses.push_back(ms);
    const int scaled = timer_interval(ms);
    if (scaled <= 0) return;
    QEventLoop loop;
    QTimer::singleShot(scaled, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

std::optional<QColor> RecordingServices::choose_colour(QWidget*, ColourRequest& request) {
    colour_requests.push_back(request);
    if (colour_answers.empty()) return std::nullopt;
    const QColor answer = colour_answers.front();
    colour_answers.pop_front();
    if (!answer.isValid()) return std::nullopt;
    if (!custom_answers.empty()) {
        request.custom = custom_answers.front();
        custom_answers.pop_front();
    }
    return answer;
}

QAction* RecordingServices::popup_menu(QWidget* owner, QMenu& menu, const QPoint& global_pos) {
    ShownMenu shown{owner, {}, global_pos};
    for (QAction* action : menu.actions())
        shown.items << (action->isSeparator() ? QString() : action->text());
    menus.push_back(shown);
    if (menu_answers.empty()) return nullptr;
    const QString answer = menu_answers.front();
    menu_answers.pop_front();
    if (answer.isEmpty()) return nullptr;
    for (QAction* action : menu.actions())
        if (!action->isSeparator() && action->text() == answer) return action;
    return nullptr;
}

}  // namespace gui::testing
