// The RMC page against a simulated reader on a pty: each key's line and reply
// colour, the power toggle, the long press, the log file, and the page's
// inactive panel.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "gui/controls.h"
#include "gui/link_busy.h"
#include "multi_tag_model.h"
#include "page_link_fixture.h"
#include "recording_services.h"
#include "rfid_multi_dlg.h"
#include "rfid_rmc_dlg.h"
#include "rfid_sense_btn.h"

namespace {

QString spoken(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
}

// The style may tint a group box's inside by a few levels.
bool near(QRgb a, QRgb b) {
    return qAbs(qRed(a) - qRed(b)) <= 6 && qAbs(qGreen(a) - qGreen(b)) <= 6 &&
           qAbs(qBlue(a) - qBlue(b)) <= 6;
}

struct Line {
    QString text;
    int colour;
    int back;
    bool operator==(const Line& o) const {
        return text == o.text && colour == o.colour && back == o.back;
    }
};

QList<Line> log_lines(const CRFIDRMCDlg& page) {
    QList<Line> out;
    const CRFIDListBox* log = page.log_list();
    for (int i = 0; i < log->GetCount(); ++i)
        out.append(
            {log->GetText(i).trimmed(), log->GetLineTextColour(i), log->GetLineBackColour(i)});
    return out;
}

// A page with its reader; pauses and timers run ten times faster.
struct Rig {
    gui::testing::InstalledRecordingServices services;
    CRFIDRMCDlg page;
    page_test::ReaderOnPty link;
    Rig() {
        services.time_scale = 0.1;
        page.show();
    }
    void press(int control) { QTest::mouseClick(page.key(control), Qt::LeftButton); }
};

}  // namespace

namespace QTest {
template <>
char* toString(const Line& l) {
    return qstrdup(
        QString("%1 (%2 on %3)").arg(l.text).arg(l.colour).arg(l.back).toUtf8().constData());
}
}  // namespace QTest

class RmcPageTest : public QObject {
    Q_OBJECT
  private slots:
    void page_start_sets_the_inactive_panel_and_names() {
        CRFIDRMCDlg page;
        page.show();
        QCOMPARE(gui::dialog_item_text(&page, CRFIDRMCDlg::IDC_KEY_DEFINE), QString("SN pairing"));
        QCOMPARE(gui::dialog_item_text(&page, CRFIDRMCDlg::IDC_COMMAND), QString("M0"));
        QCOMPARE(gui::dialog_item_text(&page, CRFIDRMCDlg::IDC_KEY), QString("50"));
        auto* flag = gui::find_control_as<QComboBox>(&page, CRFIDRMCDlg::IDC_FLAG);
        QCOMPARE(flag->count(), 7);
        QCOMPARE(flag->currentText(), QString("0: No Double Key"));
        QCOMPARE(flag->itemText(6), QString("6: Flag2 + Flag3"));
        auto* serial = gui::find_control_as<QLineEdit>(&page, CRFIDRMCDlg::IDC_SERIAL);
        QCOMPARE(serial->text(), QString("FFFFFFFF"));
        QCOMPARE(serial->maxLength(), 8);
        QCOMPARE(gui::find_control_as<QLineEdit>(&page, CRFIDRMCDlg::IDC_TIMES)->maxLength(), 2);
        QCOMPARE(gui::dialog_item_text(&page, CRFIDRMCDlg::IDC_TIMES), QString("37"));
        for (int id : {1037, 1038, 1039, 1040, 1041, 1042, 1043, 1044, 1045, 1046, 1047, 1048, 1049,
                       1050, 1051})
            QVERIFY2(!gui::find_control(&page, id)->isEnabled(), qPrintable(QString::number(id)));
        // The status line is read and drawn as text, not as a disabled control.
        QVERIFY(gui::find_control(&page, CRFIDRMCDlg::IDC_STATUS)->isEnabled());
        QVERIFY(gui::find_control(&page, CRFIDRMCDlg::IDC_LOG_FILE)->isEnabled());
        QVERIFY(gui::find_control(&page, CRFIDRMCDlg::IDC_LOG)->isEnabled());

        auto* list = gui::find_control_as<QTableWidget>(&page, CRFIDRMCDlg::IDC_SEQUENCES);
        QCOMPARE(list->rowCount(), 0);
        QStringList titles;
        for (int c = 0; c < list->columnCount(); ++c)
            titles << list->horizontalHeaderItem(c)->text();
        QCOMPARE(titles, (QStringList{"Key Define", "Command", "Key", "Flag", "SN", "Times"}));
        QCOMPARE(list->columnWidth(0), 100);
        QVERIFY(list->horizontalHeader()->stretchLastSection());
        QVERIFY(!list->horizontalHeader()->sectionsClickable());

        const QList<QPair<int, QString>> names = {
            {1067, "PAIR"},    {1053, "Power"},    {1058, "UP"},       {1054, "DOWN"},
            {1062, "Red ON"},  {1063, "Red OFF"},  {1060, "Green ON"}, {1061, "Green OFF"},
            {1059, "Blue ON"}, {1057, "Blue OFF"},
        };
        for (const auto& [id, name] : names) QCOMPARE(spoken(page.key(id)), name);
        QCOMPARE(spoken(gui::find_control(&page, CRFIDRMCDlg::IDC_KEY_DEFINE)),
                 QString("Key Define"));
        QCOMPARE(spoken(gui::find_control(&page, CRFIDRMCDlg::IDC_LOG_FILE)), QString("Log File"));
        QCOMPARE(page.key(1053)->toolTip(), QString("Power"));
        QCOMPARE(page.key(1054)->toolTip(), QString("Light OFF"));
    }

