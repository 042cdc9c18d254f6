// The handler table: a dialog binds its handlers to control numbers in one
// table instead of one connect() per control.
//
//   gui::bind_clicks(this, {{kIdOpenPort, &CFerrowDlg::OnOpenPort},
//                           {kIdExit, &CFerrowDlg::OnExit}});
#pragma once

#include <QAbstractButton>
#include <QtGlobal>
#include <initializer_list>
#include <utility>

#include "gui/controls.h"

namespace gui {

template <class Dialog>
using Handler = void (Dialog::*)();

// Connects each button's clicked() to its handler. A number without a button
// is a fault of the table: it is reported and skipped. Returns whether every
// entry was bound.
template <class Dialog>
bool bind_clicks(Dialog* dialog, std::initializer_list<std::pair<int, Handler<Dialog>>> table) {
    bool all = true;
    for (const auto& [id, handler] : table) {
        auto* button = find_control_as<QAbstractButton>(dialog, id);
        if (!button) {
            qWarning("handler table: no button %d", id);
            all = false;
            continue;
        }
        QObject::connect(button, &QAbstractButton::clicked, dialog, handler);
    }
    return all;
}

// Connects any signal of the control with the given number to a handler of
// the dialog: bind_signal<QComboBox>(this, 1004, &QComboBox::activated, &X::OnDrop).
template <class Control, class Dialog, class Signal, class Slot>
bool bind_signal(Dialog* dialog, int id, Signal signal, Slot handler) {
    auto* control = find_control_as<Control>(dialog, id);
    if (!control) {
        qWarning("handler table: no control %d", id);
        return false;
    }
    QObject::connect(control, signal, dialog, handler);
    return true;
}

}  // namespace gui
