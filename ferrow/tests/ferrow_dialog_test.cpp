// The dialog through real widgets (offscreen) with a pty registered as COM1
// as the far end. The recording services answer message boxes and file
// dialogs and keep what was shown.
#include <termios.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QtTest>
#include <deque>

#include "control_ids.h"
#include "dialog_display.h"
#include "ferrow_dlg.h"
#include "ferrow_test_env.h"
#include "gui/controls.h"
#include "page_check.h"
#include "platform/serial_port.h"
#include "recording_services.h"
#include "terminal.h"

using namespace ferrow;
using namespace ferrow::testing;
using gui::control_text;
using gui::find_control;
using gui::testing::InstalledRecordingServices;
using Bytes = std::vector<uint8_t>;

class FerrowDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolders> folders;
    std::unique_ptr<FarEnd> far;
    std::unique_ptr<InstalledRecordingServices> services;
    std::unique_ptr<DialogDisplay> display;
    std::unique_ptr<Terminal> terminal;
    std::unique_ptr<CFerrowDlg> dialog;

    QWidget* ctl(int id) { return dialog->control(id); }
    QString text(int id) { return control_text(ctl(id)); }
    void click(int id) {
        QTest::mouseClick(qobject_cast<QAbstractButton*>(ctl(id)), Qt::LeftButton);
    }
    QComboBox* list(int id) { return qobject_cast<QComboBox*>(ctl(id)); }
    bool workers_ended() {
        return QTest::qWaitFor([&] { return terminal->workers_running() == 0; }, 5000);
    }
    void load(const Bytes& bytes, const char* name = "load.bin") {
        services->file_answers.push_back(
            QString::fromStdString(folders->write_file(name, bytes).string()));
        click(kIdLoadFile);
    }
    termios line() {
        termios tio{};
        tcgetattr(far->pty->master_fd(), &tio);
        return tio;
    }

  private slots:
    void init() {
        folders = std::make_unique<TestFolders>();
        far = std::make_unique<FarEnd>();
        QVERIFY(far->ok());
        services = std::make_unique<InstalledRecordingServices>();
        display = std::make_unique<DialogDisplay>(QCoreApplication::applicationName());
        terminal = std::make_unique<Terminal>(*display);
        dialog = std::make_unique<CFerrowDlg>(*terminal);
        display->bind(dialog.get());
        dialog->show();
    }
    void cleanup() {
        terminal->shutdown();
        dialog.reset();
        terminal.reset();
        display.reset();
        services.reset();
        far.reset();
        folders.reset();
    }

    void controlsTextsAndInitialSelections() {
        QCOMPARE(dialog->windowTitle(), QString("Brunolt Virtual COM Application"));
        const std::pair<int, const char*> texts[] = {
            {kIdOpenPort, "Open COM Port"},
            {kIdSendData, "Send Data"},
            {kIdExit, "E&xit"},
            {kIdClearRxData, "Clear Rx Data"},
            {kIdClearTxData, "Clear Tx Data"},
            {kIdClosePort, "Close COM Port"},
            {kIdShowRxData, "Show Rx Data"},
            {kIdClearRxCounter, "Clear Rx Counter"},
            {kIdLoadFile, "Load File"},
            {kIdSendFile, "Send File"},
        };
        for (const auto& [id, expected] : texts) QCOMPARE(text(id), QString(expected));
        for (int id :
             {kIdRxData, kIdTxData, kIdRxCounter, kIdFileSize, kIdTxCounter, kIdRxTime, kIdTxTime})
            QVERIFY2(ctl(id) && text(id).isEmpty(), qPrintable(QString::number(id)));
        QVERIFY(qobject_cast<QLineEdit*>(ctl(kIdRxCounter))->isReadOnly());
        QCOMPARE(find_control(dialog.get(), kIdSendFile), ctl(kIdSendFile));

        auto entries = [&](int id) {
            QStringList out;
            for (int i = 0; i < list(id)->count(); ++i) out << list(id)->itemText(i);
            return out;
        };
        QCOMPARE(entries(kIdComPort), QStringList({"COM1", "COM2", "COM3", "COM4"}));
        QCOMPARE(entries(kIdBaudrate),
                 QStringList({"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200",
                              "38400", "57600", "115200", "128000", "256000"}));
        QCOMPARE(entries(kIdStopBit), QStringList({"1", "2"}));
        QCOMPARE(entries(kIdParity), QStringList({"None", "Odd", "Even"}));
        QCOMPARE(text(kIdComPort), QString("COM1"));
        QCOMPARE(text(kIdBaudrate), QString("115200"));
        QCOMPARE(text(kIdStopBit), QString("1"));
        QCOMPARE(text(kIdParity), QString("None"));
        // Ticking Show Rx Data changes nothing visible.
        click(kIdShowRxData);
        QCOMPARE(terminal->globals().g_bShowRx.load(), 1);
        QVERIFY(services->messages.empty());
    }

    void openConfiguresTheLine_data() {
        QTest::addColumn<int>("baudIndex");
        QTest::addColumn<int>("stopIndex");
        QTest::addColumn<int>("parityIndex");
        QTest::addColumn<int>("speed");
        QTest::addColumn<bool>("twoStopBits");
        QTest::addColumn<int>("parity");
        QTest::newRow("initial 115200 8N1")
            << 11 << 0 << 0 << 115200 << false << int(platform::serial::Parity::None);
        QTest::newRow("57600 Even 2")
            << 10 << 1 << 2 << 57600 << true << int(platform::serial::Parity::Even);
        QTest::newRow("9600 Odd 1")
            << 6 << 0 << 1 << 9600 << false << int(platform::serial::Parity::Odd);
        QTest::newRow("128000 Even 2, outside the classic speeds")
            << 12 << 1 << 2 << 128000 << true << int(platform::serial::Parity::Even);
    }
    void openConfiguresTheLine() {
        QFETCH(int, baudIndex);
        QFETCH(int, stopIndex);
        QFETCH(int, parityIndex);
        list(kIdBaudrate)->setCurrentIndex(baudIndex);
        list(kIdStopBit)->setCurrentIndex(stopIndex);
        list(kIdParity)->setCurrentIndex(parityIndex);
        click(kIdOpenPort);
        QCOMPARE(services->texts(), QStringList{"Open Successful"});
        QCOMPARE(services->messages[0].owner, dialog.get());
        QCOMPARE(services->messages[0].caption, QCoreApplication::applicationName());
        QCOMPARE(text(kIdRxCounter), QString("0"));

        const termios tio = line();
        QTEST((tio.c_cflag & CSTOPB) != 0, "twoStopBits");
        QVERIFY((tio.c_iflag & INPCK) == 0);  // received parity is not checked
        platform::serial::LineSettings settings;
        QVERIFY(terminal->globals().g_hComPort.with_port(
            [&](platform::serial::SerialPort& port) { return port.get_settings(settings); },
            false));
        QTEST(int(settings.baud), "speed");  // the pty's own speed, read back from the kernel
        QTEST(int(settings.parity), "parity");
        QCOMPARE(int(settings.byte_size), 8);
    }

    void closeCapturesAndASecondCloseDoesNothing() {
        folders->make_capture_folder();
        click(kIdOpenPort);
        click(kIdClosePort);  // a pty refuses DTR and RTS: nothing is said about that
        QTRY_COMPARE(services->texts(), QStringList({"Open Successful", "Write to file OK !"}));
        // The capture message comes from the receive thread, shown on the GUI thread.
        QCOMPARE(services->messages[1].owner, nullptr);
        QVERIFY(services->messages[1].on_gui_thread);
        QVERIFY(workers_ended());
        QCOMPARE(TestFolders::read_file(folders->capture_file()), Bytes{});
        QCOMPARE(text(kIdRxCounter), QString("0"));
        QVERIFY(text(kIdRxTime).isEmpty());  // nothing arrived: never written
        click(kIdClosePort);
        QTest::qWait(50);
        QCOMPARE(services->messages.size(), size_t(2));
    }

    void openFailureShowsCodeAndPortAndCloseDoesNothing() {
        auto holder = platform::serial::SerialPort::open(far->pty->slave_path());
        QVERIFY(holder);
        click(kIdOpenPort);
        click(kIdClosePort);
        QTest::qWait(50);
        QCOMPARE(services->texts(), QStringList{"Error Code = 5 , Port = COM1:, wPort = COM1:"});
        QCOMPARE(terminal->workers_running(), size_t(0));
    }

    void burstCountsAndTheCaptureHoldsWhatCameSinceTheClear() {
        folders->make_capture_folder();
        load(pattern_bytes(2000, 3));
        QCOMPARE(text(kIdFileSize), QString("7D0"));
        click(kIdOpenPort);
        const Bytes first = pattern_bytes(1000, 4);
        QVERIFY(far->send(first));
        QTRY_COMPARE(text(kIdRxCounter), QString("3E8"));
        QTRY_VERIFY(!text(kIdRxTime).isEmpty());
        bool numeric = false;
        text(kIdRxTime).toUInt(&numeric);
        QVERIFY(numeric);

        click(kIdClearRxCounter);
        QCOMPARE(text(kIdRxCounter), QString("0"));
        QVERIFY(far->send(pattern_bytes(50, 5)));
        QTRY_COMPARE(text(kIdRxCounter), QString("32"));
        click(kIdClosePort);
        QTRY_COMPARE(services->texts(), QStringList({"Open Successful", "Write to file OK !"}));
        // As many bytes as were counted since the clear, from the buffer's start.
        QCOMPARE(TestFolders::read_file(folders->capture_file()),
                 Bytes(first.begin(), first.begin() + 50));
    }

    void missingCaptureFolderGivesNoMessage() {
        click(kIdOpenPort);
        QVERIFY(far->send(pattern_bytes(10)));
        QTRY_COMPARE(text(kIdRxCounter), QString("A"));
        click(kIdClosePort);
        QVERIFY(workers_ended());
        QTest::qWait(20);
        QCOMPARE(services->texts(), QStringList{"Open Successful"});
        QVERIFY(!fs::exists(folders->capture_file()));
    }

    void sendDataWritesUtf16LowByteFirst() {
        click(kIdSendData);  // not open yet
        QCOMPARE(services->texts(), QStringList{"SendData Error Code = 6"});
        click(kIdOpenPort);
        auto* edit = qobject_cast<QPlainTextEdit*>(ctl(kIdTxData));
        QTest::keyClicks(edit, "AB");
        click(kIdSendData);
        QCOMPARE(far->receive(4), (Bytes{0x41, 0x00, 0x42, 0x00}));
        QCOMPARE(text(kIdTxCounter), QString("4"));
        // A line break goes out as CR LF.
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, "C");
        click(kIdSendData);
        QCOMPARE(far->receive(10), (Bytes{0x41, 0, 0x42, 0, 0x0D, 0, 0x0A, 0, 0x43, 0}));
        click(kIdClearTxData);
        QCOMPARE(text(kIdTxData), QString());
        click(kIdSendData);  // an empty edit writes nothing
        QVERIFY(far->drain(50).empty());
        QCOMPARE(text(kIdTxCounter), QString("E"));
        QCOMPARE(services->messages.size(), size_t(2));
    }

    void loadFileAndSendIt() {
        click(kIdLoadFile);  // cancelled: nothing changes
        QVERIFY(text(kIdFileSize).isEmpty());
        QCOMPARE(services->file_questions.size(), size_t(1));
        QCOMPARE(services->file_questions[0].owner, nullptr);
        const gui::FileRequest& r = services->file_questions[0].request;
        QCOMPARE(r.filters.size(), 1);
        QCOMPARE(r.filters[0].name, QString("All files (*.*)"));
        QCOMPARE(r.filters[0].pattern, QString("*.*"));
        QCOMPARE(r.initial_name, QString("*.*"));
        QVERIFY(r.default_extension.isEmpty() && r.file_must_exist && r.hide_read_only);

        load(pattern_bytes(4096));
        QCOMPARE(text(kIdFileSize), QString("1000"));
        const Bytes file = pattern_bytes(100, 8);
        load(file, "hundred.bin");
        QCOMPARE(text(kIdFileSize), QString("64"));
        services->file_answers.push_back(
            QString::fromStdString((folders->root() / "gone.bin").string()));
        click(kIdLoadFile);
        QCOMPARE(services->texts(), QStringList{QString::fromStdString(
                                        "Cannot open " + (folders->root() / "gone.bin").string() +
                                        ": No such file or directory.")});
        QCOMPARE(text(kIdFileSize), QString("64"));  // the loaded file stays

        click(kIdOpenPort);
        click(kIdSendFile);
        QCOMPARE(far->receive(file.size()), file);
        QTRY_VERIFY(!text(kIdTxTime).isEmpty());
        QTRY_COMPARE(text(kIdTxCounter), QString("64"));
        QCOMPARE(services->messages.size(), size_t(2));
    }

    // A screen reader names every field by its label (or its group), and Tab
    // leaves the text boxes instead of typing into them.
    void fieldsAreNamedAndTabMovesOn() {
        const std::pair<int, const char*> names[] = {
            {kIdRxData, "Receive"},     {kIdTxData, "Transmit"},      {kIdRxCounter, "Rx Counter"},
            {kIdFileSize, "File Size"}, {kIdTxCounter, "Tx Counter"}, {kIdRxTime, "Rx Time"},
            {kIdTxTime, "Tx Time"},     {kIdComPort, "COM Port"},     {kIdBaudrate, "Baudrate"},
            {kIdStopBit, "Stop bit"},   {kIdParity, "Parity value"},
        };
        for (const auto& [id, name] : names) QCOMPARE(ctl(id)->accessibleName(), QString(name));

        dialog->activateWindow();
        for (int id : {kIdRxData, kIdTxData}) {
            ctl(id)->setFocus();
            QTRY_VERIFY(ctl(id)->hasFocus());
            QTest::keyClick(ctl(id), Qt::Key_Tab);
            QVERIFY2(!ctl(id)->hasFocus(), qPrintable(QString::number(id)));
            QVERIFY(text(id).isEmpty());
        }
    }

    // What a screen reader and the eye get: every control named, inside the
    // dialog, and every text and choice whole in its control.
    void everyControlIsNamedPlacedAndReadable() {
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QStringList found = gui::testing::unnamed_controls(dialog.get()) +
                            gui::testing::controls_outside(dialog.get());
        for (auto* combo : dialog->findChildren<QComboBox*>())
            found << gui::testing::combo_fit_problems(combo);
        for (auto* label : dialog->findChildren<QLabel*>())
            if (QString p = gui::testing::text_fit_problem(label, label->text()); !p.isEmpty())
                found << p;
        for (auto* button : dialog->findChildren<QAbstractButton*>())
            if (QString p = gui::testing::text_fit_problem(button, button->text()); !p.isEmpty())
                found << p;
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }

    void exitEndsTheDialogAndStopsTheWorkers() {
        folders->make_capture_folder();
        click(kIdOpenPort);
        QVERIFY(far->send({0x55}));
        QTRY_COMPARE(text(kIdRxCounter), QString("1"));  // the receive thread runs
        click(kIdExit);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(terminal->globals().g_bStopRequest.load(), 1);
        terminal->shutdown();
        QCOMPARE(terminal->workers_running(), size_t(0));
        QVERIFY(!fs::exists(folders->capture_file()));
    }
};

QTEST_MAIN(FerrowDialogTest)
#include "ferrow_dialog_test.moc"
