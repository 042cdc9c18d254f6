#include "key_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tagwright::reader {

bool key_down_passes(int vk) {
    if (vk < 0x30) return vk == kVkBack || vk == kVkTab || vk == kVkShift || vk == kVkSpace;
    if (vk > 0x46) return vk >= kVkNumpad0 && vk <= kVkNumpad0 + 9;
    return true;
}

int virtual_key_code(int key, Qt::KeyboardModifiers modifiers) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return (modifiers & Qt::KeypadModifier) ? kVkNumpad0 + (key - Qt::Key_0) : key;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;
    switch (key) {
        case Qt::Key_Backspace:
            return kVkBack;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return kVkTab;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return kVkReturn;
        case Qt::Key_Shift:
            return kVkShift;
        case Qt::Key_Control:
            return kVkControl;
        case Qt::Key_Alt:
            return kVkMenu;
        case Qt::Key_Pause:
            return 0x13;
        case Qt::Key_CapsLock:
            return 0x14;
        case Qt::Key_Escape:
            return kVkEscape;
        case Qt::Key_Space:
            return kVkSpace;
        case Qt::Key_PageUp:
            return 0x21;
        case Qt::Key_PageDown:
            return 0x22;
        case Qt::Key_End:
            return 0x23;
        case Qt::Key_Home:
            return 0x24;
        case Qt::Key_Left:
            return 0x25;
        case Qt::Key_Up:
            return 0x26;
        case Qt::Key_Right:
            return 0x27;
        case Qt::Key_Down:
            return 0x28;
        case Qt::Key_Print:
            return 0x2C;
        case Qt::Key_Insert:
            return 0x2D;
        case Qt::Key_Delete:
            return 0x2E;
        case Qt::Key_Meta:
            return 0x5B;
        case Qt::Key_Menu:
            return 0x5D;
        case Qt::Key_Asterisk:
            if (modifiers & Qt::KeypadModifier) return 0x6A;
            break;
        case Qt::Key_Plus:
            if (modifiers & Qt::KeypadModifier) return 0x6B;
            break;
        case Qt::Key_Minus:
            if (modifiers & Qt::KeypadModifier) return 0x6D;
            break;
        case Qt::Key_Period:
            if (modifiers & Qt::KeypadModifier) return 0x6E;
            break;
        case Qt::Key_Slash:
            if (modifiers & Qt::KeypadModifier) return 0x6F;
            break;
        case Qt::Key_NumLock:
            return 0x90;
        case Qt::Key_ScrollLock:
            return 0x91;
        default:
            break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
    if (key == Qt::Key_unknown || key == 0) return 0;
    // Every other key that types a character is a punctuation key.
    return kVkOemOther;
}

KeyFilter::KeyFilter(QWidget* page) : QObject(page), page_(page) {}

void KeyFilter::install() {
    page_->installEventFilter(this);
    for (QWidget* child : page_->findChildren<QWidget*>()) child->installEventFilter(this);
}

namespace {

// Keys that move, edit or open something rather than type a character: they
// reach every control, whatever the field takes.
bool editing_key(int key) {
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Delete:
        case Qt::Key_Insert:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Menu:
            return true;
        default:
            return key >= Qt::Key_F1 && key <= Qt::Key_F24;
    }
}

}  // namespace

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & Qt::AltModifier) return false;
    if (editing_key(key->key())) return false;
    if (!key_down_passes(virtual_key_code(key->key(), key->modifiers()))) return true;
    const QString text = key->text();
    if (text.size() == 1 && text[0] >= QLatin1Char('a') && text[0] <= QLatin1Char('f')) {
        QKeyEvent upper(QEvent::KeyPress, key->key(), key->modifiers(), text.toUpper(),
                        key->isAutoRepeat(), static_cast<ushort>(key->count()));
        QCoreApplication::sendEvent(watched, &upper);
        return true;
    }
    return false;
}

}  // namespace tagwright::reader
