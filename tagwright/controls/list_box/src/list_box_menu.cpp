#include "list_box_menu.h"

#include <QMenu>

#include "rfid_list_box.h"

namespace tagwright::controls {

QMenu* create_list_box_menu(int resource, QWidget* parent) {
    if (resource != IDR_LISTBOX_MENU) return nullptr;
    struct Item {
        const char* text;  // UTF-8
        int command;       // 0: separator
    };
    static constexpr Item kItems[] = {
        {"剪下(&T)", ID_EDIT_CUT},
        {"複製(&C)", ID_EDIT_COPY},
        {"刪除(&D)", ID_EDIT_CLEAR},
        {"尋找(&F)", ID_EDIT_FIND},
        {nullptr, 0},
        {"全選(&S)", ID_EDIT_SELECT_ALL},
        {"全部刪除(&A)", ID_EDIT_CLEAR_ALL},
    };
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("LISTBOX_MENU"));
    for (const Item& item : kItems) {
        if (item.text == nullptr) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        action->setData(item.command);
    }
    return menu;
}

}  // namespace tagwright::controls
