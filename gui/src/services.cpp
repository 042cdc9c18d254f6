#include "gui/services.h"

#include "gui/qt_services.h"

namespace gui {

namespace {
Services* g_installed = nullptr;
}  // namespace

std::optional<QColor> Services::choose_colour(QWidget*, ColourRequest&) {
    return std::nullopt;
}

QAction* Services::popup_menu(QWidget*, QMenu&, const QPoint&) {
    return nullptr;
}

bool Services::question(QWidget* owner, const QString& caption, const QString& text,
                        MessageButtons buttons) {
    const MessageAnswer a = message_box(owner, caption, text, MessageIcon::Question, buttons);
    return a == MessageAnswer::Ok || a == MessageAnswer::Yes;
}

Services& services() {
    if (g_installed) return *g_installed;
    static QtServices real;
    return real;
}

ScopedServices::ScopedServices(Services& replacement) : previous_(g_installed) {
    g_installed = &replacement;
}

ScopedServices::~ScopedServices() {
    g_installed = previous_;
}

}  // namespace gui
