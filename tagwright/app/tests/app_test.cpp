// Discovery and the main window against simulated readers on real ptys: the
// link library underneath is the real one.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "about_dlg.h"
#include "gui/controls.h"
#include "platform/serial_port.h"
#include "recording_services.h"
#include "rfid_connect_dlg.h"
#include "sim/uhf_reader_sim.h"
#include "tagwright/session/simulated_reader.h"
#include "tagwright_app.h"
#include "tagwright_dlg.h"
#include "tagwright_globals.h"
#include "uhf_test/support.h"

using gui::MessageAnswer;
using gui::MessageButtons;
using gui::MessageIcon;
using Fault = sim::UhfReaderFault;

namespace {

constexpr const char* kPortFail =
    "Communication port fail. Please plug in Reader again or configuring the serial port "
    "connection manually.";
constexpr const char* kSimVersion = "\nV1.00 UHF SIM\r\n";

bool held(const sim::UhfReaderSim& reader) {
    return platform::serial::SerialPort::open(reader.pty_path()) == nullptr;
}

QString text(const QWidget* dialog, int id) {
    return gui::dialog_item_text(dialog, id);
}

QPushButton* button(const QWidget* dialog, int id) {
    return gui::find_control_as<QPushButton>(dialog, id);
}

QStringList entries(const QComboBox* combo) {
    QStringList list;
    for (int i = 0; i < combo->count(); ++i) list << combo->itemText(i);
    return list;
}

// What the dialog showed at the moment a button became enabled.
class EnableWatch : public QObject {
  public:
    EnableWatch(QWidget* watched, std::function<QString()> snapshot)
        : snapshot_(std::move(snapshot)) {
        watched->installEventFilter(this);
    }
    QStringList seen;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::EnabledChange && static_cast<QWidget*>(o)->isEnabled())
            seen << snapshot_();
        return false;
    }

  private:
    std::function<QString()> snapshot_;
};

// Ends the modal discovery dialog like an operator: Enter Reader once it is
// enabled, or Escape once the search has failed.
void finish_discovery(CRFIDConnectDlg& dialog, bool enter) {
    auto* poll = new QTimer(&dialog);
    QObject::connect(poll, &QTimer::timeout, &dialog, [&dialog, poll, enter] {
        if (!dialog.isVisible()) return;
        if (enter) {
            QPushButton* b = button(&dialog, CRFIDConnectDlg::kIdEnterReader);
            if (!b->isEnabled()) return;
            poll->stop();
            QTest::mouseClick(b, Qt::LeftButton);
        } else if (text(&dialog, CRFIDConnectDlg::kIdResult) == kPortFail) {
            poll->stop();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        }
    });
    poll->start(10);
}

}  // namespace

class AppTest : public QObject {
    Q_OBJECT

    std::unique_ptr<uhf_test::PrivateDeviceFolders> folders_;
    std::unique_ptr<gui::testing::InstalledRecordingServices> fake_;
    std::vector<std::unique_ptr<sim::UhfReaderSim>> readers_;

    sim::UhfReaderSim& add_reader(const std::string& port, const std::string& device,
                                  Fault fault = Fault::None, const std::string& version = "") {
        sim::UhfReaderSimOptions options;
        options.port_name = port;
        options.device_name = device;
        options.fault = fault;
        if (!version.empty()) options.version = version;
        readers_.push_back(std::make_unique<sim::UhfReaderSim>(options));
        std::string error;
        if (!readers_.back()->start(&error)) qFatal("simulated reader: %s", error.c_str());
        return *readers_.back();
    }

  private slots:
    void init() {
        folders_ = std::make_unique<uhf_test::PrivateDeviceFolders>("tagwright-app-test");
        QVERIFY(folders_->ok());
        fake_ = std::make_unique<gui::testing::InstalledRecordingServices>();
        fake_->time_scale = 0.2;
        g_strComPort.clear();
    }

    void cleanup() {
        CCorvelApp closer;
        closer.Close();
        readers_.clear();
        fake_.reset();
        folders_.reset();
    }

