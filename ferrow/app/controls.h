// Dialog controls are found by their control number, kept as a property.
#pragma once

#include <QString>

class QWidget;

namespace ferrow {

inline constexpr const char* kControlIdProperty = "controlId";

QWidget* find_control(const QWidget* dialog, int control_id);
// Text of an edit, button, check box or combo box (its current entry).
QString control_text(const QWidget* control);
// Sets the text of an edit (single- or multi-line).
void set_control_text(QWidget* control, const QString& text);

}  // namespace ferrow
