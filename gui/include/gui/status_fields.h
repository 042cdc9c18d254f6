// What a screen reader reads of a field that shows a status or a value.
//
// The rule for every window program:
// - A label that shows a changing status keeps its text as its accessible
//   name (Qt's default): give it no fixed name. Qt 6 labels offer no Text
//   interface, so a fixed name would hide the text.
// - A field that shows a value and needs a fixed name ("Kill status") is a
//   read-only, frameless line edit: the name says what it is, its Text
//   interface gives the value.
// - Setting a new text raises the accessible event, so a screen reader can
//   announce the new status.
#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace gui {

// Shows a status in a label that keeps its text as its name; a fixed name
// given before is dropped.
void set_status_text(QLabel* label, const QString& text);

// A value field named `name`: read-only, without a frame, drawn on its
// parent's background like a label.
QLineEdit* make_value_field(QWidget* parent, const QString& name);
// Shows a value from its first character (a long text shows its start, not
// its tail); a text wider than the field is also its tool tip (unless the
// field has a tool tip of its own).
void set_value_text(QLineEdit* field, const QString& text);
// Whether `text` shows whole in the field.
bool shows_whole(const QLineEdit* field, const QString& text);

// set_status_text or set_value_text by the field's kind; any other control
// gets set_control_text.
void show_status(QWidget* field, const QString& text);

}  // namespace gui