    void oneReaderIsVerifiedWithoutAClick() {
        uhf_test::Watchdog watchdog(std::chrono::seconds(60));
        auto& reader = add_reader("COM20", "\\Device\\ProlificSerial0");
        CRFIDConnectDlg dialog;
        m_bGetOverResultWait = 1;  // as the main window leaves it
        QPushButton* enter = button(&dialog, CRFIDConnectDlg::kIdEnterReader);
        EnableWatch watch(enter, [&] {
            return text(&dialog, CRFIDConnectDlg::kIdProgress) + "|" +
                   text(&dialog, CRFIDConnectDlg::kIdResult);
        });
        dialog.show();
        QVERIFY(!enter->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(enter->isEnabled(), 20000);
        // Enabled by the later timer, after the texts of the verified reader.
        QCOMPARE(watch.seen,
                 QStringList{"The UHF RFID Reader was verified.|Communication COM20 open."});
        QCOMPARE(g_strComPort, std::string("COM20"));
        QCOMPARE(m_bConnectFlag, 1);
        QVERIFY(!button(&dialog, CRFIDConnectDlg::kIdConnect)->isEnabled());
        QVERIFY(!gui::find_control(&dialog, CRFIDConnectDlg::kIdPortList)->isEnabled());
        QVERIFY(!gui::find_control(&dialog, CRFIDConnectDlg::kIdProgress)->isEnabled());
        QCOMPARE(reader.received_commands(), std::vector<std::string>{"V"});
        QVERIFY(held(reader));
        QTest::mouseClick(enter, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QVERIFY(fake_->messages.empty());
    }

    void severalCandidatesAreProbedAndListed() {
        uhf_test::Watchdog watchdog(std::chrono::seconds(60));
        auto& first = add_reader("COM20", "\\Device\\ProlificSerial0");
        auto& silent = add_reader("COM21", "\\Device\\ProlificSerial1", Fault::Silence);
        auto& third = add_reader("COM22", "\\Device\\ProlificSerial2", Fault::None, "V2.00 B");
        auto& other = add_reader("COM23", "\\Device\\Serial3");
        CRFIDConnectDlg dialog;
        m_bGetOverResultWait = 1;
        auto* combo = gui::find_control_as<QComboBox>(&dialog, CRFIDConnectDlg::kIdPortList);
        dialog.show();
        QTRY_COMPARE_WITH_TIMEOUT(text(&dialog, CRFIDConnectDlg::kIdResult),
                                  QString("There are 3 Reader to be found. Choose one to operate."),
                                  20000);
        QCOMPARE(entries(combo), (QStringList{QString("COM20, ") + kSimVersion, "COM21, ",
                                              "COM22, \nV2.00 B\r\n"}));
        QCOMPARE(combo->currentIndex(), 0);
        QVERIFY(combo->isEnabled());
        QVERIFY(button(&dialog, CRFIDConnectDlg::kIdConnect)->isEnabled());
        QVERIFY(!button(&dialog, CRFIDConnectDlg::kIdEnterReader)->isEnabled());
        QCOMPARE(m_bConnectFlag, 0);  // no reader accepted yet
        for (auto* r : {&first, &silent, &third}) {
            QCOMPARE(r->received_commands(), std::vector<std::string>{"V"});
            QVERIFY(!held(*r));
        }
        QVERIFY(other.received_commands().empty());

        // The drop-down now lists only the candidate ports.
        combo->showPopup();
        QCOMPARE(entries(combo), (QStringList{"COM20", "COM21", "COM22"}));
        combo->hidePopup();

        // Connect runs the filtered search whatever entry is chosen.
        combo->setCurrentIndex(2);
        QTest::mouseClick(button(&dialog, CRFIDConnectDlg::kIdConnect), Qt::LeftButton);
        QCOMPARE(text(&dialog, CRFIDConnectDlg::kIdResult), QString("Communication COM20 open."));
        QVERIFY(button(&dialog, CRFIDConnectDlg::kIdEnterReader)->isEnabled());
        QCOMPARE(g_strComPort, std::string("COM20"));
        QVERIFY(held(first));
        QCOMPARE(third.received_commands(), std::vector<std::string>{"V"});
    }

    void withoutCandidatesEveryPortIsTried_data() {
        QTest::addColumn<bool>("reader_on_second");
        QTest::newRow("all silent") << false;
        QTest::newRow("reader on another port") << true;
    }
    void withoutCandidatesEveryPortIsTried() {
        uhf_test::Watchdog watchdog(std::chrono::seconds(60));
        QFETCH(bool, reader_on_second);
        auto& a = add_reader("COM30", "\\Device\\Serial0", Fault::Silence);
        auto& b = add_reader("COM31", "\\Device\\Serial1",
                             reader_on_second ? Fault::None : Fault::Silence);
        CRFIDConnectDlg dialog;
        m_bGetOverResultWait = 1;
        auto* combo = gui::find_control_as<QComboBox>(&dialog, CRFIDConnectDlg::kIdPortList);
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(!text(&dialog, CRFIDConnectDlg::kIdResult).isEmpty(), 20000);
        QCOMPARE(a.received_commands(), std::vector<std::string>{"V"});
        QCOMPARE(b.received_commands(), std::vector<std::string>{"V"});
        if (reader_on_second) {
            QCOMPARE(text(&dialog, CRFIDConnectDlg::kIdResult),
                     QString("Communication COM31 open."));
            QVERIFY(held(b));
        } else {
            QCOMPARE(text(&dialog, CRFIDConnectDlg::kIdResult), QString(kPortFail));
            QCOMPARE(entries(combo), (QStringList{"COM30", "COM31"}));  // every serial port
            QVERIFY(combo->isEnabled());
            QVERIFY(button(&dialog, CRFIDConnectDlg::kIdConnect)->isEnabled());
            QVERIFY(!button(&dialog, CRFIDConnectDlg::kIdEnterReader)->isEnabled());
            QVERIFY(!held(a) && !held(b));
        }
        QVERIFY(fake_->messages.empty());
    }

    void connectByHandAfterAFailedSearch() {
        uhf_test::Watchdog watchdog(std::chrono::seconds(60));
        auto& reader = add_reader("COM20", "\\Device\\ProlificSerial0", Fault::Silence);
        CRFIDConnectDlg dialog;
        m_bGetOverResultWait = 1;
        QPushButton* connect_button = button(&dialog, CRFIDConnectDlg::kIdConnect);
        dialog.show();
        QTRY_COMPARE_WITH_TIMEOUT(text(&dialog, CRFIDConnectDlg::kIdResult), QString(kPortFail),
                                  20000);
        QCOMPARE(entries(gui::find_control_as<QComboBox>(&dialog, CRFIDConnectDlg::kIdPortList)),
                 QStringList{"COM20"});

        // Still silent: the same failure, and Connect can be pressed again.
        QTest::mouseClick(connect_button, Qt::LeftButton);
        QCOMPARE(text(&dialog, CRFIDConnectDlg::kIdResult), QString(kPortFail));
        QCOMPARE(m_bConnectFlag, 0);
        QVERIFY(connect_button->isEnabled());
        QVERIFY(!gui::find_control(&dialog, CRFIDConnectDlg::kIdProgress)->isEnabled());

        reader.set_fault(Fault::None);
        QTest::mouseClick(connect_button, Qt::LeftButton);
        QCOMPARE(text(&dialog, CRFIDConnectDlg::kIdProgress), QString("Searching the Reader..."));
        QCOMPARE(text(&dialog, CRFIDConnectDlg::kIdResult), QString("Communication COM20 open."));
        QCOMPARE(m_bConnectFlag, 1);
        QVERIFY(button(&dialog, CRFIDConnectDlg::kIdEnterReader)->isEnabled());
        QVERIFY(!connect_button->isEnabled());
        QVERIFY(!gui::find_control(&dialog, CRFIDConnectDlg::kIdPortList)->isEnabled());
        QVERIFY(held(reader));
        QCOMPARE(reader.received_commands(), (std::vector<std::string>{"V", "V", "V"}));
    }

    void closingDiscoveryAsksFirst() {
        uhf_test::Watchdog watchdog(std::chrono::seconds(60));
        auto& reader = add_reader("COM20", "\\Device\\ProlificSerial0");
        CRFIDConnectDlg dialog;
        m_bGetOverResultWait = 1;
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(button(&dialog, CRFIDConnectDlg::kIdEnterReader)->isEnabled(),
                                 20000);
        fake_->answers = {MessageAnswer::Cancel};
        dialog.close();
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.quit_requested());
        QVERIFY(held(reader));
        QVERIFY(button(&dialog, CRFIDConnectDlg::kIdEnterReader)->isEnabled());
        QCOMPARE(fake_->messages.size(), size_t(1));
        const auto& asked = fake_->messages[0];
        QCOMPARE(asked.caption, QString("Close Utility"));
        QCOMPARE(asked.text, QString("Sure you want to exit the application?"));
        QCOMPARE(asked.icon, MessageIcon::Question);
        QCOMPARE(asked.buttons, MessageButtons::OkCancel);

        fake_->answers = {MessageAnswer::Ok};
        dialog.close();
        QVERIFY(!dialog.isVisible());
        QVERIFY(dialog.quit_requested());
        QVERIFY(!held(reader));  // the port is closed on the way out
    }

    void aPortThatDoesNotOpenGetsNoEntry() {
        uhf_test::Watchdog watchdog(std::chrono::seconds(60));
        auto& busy = add_reader("COM20", "\\Device\\ProlificSerial0");
        add_reader("COM21", "\\Device\\ProlificSerial1");
        auto holder = platform::serial::SerialPort::open(busy.pty_path());  // another program
        QVERIFY(holder);
        CRFIDConnectDlg dialog;
        m_bGetOverResultWait = 1;
        dialog.show();
        QTRY_COMPARE_WITH_TIMEOUT(text(&dialog, CRFIDConnectDlg::kIdResult),
                                  QString("There are 2 Reader to be found. Choose one to operate."),
                                  20000);
        QCOMPARE(entries(gui::find_control_as<QComboBox>(&dialog, CRFIDConnectDlg::kIdPortList)),
                 QStringList{QString("COM21, ") + kSimVersion});
        QCOMPARE(fake_->messages.size(), size_t(1));
        QVERIFY2(fake_->messages[0].text.contains("COM20"), qPrintable(fake_->messages[0].text));
        QVERIFY(fake_->messages[0].on_gui_thread);  // shown for the link's worker
        QVERIFY(busy.received_commands().empty());
    }

    void aCloseDuringTheSearchWaitsForIt() {
        uhf_test::Watchdog watchdog(std::chrono::seconds(60));
        add_reader("COM20", "\\Device\\ProlificSerial0", Fault::Silence);
        CRFIDConnectDlg dialog;
        m_bGetOverResultWait = 1;
        QString result_when_asked = "not asked";
        fake_->on_message = [&](const gui::testing::ShownMessage&) {
            result_when_asked = text(&dialog, CRFIDConnectDlg::kIdResult);
        };
        // Runs on the GUI thread while the search holds the port.
        QTimer poll;
        connect(&poll, &QTimer::timeout, &dialog, [&] {
            if (text(&dialog, CRFIDConnectDlg::kIdProgress).startsWith("Searching")) {
                poll.stop();
                dialog.close();
            }
        });
        poll.start(1);
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.quit_requested(), 20000);
        QCOMPARE(result_when_asked, QString(kPortFail));  // asked once the search was over
        QVERIFY(!dialog.isVisible());
    }

