// What a screen reader and the eye get from the shared layer: fonts, status
// and value fields, captions, and the page checks the programs' tests use.
#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "accessible_event_log.h"
#include "gui/accessible_check_box.h"
#include "gui/controls.h"
#include "gui/dialog_units.h"
#include "gui/fonts.h"
#include "gui/status_fields.h"
#include "page_check.h"

using namespace gui;

namespace {

QString accessible_name(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
}

bool any_contains(const QStringList& lines, const QString& part) {
    for (const QString& l : lines)
        if (l.contains(part)) return true;
    return false;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

  private slots:
    void arialIsDrawnWithItsMetricTwin() {
        QCOMPARE(font_substitute("Arial"), QStringLiteral("Liberation Sans"));
        QCOMPARE(font_substitute("Tahoma"), QStringLiteral("Tahoma"));
        const QFont font = dialog_font("Arial", 9);
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
    }

    void statusLabelIsReadByItsText() {
        testing::AccessibleEventLog events;
        QLabel status;
        status.setAccessibleName("Search progress");  // a fixed name hid the text
        set_status_text(&status, "Searching the Reader device...");
        QCOMPARE(accessible_name(&status), QStringLiteral("Searching the Reader device..."));
        set_status_text(&status, "The UHF RFID Reader was verified.");
        QCOMPARE(accessible_name(&status), QStringLiteral("The UHF RFID Reader was verified."));
        set_status_text(&status, "The UHF RFID Reader was verified.");  // no change, no event
        QCOMPARE(events.count(&status, QAccessible::NameChanged), 2);
    }

    void valueFieldKeepsItsNameAndReadsItsValueFromTheStart() {
        testing::AccessibleEventLog events;
        QWidget page;
        QLineEdit* field = make_value_field(&page, "Kill status");
        field->setGeometry(0, 0, 40, 20);
        page.show();
        QVERIFY(field->isReadOnly());
        QVERIFY(!field->hasFrame());
        set_value_text(field, "(B: Insufficient Power)");
        auto* iface = QAccessible::queryAccessibleInterface(field);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Kill status"));
        QVERIFY(iface->textInterface());
        QCOMPARE(iface->textInterface()->text(0, iface->textInterface()->characterCount()),
                 QStringLiteral("(B: Insufficient Power)"));
        QCOMPARE(field->cursorPosition(), 0);  // a cut text shows its start
        QCOMPARE(field->toolTip(), QStringLiteral("(B: Insufficient Power)"));  // and is its tip
        QCOMPARE(events.count(field, QAccessible::TextUpdated), 1);
        show_status(field, "(B: Insufficient Power)");
        QCOMPARE(events.count(field, QAccessible::TextUpdated), 1);
        set_value_text(field, "OK");
        QCOMPARE(field->toolTip(), QString());      // whole again: no tip
        field->setToolTip("What the reader said");  // a tip of its own stays
        set_value_text(field, "(B: Insufficient Power)");
        QCOMPARE(field->toolTip(), QStringLiteral("What the reader said"));
    }

    void tabWalkFindsTrapsAndControlsLeftOut() {
        QWidget window;
        window.resize(300, 200);
        new QPushButton("First", &window);
        auto* memo = new QPlainTextEdit(&window);  // takes Tab as a character
        memo->move(0, 40);
        auto* off = new QPushButton("Off", &window);  // out of the Tab order
        off->move(0, 150);
        off->setFocusPolicy(Qt::ClickFocus);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const std::vector<testing::WindowPage> page{{"Page", [&] { return &window; }}};
        QStringList problems = testing::tab_walk_problems(&window, page);
        QVERIFY2(problems.join('\n').contains("keeps the focus on Tab"),
                 qPrintable(problems.join('\n')));
        memo->setTabChangesFocus(true);
        QCOMPARE(testing::tab_walk_problems(&window, page), QStringList{});
        off->setFocusPolicy(Qt::StrongFocus);
        QCOMPARE(testing::tab_walk_problems(&window, page), QStringList{});
    }

    void checkBoxToggleActionRunsItsClickHandler() {
        install_accessible_check_boxes();
        QWidget page;
        auto* box = new QCheckBox("&Log File", &page);
        int clicks = 0;
        connect(box, &QCheckBox::clicked, [&] { ++clicks; });
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
        QVERIFY(iface && iface->actionInterface());
        QCOMPARE(iface->role(), QAccessible::CheckBox);
        QCOMPARE(iface->text(QAccessible::Name), QString("Log File"));
        QVERIFY(iface->state().checkable);
        QCOMPARE(iface->actionInterface()->actionNames(),
                 QStringList{QAccessibleActionInterface::toggleAction()});
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(clicks, 1);
        QVERIFY(box->isChecked());
        QVERIFY(iface->state().checked);
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(clicks, 2);
        QVERIFY(!box->isChecked());
        // Off means off, as for a click.
        box->setEnabled(false);
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(clicks, 2);
    }

    void buttonNameFollowsItsCaption() {
        QPushButton named("&EPC");
        name_control(&named, "&EPC");
        set_dialog_item_text(nullptr, 0, "");  // a missing dialog is ignored
        set_control_text(&named, "Stop");
        QCOMPARE(accessible_name(&named), QStringLiteral("Stop"));
        set_button_caption(&named, "&EPC");
        QCOMPARE(accessible_name(&named), QStringLiteral("EPC"));

        QPushButton own_name("Go");
        own_name.setAccessibleName("Start the run");  // a name of its own stays
        set_button_caption(&own_name, "Cancel");
        QCOMPARE(accessible_name(&own_name), QStringLiteral("Start the run"));
    }

    void pageChecksFindUnnamedAndCutControls() {
        QTabWidget tabs;
        tabs.resize(300, 200);
        auto* good = new QWidget;
        auto* ok = new QPushButton("OK", good);
        ok->setGeometry(10, 10, 60, 24);
        auto* bad = new QWidget;
        auto* edit = new QLineEdit(bad);  // no name, no label
        edit->setGeometry(10, 10, 60, 20);
        auto* group = new QGroupBox("Settings", bad);
        group->setGeometry(10, 40, 600, 60);  // wider than the page
        auto* inner = new QPushButton("Far", group);
        inner->setGeometry(500, 20, 60, 24);
        auto* choice = new QComboBox(bad);  // read by its entry only
        choice->addItem("9600");
        choice->setGeometry(80, 10, 60, 20);
        tabs.addTab(good, "Good");
        tabs.addTab(bad, "Bad");
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));

