#include "page_check.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "gui/controls.h"
#include "gui/status_fields.h"

namespace gui::testing {

namespace {

bool interactive(QAccessible::Role role) {
    switch (role) {
        case QAccessible::Button:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::SpinBox:
        case QAccessible::Slider:
        case QAccessible::List:
        case QAccessible::Table:
        case QAccessible::Tree:
        case QAccessible::PageTab:
            return true;
        default:
            return false;
    }
}

// What a screen reader shows as an empty area.
bool filler(QAccessible::Role role) {
    return role == QAccessible::Client || role == QAccessible::Whitespace ||
           role == QAccessible::Pane || role == QAccessible::ScrollBar;
}

bool shown(QAccessibleInterface* iface) {
    return iface && iface->isValid() && !iface->state().invisible && !iface->rect().isEmpty();
}

bool has_inner(QAccessibleInterface* iface) {
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* c = iface->child(i);
        if (!c) continue;
        if (!filler(c->role()) || has_inner(c)) return true;
    }
    return false;
}

QString describe_iface(QAccessibleInterface* iface) {
    if (auto* w = qobject_cast<QWidget*>(iface->object())) return describe_control(w);
    return QStringLiteral("role %1 '%2'")
        .arg(int(iface->role()))
        .arg(iface->text(QAccessible::Name));
}

void walk_names(QAccessibleInterface* iface, QStringList& out) {
    if (!shown(iface)) return;
    const QAccessible::Role role = iface->role();
    const QString name = iface->text(QAccessible::Name);
    const bool labelled = !iface->relations(QAccessible::Labelled).isEmpty();
    if (interactive(role) && name.trimmed().isEmpty() && !labelled)
        out << QStringLiteral("no name: ") + describe_iface(iface);
    // Qt names a combo box without a name of its own by its current entry:
    // that says the value, not what it is for.
    if (auto* combo = qobject_cast<QComboBox*>(iface->object());
        combo && combo->accessibleName().isEmpty() && !labelled)
        out << QStringLiteral("named only by its value: ") + describe_iface(iface);
    const QRect r = iface->rect();
    if (filler(role) && role != QAccessible::ScrollBar && !name.isEmpty() && r.width() >= 80 &&
        r.height() >= 40 && !has_inner(iface))
        out << QStringLiteral("exposes nothing: ") + describe_iface(iface);
    // A list's rows are its own business: each is named by its text.
    if (role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree)
        return;
    for (int i = 0; i < iface->childCount(); ++i) walk_names(iface->child(i), out);
}

// The part of `w` its parents up to `root` show, in root's coordinates.
QRect visible_rect(const QWidget* w, const QWidget* root) {
    QRect clip = root->rect();
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
        clip &= QRect(p->mapTo(root, QPoint(0, 0)), p->size());
    return clip;
}

void walk_places(QWidget* w, QWidget* root, QStringList& out) {
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || !c->isVisibleTo(root) || c->isWindow()) continue;
        const QRect r(c->mapTo(root, QPoint(0, 0)), c->size());
        const QRect clip = visible_rect(c, root);
        if (!clip.contains(r)) {
            out << QStringLiteral("outside its page: %1 at %2,%3 %4x%5, room %6,%7 %8x%9")
                       .arg(describe_control(c))
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height())
                       .arg(clip.x())
                       .arg(clip.y())
                       .arg(clip.width())
                       .arg(clip.height());
            continue;
        }
        // A scroll area shows a part of what it holds by design; a combo
        // box's parts are the combo's.
        if (qobject_cast<QAbstractScrollArea*>(c) || qobject_cast<QComboBox*>(c)) continue;
        walk_places(c, root, out);
    }
}

QString without_mnemonic(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

int widest_line(const QFontMetrics& fm, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(u'\n')) widest = qMax(widest, fm.horizontalAdvance(line));
    return widest;
}

QString cut(const QWidget* control, const QString& text, int need, int room) {
    return QStringLiteral("%1: \"%2\" needs %3 px, has %4")
        .arg(describe_control(control), text)
        .arg(need)
        .arg(room);
}