    void startUpExchangesFillTheReaderInformation() {
        uhf_test::Watchdog watchdog(std::chrono::seconds(60));
        auto& reader = add_reader("COM20", "\\Device\\ProlificSerial0");
        m_bConnectFlag = 1;
        CTagwrightDlg window;
        QCOMPARE(m_bConnectFlag, 0);  // the link objects reset it, all of them here
        finish_discovery(window.connect_dialog(), true);
        QVERIFY(window.OnInitDialog());
        window.show();
        CRFIDReaderDlg& page = window.reader_page();
        QTRY_VERIFY_WITH_TIMEOUT(!text(&page, tagwright::app::kIdReaderId).isEmpty(), 20000);
        QCOMPARE(text(&page, tagwright::app::kIdPortText), QString("COM20 , 38400, n, 8, 1"));
        QCOMPARE(text(&page, tagwright::app::kIdFirmware), QString(kSimVersion));
        QCOMPARE(text(&page, tagwright::app::kIdReaderId), QString("\nSSIM00001\r\n"));
        QCOMPARE(reader.received_commands(), (std::vector<std::string>{"V", "V", "S"}));
        QVERIFY(fake_->messages.empty());
        QCOMPARE(m_bConnectFlag, 1);  // nothing reset it after discovery
        QCOMPARE(window.windowTitle(), QString("Tagwright V1.4.7.14"));
    }

