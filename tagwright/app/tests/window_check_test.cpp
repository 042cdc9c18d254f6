// The main window as its user meets it: every page shown by a click on its
// tab inside the real window, against the simulated reader, with every
// control named and inside the page area, and the discovery dialog read by
// its texts.
#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "gui/controls.h"
#include "page_check.h"
#include "recording_services.h"
#include "rfid_connect_dlg.h"
#include "tagwright/session/simulated_reader.h"
#include "tagwright_dlg.h"
#include "tagwright_globals.h"
#include "uhf_test/support.h"

namespace {

// Enter Reader once the reader is verified, as the operator would.
void enter_when_verified(CRFIDConnectDlg& dialog) {
    auto* poll = new QTimer(&dialog);
    QObject::connect(poll, &QTimer::timeout, &dialog, [&dialog, poll] {
        auto* b = gui::find_control_as<QPushButton>(&dialog, CRFIDConnectDlg::kIdEnterReader);
        if (!dialog.isVisible() || !b->isEnabled()) return;
        poll->stop();
        QTest::mouseClick(b, Qt::LeftButton);
    });
    poll->start(10);
}

// The window shown, connected to the simulated reader the way its user does.
bool open_connected(CTagwrightDlg& window) {
    enter_when_verified(window.connect_dialog());
    if (!window.OnInitDialog()) return false;
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

QString accessible_name(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
}

std::vector<gui::testing::WindowPage> pages_of(CTagwrightDlg& window) {
    std::vector<gui::testing::WindowPage> pages;
    QTabBar* bar = window.tab().tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        pages.push_back({bar->tabText(i), [&window, bar, i]() -> QWidget* {
                             QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                             return window.page(i);
                         }});
    }
    return pages;
}

}  // namespace

class WindowCheckTest : public QObject {
    Q_OBJECT

    std::unique_ptr<uhf_test::PrivateDeviceFolders> folders_;
    std::unique_ptr<gui::testing::InstalledRecordingServices> fake_;
    std::unique_ptr<tagwright::session::SimulatedReader> reader_;

  private slots:
    void init() {
        folders_ = std::make_unique<uhf_test::PrivateDeviceFolders>("tagwright-window-check");
        QVERIFY(folders_->ok());
        fake_ = std::make_unique<gui::testing::InstalledRecordingServices>();
        fake_->time_scale = 0.2;
        g_strComPort.clear();
        reader_ = std::make_unique<tagwright::session::SimulatedReader>();
        std::string error;
        QVERIFY2(reader_->start("", error), error.c_str());
    }
    void cleanup() {
        reader_.reset();
        fake_.reset();
        folders_.reset();
    }

    void everyPageFitsItsWindowAndEveryControlIsNamed() {
        uhf_test::Watchdog watchdog(std::chrono::seconds(60));
        CTagwrightDlg window;
        QVERIFY(open_connected(window));
        const QStringList problems = gui::testing::page_problems(&window, pages_of(window));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    // Tab reaches every control of every page once, leaves none stuck and
    // comes back; so does Shift+Tab.
    void tabWalksEveryPageAndComesBack() {
        uhf_test::Watchdog watchdog(std::chrono::seconds(60));
        CTagwrightDlg window;
        QVERIFY(open_connected(window));
        const QStringList problems = gui::testing::tab_walk_problems(&window, pages_of(window));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    // Every label, button and choice of every page whole in its control, as
    // the page shows inside the window.
    void everyTextOfEveryPageFits() {
        uhf_test::Watchdog watchdog(std::chrono::seconds(60));
        CTagwrightDlg window;
        QVERIFY(open_connected(window));
        QStringList cut;
        const auto fit = [&cut](QWidget* control, const QString& text) {
            if (text.isEmpty()) return;
            if (QString p = gui::testing::text_fit_problem(control, text); !p.isEmpty()) cut << p;
        };
        for (int i = 0; i < CTagwrightDlg::page_count(); ++i) {
            QWidget* page = window.page(i);
            for (auto* combo : page->findChildren<QComboBox*>())
                cut << gui::testing::combo_fit_problems(combo);
            for (auto* label : page->findChildren<QLabel*>()) fit(label, label->text());
            for (auto* button : page->findChildren<QAbstractButton*>()) fit(button, button->text());
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }

    void discoveryTextsAreTheirNames() {
        uhf_test::Watchdog watchdog(std::chrono::seconds(60));
        CTagwrightDlg window;
        CRFIDConnectDlg& dialog = window.connect_dialog();
        QStringList seen;
        auto* poll = new QTimer(&dialog);
        QObject::connect(poll, &QTimer::timeout, &dialog, [&] {
            auto* b = gui::find_control_as<QPushButton>(&dialog, CRFIDConnectDlg::kIdEnterReader);
            if (!dialog.isVisible() || !b->isEnabled()) return;
            poll->stop();
            for (int id : {CRFIDConnectDlg::kIdProgress, CRFIDConnectDlg::kIdResult})
                seen << accessible_name(gui::find_control(&dialog, id));
            seen << gui::testing::unnamed_controls(&dialog);
            // The longest texts of the two lines show whole.
            const std::pair<int, QString> longest[] = {
                {CRFIDConnectDlg::kIdProgress, "Searching the Reader device..."},
                {CRFIDConnectDlg::kIdResult,
                 "Communication port fail. Please plug in Reader again or configuring the "
                 "serial port connection manually."},
                {CRFIDConnectDlg::kIdResult,
                 "There are 10 Reader to be found. Choose one to operate."},
            };
            for (const auto& [id, text] : longest)
                seen << gui::testing::text_fit_problem(gui::find_control(&dialog, id), text);
            seen.removeAll(QString());
            QTest::mouseClick(b, Qt::LeftButton);
        });
        poll->start(10);
        QVERIFY(window.OnInitDialog());
        QCOMPARE(seen, (QStringList{"The UHF RFID Reader was verified.",
                                    QString("Communication %1 open.")
                                        .arg(QString::fromStdString(reader_->port_name()))}));
    }
};

QTEST_MAIN(WindowCheckTest)
#include "window_check_test.moc"
