#include "gui/status_fields.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>

#include "gui/accessible_events.h"
#include "gui/controls.h"

namespace gui {

void set_status_text(QLabel* label, const QString& text) {
    if (!label->accessibleName().isEmpty()) label->setAccessibleName(QString());
    if (label->text() == text) return;
    label->setText(text);
    QAccessibleEvent event(label, QAccessible::NameChanged);
    raise_accessible_event(event, true);
}

QLineEdit* make_value_field(QWidget* parent, const QString& name) {
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setFrame(false);
    // A value, not something to type in: whatever lies behind it shows.
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(pal);
    name_control(field, name);
    return field;
}

namespace {

// Marks a tool tip that set_value_text gave, so it may take it back.
constexpr const char* kCutTipProperty = "guiCutTextTip";

void tip_when_cut(QLineEdit* field, const QString& text) {
    const bool ours = field->toolTip().isEmpty() || field->property(kCutTipProperty).toBool();
    if (!ours) return;
    const bool cut = !shows_whole(field, text);
    field->setToolTip(cut ? text : QString());
    field->setProperty(kCutTipProperty, cut);
}

}  // namespace

bool shows_whole(const QLineEdit* field, const QString& text) {
    QStyleOptionFrame opt;
    opt.initFrom(field);
    opt.lineWidth = field->hasFrame()
                        ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, field)
                        : 0;
    QRect r = field->style()->subElementRect(QStyle::SE_LineEditContents, &opt, field);
    r = r.marginsRemoved(field->textMargins());
    // QLineEdit keeps two pixels free on either side and one for the cursor.
    return QFontMetrics(field->font()).horizontalAdvance(text) <= r.width() - 2 * 2 - 1;
}

void set_value_text(QLineEdit* field, const QString& text) {
    tip_when_cut(field, text);
    if (field->text() == text) {
        field->setCursorPosition(0);
        return;
    }
    const QString old = field->text();
    field->setText(text);
    field->setCursorPosition(0);
    QAccessibleTextUpdateEvent event(field, 0, old, text);
    raise_accessible_event(event, true);
}

void show_status(QWidget* field, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(field))
        set_status_text(label, text);
    else if (auto* edit = qobject_cast<QLineEdit*>(field))
        set_value_text(edit, text);
    else if (field)
        set_control_text(field, text);
}

}  // namespace gui
