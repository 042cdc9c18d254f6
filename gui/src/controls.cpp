#include "gui/controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "gui/status_fields.h"

namespace gui {

void set_control_id(QWidget* control, int control_id) {
    control->setProperty(kControlIdProperty, control_id);
    control->setObjectName(QStringLiteral("control%1").arg(control_id));
}

int control_id(const QWidget* control) {
    if (!control) return 0;
    const QVariant id = control->property(kControlIdProperty);
    return id.isValid() ? id.toInt() : 0;
}

QWidget* find_control(const QWidget* dialog, int id) {
    if (!dialog) return nullptr;
    for (auto options : {Qt::FindDirectChildrenOnly, Qt::FindChildrenRecursively}) {
        for (QWidget* w : dialog->findChildren<QWidget*>(QString(), options))
            if (control_id(w) == id) return w;
    }
    return nullptr;
}

QString control_text(const QWidget* control) {
    if (auto* e = qobject_cast<const QLineEdit*>(control)) return e->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(control)) return e->toPlainText();
    if (auto* e = qobject_cast<const QTextEdit*>(control)) return e->toPlainText();
    if (auto* b = qobject_cast<const QAbstractButton*>(control)) return b->text();
    if (auto* c = qobject_cast<const QComboBox*>(control)) return c->currentText();
    if (auto* l = qobject_cast<const QLabel*>(control)) return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(control)) return g->title();
    return {};
}

void set_control_text(QWidget* control, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        if (line->isReadOnly())
            set_value_text(line, text);  // a value: shown from its start
        else
            line->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->setPlainText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        set_button_caption(button, text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        set_status_text(label, text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable()) {
        combo->setEditText(text);
    }
}

QString dialog_item_text(const QWidget* dialog, int id) {
    return control_text(find_control(dialog, id));
}

void set_dialog_item_text(QWidget* dialog, int id, const QString& text) {
    if (QWidget* w = find_control(dialog, id)) set_control_text(w, text);
}

void enable_dialog_item(QWidget* dialog, int id, bool enable) {
    if (QWidget* w = find_control(dialog, id)) w->setEnabled(enable);
}

QString accessible_text(const QString& label_text) {
    QString out;
    out.reserve(label_text.size());
    for (qsizetype i = 0; i < label_text.size(); ++i) {
        if (label_text[i] == u'&') {
            if (i + 1 < label_text.size() && label_text[i + 1] == u'&')
                out += u'&';  // "&&" is one '&'
            ++i;
            if (i < label_text.size() && label_text[i] != u'&') out += label_text[i];
            continue;
        }
        out += label_text[i];
    }
    out = out.trimmed();
    while (out.endsWith(u':')) out = out.chopped(1).trimmed();
    return out;
}

namespace {

// The edit field of an editable combo box is a control of its own for a
// screen reader: it gets the same name.
void set_name(QWidget* control, const QString& name) {
    control->setAccessibleName(name);
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(name);
}

}  // namespace

void set_buddy(QLabel* label, QWidget* control) {
    label->setBuddy(control);
    set_name(control, accessible_text(label->text()));
}

void name_control(QWidget* control, const QString& name) {
    set_name(control, accessible_text(name));
}

void set_button_caption(QAbstractButton* button, const QString& caption) {
    // A name of its own (not the caption's) stays; Qt's default follows the
    // text by itself.
    const bool named_by_caption = button->accessibleName().isEmpty() ||
                                  button->accessibleName() == accessible_text(button->text());
    button->setText(caption);
    if (named_by_caption && !button->accessibleName().isEmpty())
        button->setAccessibleName(accessible_text(caption));
}

}  // namespace gui