    void page_paints_its_panel_and_each_key_its_slice() {
        CRFIDRMCDlg page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QImage shot = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The picture starts 10 rows down: its frame line at x 136 and the page
        // colour left of it.
        QVERIFY(near(shot.pixel(136, 200), qRgb(128, 128, 128)));
        QVERIFY(near(shot.pixel(137, 200), qRgb(255, 255, 255)));
        QVERIFY(near(shot.pixel(100, 200), qRgb(236, 233, 216)));
        QVERIFY(near(shot.pixel(200, 36), qRgb(128, 128, 128)));  // frame line y 26
        QVERIFY(near(shot.pixel(200, 37), qRgb(255, 255, 255)));
        // A key's white corner shows the panel under it, its centre a picture.
        CRFIDSenseBtn* up = page.key(1058);
        const QPoint corner = up->mapTo(&page, QPoint(1, 1));
        QVERIFY(near(shot.pixel(corner), qRgb(255, 255, 255)));
        const QPoint centre = up->mapTo(&page, up->rect().center());
        QVERIFY(QColor(shot.pixel(centre)) != QColor(Qt::white));
    }

    void each_key_sends_its_line_and_logs_the_reply_in_its_colour_data() {
        QTest::addColumn<int>("control");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("colour");
        QTest::newRow("UP") << 1058 << "M0,54,0,2" << 12;
        QTest::newRow("DOWN") << 1054 << "M0,74,0,2" << 12;
        QTest::newRow("red ON") << 1062 << "M0,73,0,2" << 10;
        QTest::newRow("red OFF") << 1063 << "M0,53,0,2" << 10;
        QTest::newRow("green ON") << 1060 << "M0,62,0,2" << 3;
        QTest::newRow("green OFF") << 1061 << "M0,63,0,2" << 3;
        QTest::newRow("blue ON") << 1059 << "M0,52,0,2" << 13;
        QTest::newRow("blue OFF, same line as red OFF") << 1057 << "M0,53,0,2" << 13;
        QTest::newRow("Power, first press") << 1053 << "M0,53,0,2" << 10;
    }
    void each_key_sends_its_line_and_logs_the_reply_in_its_colour() {
        QFETCH(int, control);
        QFETCH(QString, line);
        QFETCH(int, colour);
        Rig rig;
        QVERIFY2(rig.link.connect(), rig.link.error().c_str());
        rig.press(control);
        QCOMPARE(rig.link.received(), QStringList{line});
        // The reader echoes the line.
        QCOMPARE(log_lines(rig.page), (QList<Line>{{">>> " + line, 0, 8}, {line, colour, 8}}));
        QCOMPARE(rig.services.pauses, std::vector<int>{182});
        QVERIFY(rig.page.key(control)->isEnabled());
        QVERIFY(rig.page.key(control)->hasFocus());
    }

