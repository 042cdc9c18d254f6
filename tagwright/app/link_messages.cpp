#include "link_messages.h"

#include <QApplication>

#include "gui/background_call.h"
#include "gui/services.h"
#include "tagwright_globals.h"

namespace tagwright::app {

namespace {

void show_link_message(const std::string& text, unsigned style) {
    const QString message = QString::fromLocal8Bit(text.c_str());
    const gui::MessageIcon icon =
        (style & kCorvelMessageIconError) ? gui::MessageIcon::Error : gui::MessageIcon::None;
    gui::call_on_gui_thread([&] {
        gui::services().message_box(QApplication::activeWindow(), QString::fromUtf8(kProgramName),
                                     message, icon, gui::MessageButtons::Ok);
    });
}

}  // namespace

ScopedLinkMessages::ScopedLinkMessages() : previous_(CorvelSetMessageHook(show_link_message)) {}

ScopedLinkMessages::~ScopedLinkMessages() {
    CorvelSetMessageHook(previous_);
}

}  // namespace tagwright::app