QString label_problem(QLabel* label, const QString& text) {
    const QFontMetrics fm(label->font());
    const QString shown_text = label->buddy() ? without_mnemonic(text) : text;
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                      -label->margin(), -label->margin());
    const int need = widest_line(fm, shown_text);
    if (label->wordWrap()) {
        const QRect br = fm.boundingRect(room, Qt::TextWordWrap, shown_text);
        if (br.height() > room.height()) return cut(label, text, br.height(), room.height());
    } else {
        if (need > room.width()) return cut(label, text, need, room.width());
        const int lines = int(shown_text.count(u'\n')) + 1;
        if (lines * fm.height() > room.height() + fm.leading())
            return cut(label, text, lines * fm.height(), room.height());
    }
    // The drawn text must not lie under a control stacked above the label.
    QRect drawn = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                      QSize(qMin(need, room.width()), room.height()), room);
    drawn.translate(label->pos());
    QWidget* parent = label->parentWidget();
    if (!parent) return {};
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(label) + 1; i < siblings.size(); ++i) {
        auto* s = qobject_cast<QWidget*>(siblings[i]);
        if (!s || !s->isVisibleTo(parent) || s->isWindow() || qobject_cast<QGroupBox*>(s)) continue;
        if (s->geometry().intersects(drawn))
            return QStringLiteral("%1: \"%2\" lies under %3")
                .arg(describe_control(label), text, describe_control(s));
    }
    return {};
}

QString line_edit_problem(QLineEdit* edit, const QString& text) {
    if (gui::shows_whole(edit, text)) return {};
    // The room, for the message.
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
    r = r.marginsRemoved(edit->textMargins());
    // QLineEdit keeps two pixels free on either side and one for the cursor.
    const int room = r.width() - 2 * 2 - 1;
    return cut(edit, text, QFontMetrics(edit->font()).horizontalAdvance(text), room);
}

QString combo_problem(QComboBox* combo, const QString& text) {
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    const QRect r = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                   QStyle::SC_ComboBoxEditField, combo);
    // The label is drawn one pixel in from either side of the edit field.
    const int room = r.width() - 2;
    const int need = QFontMetrics(combo->font()).horizontalAdvance(text);
    return need > room ? cut(combo, text, need, room) : QString();
}

QString button_problem(QAbstractButton* button, const QString& text) {
    const QString shown_text = without_mnemonic(text);
    const int need = QFontMetrics(button->font()).horizontalAdvance(shown_text);
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = text;
    int room = 0;
    QStyle* style = button->style();
    if (qobject_cast<QCheckBox*>(button)) {
        room = style->subElementRect(QStyle::SE_CheckBoxContents, &opt, button).width();
    } else if (qobject_cast<QRadioButton*>(button)) {
        room = style->subElementRect(QStyle::SE_RadioButtonContents, &opt, button).width();
    } else {
        room = style->subElementRect(QStyle::SE_PushButtonContents, &opt, button).width();
    }
    return need > room ? cut(button, text, need, room) : QString();
}

}  // namespace

QString describe_control(const QWidget* control) {
    if (!control) return QStringLiteral("(none)");
    QString out = QString::fromLatin1(control->metaObject()->className());
    if (const int id = gui::control_id(control)) out += QStringLiteral(" %1").arg(id);
    if (!control->accessibleName().isEmpty())
        out += QStringLiteral(" '%1'").arg(control->accessibleName());
    else if (const QString t = gui::control_text(control); !t.isEmpty())
        out += QStringLiteral(" \"%1\"").arg(t);
    else if (!control->objectName().isEmpty())
        out += QStringLiteral(" (%1)").arg(control->objectName());
    return out;
}

QStringList unnamed_controls(QWidget* root) {
    QStringList out;
    walk_names(QAccessible::queryAccessibleInterface(root), out);
    return out;
}

QStringList controls_outside(QWidget* root) {
    QStringList out;
    walk_places(root, root, out);
    return out;
}

QStringList page_problems(QWidget* window, const std::vector<WindowPage>& pages) {
    QStringList out;
    for (const WindowPage& page : pages) {
        QWidget* shown_page = page.show();
        QApplication::processEvents();
        if (!shown_page || !shown_page->isVisible()) {
            out << QStringLiteral("[%1] not shown").arg(page.name);
            continue;
        }
        for (const QString& line : unnamed_controls(window) + controls_outside(window))
            out << QStringLiteral("[%1] %2").arg(page.name, line);
    }
    return out;
}

