/*
 * Finds a dialog's child widgets by the number kept in a property, and reads or writes text across
 * several widget classes by trying one cast after another.
 */
#include "controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace ferrow {

QWidget* find_control(const QWidget* dialog, int control_id) {
    if (!dialog) return nullptr;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        const QVariant id = w->property(kControlIdProperty);
        // An unset property gives an invalid QVariant whose toInt() is 0; without isValid(), a
        // search for 0 would match the first unnumbered child.
        if (id.isValid() && id.toInt() == control_id) return w;
    }
    return nullptr;
}

QString control_text(const QWidget* control) {
    if (auto* e = qobject_cast<const QLineEdit*>(control)) return e->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(control)) return e->toPlainText();
    if (auto* b = qobject_cast<const QAbstractButton*>(control)) return b->text();
    if (auto* c = qobject_cast<const QComboBox*>(control)) return c->currentText();
    return {};
}

void set_control_text(QWidget* control, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(control)) e->setText(text);
    if (auto* e = qobject_cast<QPlainTextEdit*>(control)) e->setPlainText(text);
}

}  // namespace ferrow