        const QStringList found = testing::page_problems(&tabs, testing::tab_pages(&tabs));
        QVERIFY2(!any_contains(found, "[Good]"), qPrintable(found.join('\n')));
        QVERIFY2(any_contains(found, "[Bad] no name: QLineEdit"), qPrintable(found.join('\n')));
        QVERIFY2(any_contains(found, "[Bad] outside its page: QGroupBox"),
                 qPrintable(found.join('\n')));
        QVERIFY2(any_contains(found, "[Bad] named only by its value: QComboBox"),
                 qPrintable(found.join('\n')));
        QCOMPARE(tabs.currentIndex(), 1);
    }

    void textFitFindsCutTexts() {
        QWidget page;
        page.setFont(dialog_font("Arial", 9));
        auto* label = new QLabel("Gutter width:", &page);
        auto* spin = new QLineEdit(&page);
        const int need = label->fontMetrics().horizontalAdvance("Gutter width:");
        label->setGeometry(0, 0, need + 10, 20);
        spin->setGeometry(need - 4, 0, 40, 20);  // over the colon
        set_buddy(label, spin);
        auto* edit = new QLineEdit(&page);
        edit->setGeometry(0, 30, 60, 20);
        auto* combo = new QComboBox(&page);
        combo->addItems({"1: Flag1", "0: No Double Key"});
        combo->setGeometry(0, 60, 70, 22);
        page.show();

        QVERIFY(testing::text_fit_problem(label, label->text()).contains("lies under"));
        spin->move(need + 12, 0);
        QCOMPARE(testing::text_fit_problem(label, label->text()), QString());
        QVERIFY(!testing::text_fit_problem(edit, "(B: Insufficient Power)").isEmpty());
        QCOMPARE(testing::text_fit_problem(edit, "OK"), QString());
        const QStringList combo_cut = testing::combo_fit_problems(combo);
        QCOMPARE(combo_cut.size(), 1);
        QVERIFY(combo_cut[0].contains("0: No Double Key"));
        combo->resize(200, 22);
        QVERIFY(testing::combo_fit_problems(combo).isEmpty());
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