    void power_toggles_before_each_write() {
        Rig rig;
        QVERIFY2(rig.link.connect(), rig.link.error().c_str());
        for (int i = 0; i < 4; ++i) rig.press(1053);
        QCOMPARE(rig.link.received(),
                 (QStringList{"M0,53,0,2", "M0,73,0,2", "M0,53,0,2", "M0,73,0,2"}));
        QCOMPARE(log_lines(rig.page)[2].text, QString(">>> M0,73,0,2"));
        QVERIFY(!rig.page.power_state());
    }

    void a_silent_reader_leaves_only_the_command_line() {
        Rig rig;
        QVERIFY2(rig.link.connect(), rig.link.error().c_str());
        rig.link.reader().set_fault(sim::UhfReaderFault::Silence);
        rig.press(1058);
        QCOMPARE(log_lines(rig.page), (QList<Line>{{">>> M0,54,0,2", 0, 8}}));
        QVERIFY(rig.page.key(1058)->isEnabled());
        QVERIFY(rig.page.key(1058)->hasFocus());
    }

    void a_failed_write_still_flips_power_and_logs_the_line_only() {
        Rig rig;
        CCorvelApp opener;
        QCOMPARE(opener.Open("COM99"), 0);  // no such port: every write fails
        rig.press(1053);
        QCOMPARE(log_lines(rig.page), (QList<Line>{{">>> M0,53,0,2", 0, 8}}));
        QVERIFY(rig.page.power_state());
        QVERIFY(rig.services.pauses.empty());
        QVERIFY(rig.page.key(1053)->isEnabled());
    }

    void a_click_on_a_keys_corner_sends_nothing() {
        Rig rig;
        QVERIFY2(rig.link.connect(), rig.link.error().c_str());
        QTest::mouseClick(rig.page.key(1058), Qt::LeftButton, {}, QPoint(1, 1));
        QTest::qWait(50);
        QVERIFY(rig.link.received().isEmpty());
        QCOMPARE(rig.page.log_list()->GetCount(), 0);
    }

