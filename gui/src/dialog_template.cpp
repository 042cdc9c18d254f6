#include "gui/dialog_template.h"

#include "gui/accessible_check_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <vector>

#include "gui/controls.h"
#include "gui/dialog_units.h"

namespace gui {

namespace {

QWidget* make_default(const ControlSpec& spec, QWidget* parent) {
    const QString text = QString::fromUtf8(spec.text);
    switch (spec.kind) {
        case ControlKind::Label:
            return new QLabel(text, parent);
        case ControlKind::GroupBox:
            return new QGroupBox(text, parent);
        case ControlKind::Button:
        case ControlKind::DefaultButton: {
            auto* b = new QPushButton(text, parent);
            b->setAutoDefault(false);  // Enter in an edit presses nothing
            b->setDefault(spec.kind == ControlKind::DefaultButton);
            return b;
        }
        case ControlKind::CheckBox:
            return new QCheckBox(text, parent);
        case ControlKind::RadioButton:
            return new QRadioButton(text, parent);
        case ControlKind::DropList:
            return new QComboBox(parent);
        case ControlKind::DropDown: {
            auto* c = new QComboBox(parent);
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            return c;
        }
        case ControlKind::Edit:
            return new QLineEdit(text, parent);
        case ControlKind::ReadOnlyEdit: {
            auto* e = new QLineEdit(text, parent);
            e->setReadOnly(true);
            return e;
        }
        case ControlKind::MultiLineEdit: {
            auto* e = new QPlainTextEdit(text, parent);
            e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // As in any dialog, Tab moves on; it never types a tab character.
            e->setTabChangesFocus(true);
            return e;
        }
        case ControlKind::Custom:
            break;
    }
    return new QWidget(parent);
}

bool is_combo(ControlKind kind) {
    return kind == ControlKind::DropList || kind == ControlKind::DropDown;
}

}  // namespace

void set_dialog_size(QWidget* dialog, int w, int h) {
    dialog->setFixedSize(DialogUnits(dialog->font()).size(w, h));
}

std::map<int, QWidget*> build_controls(QWidget* dialog, std::span<const ControlSpec> specs,
                                       const ControlFactory& factory, TemplateUnit unit) {
    install_accessible_check_boxes();
    const DialogUnits du(dialog->font());
    std::map<int, QWidget*> numbered;
    std::vector<QWidget*> groups;
    std::vector<std::pair<QWidget*, int>> buddies;
    for (const ControlSpec& spec : specs) {
        QWidget* w = factory ? factory(spec, dialog) : nullptr;
        if (!w) w = make_default(spec, dialog);
        if (unit == TemplateUnit::Pixels) {
            w->setGeometry(spec.x, spec.y, spec.w, spec.h);
        } else {
            const int h = is_combo(spec.kind) || qobject_cast<QComboBox*>(w)
                              ? std::max(du.y(12), w->sizeHint().height())
                              : du.y(spec.h);
            w->setGeometry(du.x(spec.x), du.y(spec.y), du.x(spec.w), h);
        }
        if (spec.kind == ControlKind::GroupBox) groups.push_back(w);
        if (spec.id != 0) {
            set_control_id(w, spec.id);
            numbered[spec.id] = w;
        }
        if (spec.buddy != 0) buddies.emplace_back(w, spec.buddy);
    }
    for (QWidget* g : groups) g->lower();
    for (auto [namer, id] : buddies) {
        auto it = numbered.find(id);
        if (it == numbered.end()) continue;
        if (auto* label = qobject_cast<QLabel*>(namer))
            set_buddy(label, it->second);
        else  // a group box around one control names it by its title
            name_control(it->second, control_text(namer));
    }
    return numbered;
}

}  // namespace gui
