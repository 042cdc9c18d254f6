#include "form_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "gui/controls.h"

namespace form {

QFont console_font() {
    QFont f(QStringLiteral("Consolas"));
    if (!QFontDatabase::families().contains(QStringLiteral("Consolas")))
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(16);
    return f;
}

QLabel* label(QWidget* parent, const QString& text, int x, int y, int w, int h,
              Qt::Alignment align) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, h);
    l->setAlignment(align);
    return l;
}

QLabel* panel(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    auto* p = new QLabel(text, parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->setAlignment(Qt::AlignCenter);
    p->setGeometry(x, y, w, h);
    return p;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                 int h) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(x, y, w, h);
    c->setAccessibleName(gui::accessible_text(text));
    return c;
}

QRadioButton* radio(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                    int h) {
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(QString::fromLatin1(name));
    r->setGeometry(x, y, w, h);
    r->setAccessibleName(gui::accessible_text(text));
    return r;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                    int h) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, h);
    b->setAccessibleName(gui::accessible_text(text));
    return b;
}

QGroupBox* group(QWidget* parent, const char* name, const QString& title, int x, int y, int w,
                 int h) {
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(x, y, w, h);
    g->setAccessibleName(gui::accessible_text(title));
    return g;
}

QComboBox* combo(QWidget* parent, const char* name, const QStringList& items, int index, int x,
                 int y, int w, const QString& accessible) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    c->setCurrentIndex(index);
    c->setGeometry(x, y, w, 24);
    c->setAccessibleName(accessible);
    return c;
}

QLineEdit* edit(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h,
                const QString& accessible) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(x, y, w, h);
    e->setAccessibleName(accessible);
    return e;
}

ValueBar value_bar(QWidget* parent, const char* name, const QString& caption, int min, int max,
                   int start, const QString& unit, int x, int y, int label_w, int bar_w) {
    ValueBar v;
    QLabel* l = label(parent, caption, x, y, label_w, 21, Qt::AlignRight | Qt::AlignVCenter);
    v.bar = new QScrollBar(Qt::Horizontal, parent);
    v.bar->setObjectName(QString::fromLatin1(name));
    v.bar->setRange(min, max);
    v.bar->setPageStep(10);
    v.bar->setSingleStep(1);
    v.bar->setValue(start);
    v.bar->setGeometry(x + label_w + 4, y + 2, bar_w, 17);
    gui::set_buddy(l, v.bar);
    QString panel_name = QString::fromLatin1(name);
    panel_name.replace(0, 2, QStringLiteral("pn"));
    v.panel = panel(parent, panel_name.toLatin1().constData(), QString::number(start),
                    x + label_w + bar_w + 8, y, 41, 21);
    v.panel->setAccessibleName(gui::accessible_text(caption) + " value");
    if (!unit.isEmpty()) label(parent, unit, x + label_w + bar_w + 53, y, 70, 21);
    QLabel* p = v.panel;
    QObject::connect(v.bar, &QScrollBar::valueChanged, p,
                     [p](int value) { p->setText(QString::asprintf("%d", value)); });
    return v;
}

void set_bar(const ValueBar& b, int value) {
    if (value >= b.bar->minimum() && value <= b.bar->maximum()) b.bar->setValue(value);
}

int bar_value(const ValueBar& b) {
    return b.bar->value();
}

}  // namespace form
