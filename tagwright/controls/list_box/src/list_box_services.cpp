#include "list_box_services.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tagwright::controls {

void put_clipboard_text(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return;
    clipboard->clear();
    clipboard->setText(text);
}

}  // namespace tagwright::controls
