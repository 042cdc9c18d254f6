#include "gui/accessible_check_box.h"

#include <QAccessibleWidget>
#include <QCheckBox>

namespace gui {

namespace {

class AccessibleCheckBox : public QAccessibleWidget {
  public:
    explicit AccessibleCheckBox(QCheckBox* box) : QAccessibleWidget(box, QAccessible::CheckBox) {}

    QCheckBox* box() const { return static_cast<QCheckBox*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && box()->accessibleName().isEmpty()) {
            QString caption = box()->text();
            caption.replace(QLatin1String("&&"), QLatin1String("\x01"));
            caption.remove(QLatin1Char('&'));
            caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
            return caption;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        const Qt::CheckState c = box()->checkState();
        s.checked = c == Qt::Checked;
        s.checkStateMixed = c == Qt::PartiallyChecked;
        return s;
    }

    QStringList actionNames() const override { return {toggleAction()}; }

    void doAction(const QString& action) override {
        if (!box()->isEnabled()) return;
        if (action == toggleAction() || action == pressAction()) {
            box()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override {
        if (action != toggleAction()) return {};
        const QKeySequence mnemonic = QKeySequence::mnemonic(box()->text());
        return mnemonic.isEmpty() ? QStringList{} : QStringList{mnemonic.toString()};
    }
};

QAccessibleInterface* factory(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String("QCheckBox") && object && object->isWidgetType())
        return new AccessibleCheckBox(static_cast<QCheckBox*>(object));
    return nullptr;
}

}  // namespace

void install_accessible_check_boxes() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

}  // namespace gui
