#include "form_template.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringList>

#include "gui/controls.h"
#include "gui/status_fields.h"

namespace form {

namespace {

// The value field of a bar: "sbDelayTime" has "pnDelayTime".
std::string panel_of(const std::string& bar) {
    return "pn" + bar.substr(2);
}

bool starts_with(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The value field beside a bar hands the keys that step a value to the bar:
// a user who reached the value by Tab changes it from there.
class StepKeysToBar : public QObject {
  public:
    StepKeysToBar(QLineEdit* field, QScrollBar* bar) : QObject(field), bar_(bar) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !bar_->isEnabled()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown: {
                // A horizontal bar: Up means more, as Right does.
                int k = key->key();
                if (k == Qt::Key_Up) k = Qt::Key_Right;
                if (k == Qt::Key_Down) k = Qt::Key_Left;
                QKeyEvent step(QEvent::KeyPress, k, key->modifiers());
                QCoreApplication::sendEvent(bar_, &step);
                return true;
            }
            default:
                return false;
        }
    }

  private:
    QScrollBar* bar_;
};

}  // namespace

void add_value_bar(Template& t, const std::string& bar, const char* caption, const char* unit,
                   int x, int y, int label_w, int bar_w) {
    const std::string panel = panel_of(bar);
    t.push_back({"", gui::ControlKind::Label, caption, x, y, label_w, 21, bar});
    t.push_back({bar, gui::ControlKind::Custom, caption, x + label_w + 4, y + 2, bar_w, 17});
    t.push_back({panel, gui::ControlKind::Custom, caption, x + label_w + bar_w + 8, y, 41, 21});
    if (unit && *unit)
        t.push_back({"", gui::ControlKind::Label, unit, x + label_w + bar_w + 53, y, 70, 21});
}

QWidget* Controls::widget(const std::string& name) const {
    auto it = by_name_.find(name);
    if (it == by_name_.end()) qFatal("form template: no control %s", name.c_str());
    return it->second;
}

ValueBar Controls::value_bar(const std::string& name, int min, int max, int start) const {
    ValueBar v{get<QScrollBar>(name), get<QLineEdit>(panel_of(name))};
    v.bar->setRange(min, max);
    v.bar->setPageStep(10);
    v.bar->setSingleStep(1);
    v.bar->setValue(start);
    QLineEdit* panel = v.panel;
    panel->installEventFilter(new StepKeysToBar(panel, v.bar));
    gui::set_value_text(panel, QString::number(start));
    QObject::connect(v.bar, &QScrollBar::valueChanged, panel, [panel](int value) {
        gui::set_value_text(panel, QString::asprintf("%d", value));
    });
    return v;
}

Controls build(QWidget* parent, const Template& t, const CustomFactory& make) {
    std::vector<gui::ControlSpec> specs;
    std::map<std::string, int> ids;
    for (const Control& c : t)
        if (!c.name.empty()) ids[c.name] = static_cast<int>(ids.size()) + 1;
    for (const Control& c : t) {
        const int id = c.name.empty() ? 0 : ids[c.name];
        const int buddy = c.buddy.empty() ? 0 : ids.at(c.buddy);
        specs.push_back({id, c.kind, c.text, c.x, c.y, c.w, c.h, buddy});
    }
    // Custom entries: a horizontal scroll bar ("sb...") or the value field
    // beside it ("pn...", named after the bar's caption).
    std::map<int, const Control*> custom;
    for (const Control& c : t)
        if (c.kind == gui::ControlKind::Custom) custom[ids[c.name]] = &c;
    const auto factory = [&](const gui::ControlSpec& spec, QWidget* p) -> QWidget* {
        if (spec.kind != gui::ControlKind::Custom) return nullptr;
        const Control& c = *custom.at(spec.id);
        if (make)
            if (QWidget* w = make(c, p)) return w;
        if (starts_with(c.name, "sb")) {
            // In the Tab order, so the keyboard sets the value.
            auto* bar = new QScrollBar(Qt::Horizontal, p);
            bar->setFocusPolicy(Qt::StrongFocus);
            // A value, not a view: Right, Up and Page Up make it larger.
            bar->setInvertedControls(false);
            return bar;
        }
        // The form's sunken panel, holding a value field a screen reader reads.
        auto* frame = new QFrame(p);
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        frame->setGeometry(spec.x, spec.y, spec.w, spec.h);
        QLineEdit* field = gui::make_value_field(
            frame, gui::accessible_text(QString::fromUtf8(c.text)) + " value");
        field->setAlignment(Qt::AlignCenter);
        field->setGeometry(frame->contentsRect());
        return frame;
    };
    const auto built = gui::build_controls(parent, specs, factory, gui::TemplateUnit::Pixels);
    Controls out;
    for (const auto& [name, id] : ids) {
        QWidget* w = built.at(id);
        // A value field carries the panel's name, not the frame around it.
        if (starts_with(name, "pn") && custom.count(id))
            if (auto* field = w->findChild<QLineEdit*>()) w = field;
        w->setObjectName(QString::fromStdString(name));
        out.by_name_[name] = w;
    }
    // A caption before a value bar stands right-aligned against its bar.
    for (const Control& c : t)
        if (c.kind == gui::ControlKind::Label && starts_with(c.buddy, "sb"))
            for (auto* l : parent->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
                if (l->buddy() == out.by_name_[c.buddy])
                    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return out;
}

QFont console_font() {
    QFont f(QStringLiteral("Consolas"));
    if (!QFontDatabase::families().contains(QStringLiteral("Consolas")))
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(16);
    return f;
}

void sunken(QWidget* w) {
    if (auto* frame = qobject_cast<QFrame*>(w))
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void set_bar(const ValueBar& b, int value) {
    if (value >= b.bar->minimum() && value <= b.bar->maximum()) b.bar->setValue(value);
}

int bar_value(const ValueBar& b) {
    return b.bar->value();
}

QGroupBox* build_group(QWidget* parent, const char* name, const char* title, int x, int y, int w,
                       int h) {
    return build(parent, {{name, gui::ControlKind::GroupBox, title, x, y, w, h}})
        .get<QGroupBox>(name);
}

}  // namespace form
