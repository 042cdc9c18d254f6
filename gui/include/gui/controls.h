// Controls addressed by their control number, kept as a property of the
// widget, and the texts a screen reader names them by.
#pragma once

#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

namespace gui {

inline constexpr const char* kControlIdProperty = "controlId";

// Gives a widget its control number (also its object name, "control<id>").
void set_control_id(QWidget* control, int control_id);
// The widget's control number, or 0.
int control_id(const QWidget* control);

// The control with the given number among the dialog's children (direct
// children first), or null.
QWidget* find_control(const QWidget* dialog, int control_id);
template <class T>
T* find_control_as(const QWidget* dialog, int control_id) {
    return qobject_cast<T*>(find_control(dialog, control_id));
}

// Text of an edit, label, button, group box or combo box (its current or
// typed entry); empty for anything else.
QString control_text(const QWidget* control);
// Sets the text of an edit, label, button, group box or editable combo box;
// a label and a read-only edit as gui/status_fields.h says (a label keeps
// its text as its name, a value shows from its start), a button's name
// follows its caption.
void set_control_text(QWidget* control, const QString& text);

// The same by control number; a missing control reads as empty and ignores
// writes.
QString dialog_item_text(const QWidget* dialog, int control_id);
void set_dialog_item_text(QWidget* dialog, int control_id, const QString& text);
void enable_dialog_item(QWidget* dialog, int control_id, bool enable);

// A label's text as a name: without '&' markers, a trailing colon and blanks
// ("&Port :" gives "Port").
QString accessible_text(const QString& label_text);
// Makes the label the control's buddy and names the control after it.
void set_buddy(QLabel* label, QWidget* control);
// Names a control that has no label ("EPC result").
void name_control(QWidget* control, const QString& name);
// Gives a button a new caption; the accessible name follows it ("&EPC" to
// "Stop"). set_control_text does the same for every button.
void set_button_caption(QAbstractButton* button, const QString& caption);

}  // namespace gui
