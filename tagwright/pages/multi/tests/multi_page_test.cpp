// The multi-read page against a simulated reader on a pty: merging, the loop
// and its stops, Clear, and the table's look.
#include <QAccessible>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "gui/controls.h"
#include "multi_tag_model.h"
#include "page_link_fixture.h"
#include "rfid_multi_dlg.h"

namespace {

// One-word EPCs: the reader reports PC 0800 before each.
const char* const kT1 = "tag epc=1111\n";
const char* const kT2 = "tag epc=2222\n";
const char* const kT3 = "tag epc=3333\n";
const QString kRow1 = "U08001111", kRow2 = "U08002222", kRow3 = "U08003333";

using Rows = QList<QPair<QString, QString>>;

Rows rows_of(const CRFIDMultiDlg& page) {
    Rows rows;
    const QAbstractItemModel* m = page.list()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        rows.append({m->index(r, 0).data().toString(), m->index(r, 1).data().toString()});
    return rows;
}

QPushButton* button(const CRFIDMultiDlg& page, int id) {
    return gui::find_control_as<QPushButton>(&page, id);
}

// The name a screen reader announces.
QString spoken(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
}

int count_of(const QStringList& lines, const QString& line) {
    return lines.count(line);
}

}  // namespace

class MultiPageTest : public QObject {
    Q_OBJECT
  private slots:
    void table_look_and_names() {
        CRFIDMultiDlg page;
        page.show();
        QTableView* view = page.list();
        QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QString("TAG"));
        QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(), QString("Count"));
        const int client = view->contentsRect().width();
        QCOMPARE(view->columnWidth(0), client - client / 8);
        QCOMPARE(view->columnWidth(1), client / 8);
        QVERIFY(!view->horizontalHeader()->sectionsClickable());
        QCOMPARE(view->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(view->showGrid());
        QCOMPARE(spoken(view), QString("Multi Read List"));
        QCOMPARE(spoken(button(page, CRFIDMultiDlg::IDC_READ)), QString("Read"));
        QCOMPARE(spoken(gui::find_control(&page, CRFIDMultiDlg::IDC_REPEAT)), QString("Repeat"));
        QCOMPARE(spoken(button(page, CRFIDMultiDlg::IDC_CLEAR)), QString("Clear"));
    }

    // Single reads, one per field of tags, then the table.
    void merge_cases_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<Rows>("expected");
        QTest::newRow("same tag twice in one inventory")
            << QStringList{QString(kT1) + kT1} << Rows{{kRow1, "2"}};
        QTest::newRow("no record") << QStringList{""} << Rows{};
        QTest::newRow("no record after tags") << QStringList{kT1, ""} << Rows{{kRow1, "1"}};
        QTest::newRow("T1 T2 then T2 T3") << QStringList{QString(kT1) + kT2, QString(kT2) + kT3}
                                          << Rows{{kRow1, "1"}, {kRow2, "2"}, {kRow3, "1"}};
    }
    void merge_cases() {
        QFETCH(QStringList, fields);
        QFETCH(Rows, expected);
        CRFIDMultiDlg page;
        page_test::ReaderOnPty link;
        QVERIFY2(link.connect(), link.error().c_str());
        page.show();
        for (const QString& field : fields) {
            std::string error;
            QVERIFY2(link.reader().load_scenario(field.toStdString(), &error), error.c_str());
            QTest::mouseClick(button(page, CRFIDMultiDlg::IDC_READ), Qt::LeftButton);
        }
        QCOMPARE(rows_of(page), expected);
        QCOMPARE(count_of(link.received(), "U"), fields.size());
        QVERIFY(!page.looping());
        QVERIFY(button(page, CRFIDMultiDlg::IDC_READ)->isEnabled());
    }

    void loop_counts_until_stopped_and_clear_starts_again() {
        CRFIDMultiDlg page;
        page_test::ReaderOnPty link(std::string(kT1) + kT2);
        QVERIFY2(link.connect(), link.error().c_str());
        page.show();
        QPushButton* read = button(page, CRFIDMultiDlg::IDC_READ);
        gui::find_control_as<QCheckBox>(&page, CRFIDMultiDlg::IDC_REPEAT)->setChecked(true);
        QTest::mouseClick(read, Qt::LeftButton);
        QCOMPARE(read->text(), QString("&Stop"));
        // A screen reader hears the caption it reads.
        QCOMPARE(QAccessible::queryAccessibleInterface(read)->text(QAccessible::Name),
                 QString("Stop"));
        QVERIFY(page.looping());

        QVERIFY(QTest::qWaitFor(
            [&] {
                return page.model()->table().size() == 2 &&
                       page.model()->table().rows()[0].count >= 3;
            },
            20000));
        // Cycles never overlap, so between two of them Clear leaves an empty
        // table that the next cycle fills with count 1.
        QTest::mouseClick(button(page, CRFIDMultiDlg::IDC_CLEAR), Qt::LeftButton);
        QCOMPARE(page.model()->rowCount(), 0);
        QVERIFY(QTest::qWaitFor([&] { return page.model()->rowCount() > 0; }, 20000));
        QCOMPARE(rows_of(page), (Rows{{kRow1, "1"}, {kRow2, "1"}}));

        QTest::mouseClick(read, Qt::LeftButton);
        QCOMPARE(read->text(), QString("&Read"));
        QVERIFY(!page.looping());
        QVERIFY(!page.loop_timer_active());
        const qsizetype sent = link.received().size();
        QTest::qWait(400);
        QCOMPARE(link.received().size(), sent);
    }

    void unticking_repeat_ends_the_cycles_but_not_the_loop() {
        CRFIDMultiDlg page;
        page_test::ReaderOnPty link(kT1);
        QVERIFY2(link.connect(), link.error().c_str());
        page.show();
        QPushButton* read = button(page, CRFIDMultiDlg::IDC_READ);
        auto* repeat = gui::find_control_as<QCheckBox>(&page, CRFIDMultiDlg::IDC_REPEAT);
        repeat->setChecked(true);
        QTest::mouseClick(read, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return page.model()->rowCount() == 1; }, 20000));
        repeat->setChecked(false);
        QVERIFY(QTest::qWaitFor([&] { return !page.loop_timer_active(); }, 20000));
        QTest::qWait(400);
        QVERIFY(!page.loop_timer_active());
        QCOMPARE(read->text(), QString("&Stop"));
        QVERIFY(read->isEnabled());
        // The next press leaves the loop.
        QTest::mouseClick(read, Qt::LeftButton);
        QCOMPARE(read->text(), QString("&Read"));
    }

    void loop_stops_when_the_port_goes_away() {
        CRFIDMultiDlg page;
        page_test::ReaderOnPty link(kT1);
        QVERIFY2(link.connect(), link.error().c_str());
        page.show();
        QPushButton* read = button(page, CRFIDMultiDlg::IDC_READ);
        gui::find_control_as<QCheckBox>(&page, CRFIDMultiDlg::IDC_REPEAT)->setChecked(true);
        QTest::mouseClick(read, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return page.model()->rowCount() == 1; }, 20000));
        link.reader().set_fault(sim::UhfReaderFault::Vanish);
        QVERIFY(QTest::qWaitFor([&] { return !link.reader().port_present(); }, 20000));
        QVERIFY(QTest::qWaitFor([&] { return !page.loop_timer_active(); }, 20000));
        QTest::qWait(400);
        QVERIFY(!page.loop_timer_active());
        QVERIFY(read->isEnabled());
        QCOMPARE(page.model()->rowCount(), 1);
    }
};

QTEST_MAIN(MultiPageTest)
#include "multi_page_test.moc"