    void startUpExchangesRunWithoutAReader_data() {
        QTest::addColumn<bool>("silent_port");
        QTest::newRow("silent port, closed after the search") << true;
        QTest::newRow("no port at all") << false;
    }
    void startUpExchangesRunWithoutAReader() {
        uhf_test::Watchdog watchdog(std::chrono::seconds(60));
        QFETCH(bool, silent_port);
        if (silent_port) add_reader("COM20", "\\Device\\ProlificSerial0", Fault::Silence);
        CTagwrightDlg window;
        finish_discovery(window.connect_dialog(), false);
        QVERIFY(window.OnInitDialog());
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(fake_->messages.size(), size_t(2), 20000);
        for (const auto& shown : fake_->messages) {
            QVERIFY2(shown.text.contains("Set communications event mask fail."),
                     qPrintable(shown.text));
            QCOMPARE(shown.icon, MessageIcon::Error);
            QVERIFY(shown.on_gui_thread);
        }
        CRFIDReaderDlg& page = window.reader_page();
        QCOMPARE(text(&page, tagwright::app::kIdPortText), QString(" , 38400, n, 8, 1"));
        QVERIFY(text(&page, tagwright::app::kIdFirmware).isEmpty());
        QVERIFY(text(&page, tagwright::app::kIdReaderId).isEmpty());
        QCOMPARE(m_bConnectFlag, 0);
        if (silent_port) QCOMPARE(readers_[0]->received_commands(), std::vector<std::string>{"V"});
    }