std::vector<WindowPage> tab_pages(QTabWidget* tabs) {
    std::vector<WindowPage> pages;
    for (int i = 0; i < tabs->count(); ++i) {
        pages.push_back({tabs->tabText(i), [tabs, i]() -> QWidget* {
                             QTabBar* bar = tabs->tabBar();
                             QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                             return tabs->currentIndex() == i ? tabs->currentWidget() : nullptr;
                         }});
    }
    return pages;
}

QString text_fit_problem(QWidget* control, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(control)) return label_problem(label, text);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return line_edit_problem(edit, text);
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo_problem(combo, text);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button_problem(button, text);
    return describe_control(control) + QStringLiteral(": no text to fit");
}

QStringList combo_fit_problems(QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        if (QString p = combo_problem(combo, combo->itemText(i)); !p.isEmpty()) out << p;
    return out;
}

}  // namespace gui::testing

namespace gui::testing {

namespace {

// The controls Tab should reach: visible, enabled, taking Tab focus, and
// not standing in for another (a focus proxy is reached as its owner).
QList<QWidget*> tab_stops(QWidget* window) {
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled() || w->focusProxy()) continue;
        if (!(w->focusPolicy() & Qt::TabFocus)) continue;
        // A group of radio buttons is one stop, its checked button; the
        // arrows move inside it.
        if (auto* radio = qobject_cast<QRadioButton*>(w);
            radio && radio->autoExclusive() && !radio->isChecked()) {
            bool checked_sibling = false;
            for (auto* r : w->parentWidget()->findChildren<QRadioButton*>(
                     QString(), Qt::FindDirectChildrenOnly))
                checked_sibling = checked_sibling || (r->isChecked() && r->isVisibleTo(window));
            if (checked_sibling) continue;
        }
        out << w;
    }
    return out;
}

QWidget* focus_now() {
    QApplication::processEvents();
    return QApplication::focusWidget();
}

// One walk with `key` from `start`: the controls in the order reached,
// stopped on coming back to `start` or after `limit` steps.
QStringList walk(QWidget* start, Qt::Key key, int limit, QList<QWidget*>& reached) {
    QStringList problems;
    QWidget* at = start;
    for (int step = 0; step < limit; ++step) {
        QTest::keyClick(at, key);
        QWidget* next = focus_now();
        if (!next) return {QStringLiteral("the focus is lost after %1").arg(describe_control(at))};
        if (next == at)
            return {QStringLiteral("%1 keeps the focus on %2")
                        .arg(describe_control(at), key == Qt::Key_Tab ? "Tab" : "Shift+Tab")};
        if (next == start) return problems;
        reached << next;
        at = next;
    }
    problems << QStringLiteral("the walk does not come back to %1").arg(describe_control(start));
    return problems;
}

}  // namespace

QStringList tab_walk_problems(QWidget* window, const std::vector<WindowPage>& pages) {
    QStringList problems;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) return {QStringLiteral("the window is not active")};
    for (const WindowPage& page : pages) {
        page.show();
        const QList<QWidget*> stops = tab_stops(window);
        if (stops.isEmpty()) continue;
        // The first control in the window's focus chain starts the walk.
        QWidget* start = nullptr;
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
            if (stops.contains(w)) {
                start = w;
                break;
            }
        if (!start) start = stops.front();
        start->setFocus(Qt::TabFocusReason);
        if (focus_now() != start) {
            problems << page.name + ": " + describe_control(start) + " takes no focus";
            continue;
        }
        const int limit = 2 * static_cast<int>(stops.size()) + 4;
        for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            QList<QWidget*> reached{start};
            for (const QString& p : walk(start, key, limit, reached))
                problems << page.name + ": " + p;
            for (QWidget* w : stops) {
                const auto times = reached.count(w);
                if (times == 0)
                    problems << page.name + ": " + describe_control(w) + " is not reached by " +
                                    (key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
                else if (times > 1)
                    problems << page.name + ": " + describe_control(w) + " is reached " +
                                    QString::number(times) + " times";
            }
            start->setFocus(Qt::TabFocusReason);
            focus_now();
        }
    }
    return problems;
}

}  // namespace gui::testing