    void long_press_waits_55_ticks_then_reads_data() {
        QTest::addColumn<bool>("silent");
        QTest::newRow("reply") << false;
        QTest::newRow("no reply") << true;
    }
    void long_press_waits_55_ticks_then_reads() {
        QFETCH(bool, silent);
        Rig rig;
        QVERIFY2(rig.link.connect(), rig.link.error().c_str());
        QList<Line> before;
        if (silent) {
            // A key that got its reply first: the link keeps it stored.
            rig.press(1058);
            QVERIFY(QTest::qWaitFor([&] { return rig.page.log_list()->GetCount() == 2; }, 5000));
            before = log_lines(rig.page);
            rig.link.reader().set_fault(sim::UhfReaderFault::Silence);
        }
        // A button of another page that uses the link, with a tip of its own.
        QPushButton other("&EPC");
        other.setToolTip("Reads one EPC");
        gui::uses_link(&other);
        rig.press(CRFIDRMCDlg::IDC_PAIR);
        QVERIFY(QTest::qWaitFor([&] { return rig.link.received().endsWith("M0,73,0,37"); }, 20000));
        auto* status = gui::find_control_as<QLabel>(&rig.page, CRFIDRMCDlg::IDC_STATUS);
        QCOMPARE(status->text(), QString("Please waiting..."));
        // A screen reader reads the status by its text.
        QCOMPARE(QAccessible::queryAccessibleInterface(status)->text(QAccessible::Name),
                 QString("Please waiting..."));
        for (int id : {1067, 1053, 1058, 1054, 1062, 1063, 1060, 1061, 1059, 1057})
            QVERIFY(!rig.page.key(id)->isEnabled());
        // Off while the link waits, and saying why.
        QVERIFY(!other.isEnabled());
        QCOMPARE(other.toolTip(), QString("Waiting for the PAIR reply"));
        QCOMPARE(rig.page.key(1053)->toolTip(), QString("Waiting for the PAIR reply"));
        // The page's own timers (the log list paints on a timer of its own).
        QList<QTimer*> running;
        for (QTimer* t : rig.page.findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
            if (t->isActive()) running << t;
        QCOMPARE(running.size(), 1);
        QSignalSpy ticks(running.front(), &QTimer::timeout);

        QVERIFY(QTest::qWaitFor([&] { return rig.page.key(1067)->isEnabled(); }, 60000));
        QCOMPARE(ticks.size(), CRFIDRMCDlg::kLongPressTicks);
        QCOMPARE(rig.page.tick_count(), 0);
        for (int id : {1053, 1058, 1054, 1062, 1063, 1060, 1061, 1059, 1057})
            QVERIFY(rig.page.key(id)->isEnabled());
        QVERIFY(other.isEnabled());
        QCOMPARE(other.toolTip(), QString("Reads one EPC"));
        QCOMPARE(rig.page.key(1053)->toolTip(), QString("Power"));
        if (silent) {
            // Nothing came: said so, and no older stored reply is logged as
            // if it were the answer.
            QCOMPARE(status->text(), QString("no reply"));
            QCOMPARE(log_lines(rig.page), before + (QList<Line>{{">>> M0,73,0,37", 0, 8}}));
        } else {
            QCOMPARE(status->text(), QString("M0,73,0,37"));
            QCOMPARE(log_lines(rig.page),
                     (QList<Line>{{">>> M0,73,0,37", 0, 8}, {"M0,73,0,37", 10, 8}}));
        }
    }

    void long_press_holds_off_other_keys() {
        Rig rig;
        QVERIFY2(rig.link.connect(), rig.link.error().c_str());
        rig.press(CRFIDRMCDlg::IDC_PAIR);
        rig.press(1058);  // disabled: no line
        QVERIFY(QTest::qWaitFor([&] { return rig.page.key(1067)->isEnabled(); }, 60000));
        rig.press(1058);
        QCOMPARE(rig.link.received(), (QStringList{"M0,73,0,37", "M0,54,0,2"}));
    }

    // The reply of PAIR waits in the port for five seconds; the multi-read
    // loop running meanwhile must not take it.
    void multi_read_loop_leaves_the_long_press_reply_alone() {
        gui::testing::InstalledRecordingServices services;
        services.time_scale = 0.1;
        CRFIDRMCDlg rmc;
        CRFIDMultiDlg multi;
        page_test::ReaderOnPty link("tag epc=1111\n");
        QVERIFY2(link.connect(), link.error().c_str());
        rmc.show();
        multi.show();
        gui::find_control_as<QCheckBox>(&multi, CRFIDMultiDlg::IDC_REPEAT)->setChecked(true);
        QTest::mouseClick(gui::find_control(&multi, CRFIDMultiDlg::IDC_READ), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return multi.model()->rowCount() == 1; }, 20000));
        QTest::mouseClick(rmc.key(CRFIDRMCDlg::IDC_PAIR), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return rmc.key(1067)->isEnabled(); }, 60000));
        auto* status = gui::find_control_as<QLabel>(&rmc, CRFIDRMCDlg::IDC_STATUS);
        QCOMPARE(status->text(), QString("M0,73,0,37"));
        // The loop goes on afterwards.
        const auto seen = multi.model()->table().rows()[0].count;
        QVERIFY(
            QTest::qWaitFor([&] { return multi.model()->table().rows()[0].count > seen; }, 20000));
        QTest::mouseClick(gui::find_control(&multi, CRFIDMultiDlg::IDC_READ), Qt::LeftButton);
    }

    void log_file_takes_each_line_while_checked() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        {
            Rig rig;
            QVERIFY2(rig.link.connect(), rig.link.error().c_str());
            auto* box = gui::find_control_as<QCheckBox>(&rig.page, CRFIDRMCDlg::IDC_LOG_FILE);
            QTest::mouseClick(box, Qt::LeftButton);
            rig.press(1060);
            QTest::mouseClick(box, Qt::LeftButton);
            rig.press(1061);
        }
        QDir::setCurrent(before);
        QFile file(dir.filePath("Tagwright_RMC.log"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 3);  // two lines and the empty rest
        QVERIFY(lines[0].endsWith("] >>> M0,62,0,2\r"));
        QVERIFY(lines[1].trimmed().endsWith("M0,62,0,2"));
        QVERIFY(!lines[1].contains(">>>"));
    }
};

QTEST_MAIN(RmcPageTest)
#include "rmc_page_test.moc"