    void tabsSwitchPagesAndPagesKeepTheirContents() {
        uhf_test::Watchdog watchdog(std::chrono::seconds(60));
        add_reader("COM20", "\\Device\\ProlificSerial0");
        CTagwrightDlg window;
        finish_discovery(window.connect_dialog(), true);
        QVERIFY(window.OnInitDialog());
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(
            !text(&window.reader_page(), tagwright::app::kIdReaderId).isEmpty(), 20000);
        QTabBar* bar = window.tab().tabBar();
        QCOMPARE(bar->count(), 3);
        QCOMPARE(bar->tabText(1), QString("RMC"));
        QCOMPARE(bar->tabToolTip(2), QString("Multi"));
        QCOMPARE(bar->tabRect(0).width(), bar->tabRect(1).width());                 // fixed width
        QVERIFY(bar->geometry().top() > window.reader_page().geometry().bottom());  // at the bottom

        QWidget* pages[] = {&window.reader_page(), &window.rmc_page(), &window.multi_page()};
        for (int tab : {1, 2, 0}) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
            QCOMPARE(window.tab().GetCurSel(), tab);
            for (int i = 0; i < 3; ++i) QCOMPARE(pages[i]->isVisible(), i == tab);
            // However large its own template, the shown page ends above the tabs.
            QVERIFY2(bar->geometry().top() > pages[tab]->geometry().bottom(),
                     qPrintable(QString::number(tab)));
        }
        QCOMPARE(text(&window.reader_page(), tagwright::app::kIdFirmware), QString(kSimVersion));
    }

    void closingTheMainWindowAsksFirst() {
        uhf_test::Watchdog watchdog(std::chrono::seconds(60));
        add_reader("COM20", "\\Device\\ProlificSerial0");
        CTagwrightDlg window;
        finish_discovery(window.connect_dialog(), true);
        QVERIFY(window.OnInitDialog());
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(
            !text(&window.reader_page(), tagwright::app::kIdReaderId).isEmpty(), 20000);
        fake_->answers = {MessageAnswer::Cancel, MessageAnswer::Cancel};
        window.close();
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(window.isVisible());
        QCOMPARE(fake_->texts(), (QStringList{"Sure you want to exit the application?",
                                              "Sure you want to exit the application?"}));
        QCOMPARE(fake_->messages[0].caption, QString("Close Utility"));
        QCOMPARE(text(&window.reader_page(), tagwright::app::kIdFirmware), QString(kSimVersion));

        fake_->answers = {MessageAnswer::Ok};
        window.close();
        QVERIFY(!window.isVisible());
    }

    void aboutBoxFromTheHelpMenu() {
        CTagwrightDlg window;
        QTimer::singleShot(0, &window.connect_dialog(), [&] { window.connect_dialog().reject(); });
        QVERIFY(window.OnInitDialog());
        QAction* about = window.about_action();
        QCOMPARE(about->text(), QString("&About Tagwright..."));
        QString caption;
        QStringList texts;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            caption = box->windowTitle();
            for (auto* label : box->findChildren<QLabel*>()) texts << label->text();
            QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
        });
        about->trigger();
        QCOMPARE(caption, QString("About Tagwright"));
        QVERIFY(texts.contains("Tagwright, Version 1.4.7.14"));
    }
    void theSimulatedReaderIsFoundLikeAPluggedInOne() {
        uhf_test::Watchdog watchdog(std::chrono::seconds(60));
        add_reader("COM20", "\\Device\\Serial0", Fault::Silence);  // not seen under --simulate
        tagwright::session::SimulatedReader simulated;
        std::string error;
        QVERIFY2(simulated.start("", error), error.c_str());
        CTagwrightDlg window;
        finish_discovery(window.connect_dialog(), true);
        QVERIFY(window.OnInitDialog());
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(
            !text(&window.reader_page(), tagwright::app::kIdReaderId).isEmpty(), 20000);
        QCOMPARE(g_strComPort, simulated.port_name());
        QVERIFY(readers_[0]->received_commands().empty());
        QCOMPARE(text(&window.reader_page(), tagwright::app::kIdFirmware), QString(kSimVersion));
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("simulate");
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("error");
        QTest::newRow("none") << QStringList{} << false << ""
                              << "";
        QTest::newRow("simulate") << QStringList{"--simulate"} << true << ""
                                  << "";
        QTest::newRow("scenario") << QStringList{"--simulate", "--scenario", "tags.txt"} << true
                                  << "tags.txt"
                                  << "";
        QTest::newRow("scenario alone")
            << QStringList{"--scenario", "tags.txt"} << false << "tags.txt"
            << "--scenario needs --simulate";
        QTest::newRow("scenario without file")
            << QStringList{"--simulate", "--scenario"} << true << ""
            << "--scenario needs a file name";
        QTest::newRow("unknown") << QStringList{"--port", "COM3"} << false << ""
                                 << "unknown option --port";
    }
    void commandLine() {
        QFETCH(QStringList, args);
        std::vector<std::string> storage{"tagwright"};
        for (const QString& a : args) storage.push_back(a.toStdString());
        std::vector<char*> argv;
        for (auto& a : storage) argv.push_back(a.data());
        const TagwrightOptions o = parse_tagwright_options(int(argv.size()), argv.data());
        QTEST(o.simulate, "simulate");
        QTEST(QString::fromStdString(o.scenario), "scenario");
        QTEST(QString::fromStdString(o.error), "error");
    }
};

QTEST_MAIN(AppTest)
#include "app_test.moc"
