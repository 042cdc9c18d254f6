// The Card, Test and Firmware pages, offscreen, with real clicks, against the
// simulated reader (with its loader) behind the simulated bridge.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

#include "card_page.h"
#include "firmware_page.h"
#include "form_controls.h"
#include "recording_services.h"
#include "sim/tmx_loader.h"
#include "test_page.h"
#include "tfrm_main.h"
#include "tmx_files/firmware_file.h"
#include "tmx_reader/tmx_reader_sim.h"
#include "uhf_test/support.h"

class TmxPagesTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void cardGridAddSaveLoadAndHelp();
    void cardReadWriteAndClearAll();
    void cardsTheReaderRefusesAreCountedAsFailures();
    void autoTestLogsCardsAndEndsOnPageChangeOrCancel();
    void readerAction();
    void firmwareUpgradeEnablesTheBitShiftBar();
    void firmwareOfAnotherModelIsRefusedBeforeAnythingIsSent();
    void failedUpgradeEndsOnItsOwnOutcome();
    void closeDuringAnUpgradeIsRefusedUntilTheReaderIsBack();
    void closeDuringAutoRunEndsTheLoopThenTheWindow();
    void closeDuringReadAllEndsItThenTheWindow();
    void autoTestLogKeepsOneLinePerCard();
    void failedSaveIsReported();
    void readAllIsCancelledOrRefusedOrStopsOnASilentReader();
    void aReaderLeftInItsLoaderIsUpgradedFromThere();
    void aFirmwareFileThatDoesNotLoadSaysWhyAndClearsTheOldOne();

  private:
    template <class T>
    T* w(const char* name) {
        return tmx_form_test::control<T>(*form_, name);
    }
    QScrollBar* bar(const char* name) { return w<QScrollBar>(name); }
    QLineEdit* panel(const char* bar_name) { return tmx_form_test::value_field(*form_, bar_name); }
    void click(const char* name) { tmx_form_test::click(*form_, name); }
    QString msg() const { return form_->pnMsg()->text(); }
    QString cell(int row, int column) {
        auto* grid = w<QTableView>("sgdCardData");
        return grid->model()->index(row, column).data().toString();
    }
    tmx_reader::TmxReaderDevice& reader() { return sim_->device(); }
    size_t frames_of(uint8_t ins) {
        size_t n = 0;
        for (auto& f : reader().frames()) n += f.size() >= 2 && f[1] == ins;
        return n;
    }
    QString file(const char* name) const {
        return QString::fromStdString(folders_->root()) + "/" + QString::fromLatin1(name);
    }
    // A firmware file for this reader's model, of firmware 0120.
    QString firmware_file(const char* name = "new.wfw") {
        const auto image = sim::tmx_loader::make_image("TMX-410B KEY UHF0120", 30000);
        const auto bytes = tmx::files::encode_firmware_file("TMX-410B KEY", "0120", image,
                                                            tmx::files::default_firmware_key());
        write_file(file(name), QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<int>(bytes.size())));
        return file(name);
    }
    void write_file(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    std::unique_ptr<uhf_test::Watchdog> watchdog_;
    std::unique_ptr<uhf_test::PrivateDeviceFolders> folders_;
    std::unique_ptr<sim::tmx_loader::FirmwareState> firmware_;
    std::unique_ptr<tmx_reader::TmxReaderSim> sim_;
    std::unique_ptr<gui::testing::InstalledRecordingServices> fake_;
    std::unique_ptr<TfrmMain> form_;
};

void TmxPagesTest::init() {
    watchdog_ = std::make_unique<uhf_test::Watchdog>(std::chrono::seconds(90));
    folders_ = std::make_unique<uhf_test::PrivateDeviceFolders>("tmx-pages");
    QVERIFY(folders_->ok());
    firmware_ = std::make_unique<sim::tmx_loader::FirmwareState>(0x0110);
    tmx_reader::SimOptions o;
    o.reader.firmware = 0x0110;
    sim_ = std::make_unique<tmx_reader::TmxReaderSim>(o);
    sim::tmx_loader::install(sim_->device(), *firmware_);
    std::string error;
    QVERIFY2(sim_->start(&error), error.c_str());
    fake_ = std::make_unique<gui::testing::InstalledRecordingServices>();
    fake_->time_scale = 0.05;
    form_ = std::make_unique<TfrmMain>();
    form_->show();
    QVERIFY(QTest::qWaitFor([&] { return !form_->busy() && !msg().isEmpty(); }, 10000));
    QCOMPARE(msg(), QStringLiteral("Command ok."));
}

void TmxPagesTest::cleanup() {
    form_.reset();
    sim_.reset();
    fake_.reset();
    firmware_.reset();
    folders_.reset();
    watchdog_.reset();
}

void TmxPagesTest::cardGridAddSaveLoadAndHelp() {
    form_->pcMain()->setCurrentWidget(form_->sheet("tsCard"));
    auto* grid = w<QTableView>("sgdCardData");
    QCOMPARE(grid->model()->rowCount(), 1);  // the empty row
    QCOMPARE(grid->model()->headerData(3, Qt::Horizontal).toString(),
             QStringLiteral("Description"));
    QCOMPARE(grid->columnWidth(1), 105);
    QVERIFY(!w<QPushButton>("btnCardUpdate")->isEnabled());

    click("btnCardFUN");
    auto* help = w<QPlainTextEdit>("moCardFUN");
    QVERIFY(help->isVisible());
    QVERIFY(help->toPlainText().contains("039 -> Keypad 8 Up5 \n"));
    // It opens at its top, code 001.
    QCOMPARE(help->verticalScrollBar()->value(), 0);
    QVERIFY(help->cursorForPosition(QPoint(2, 2)).block().text().startsWith("001 -> F1"));
    w<QLineEdit>("edCardUID")->setText("12");
    w<QLineEdit>("edCardFUN")->setText("13");
    click("btnCardAdd");
    w<QLineEdit>("edCardFUN")->setText("99");
    click("btnCardAdd");
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(cell(0, 0), QStringLiteral("001"));
    QCOMPARE(cell(0, 1), QStringLiteral("12000000"));
    QCOMPARE(cell(0, 3), QStringLiteral("Print Screen"));
    QCOMPARE(cell(1, 3), QString());
    // A code that does not fit its byte is refused; the grid stays as it was.
    w<QLineEdit>("edCardFUN")->setText("300");
    click("btnCardAdd");
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(fake_->messages.size(), size_t(1));
    QVERIFY(fake_->messages.back().text.startsWith("FUN"));
    fake_->messages.clear();

    // A click copies the row, names it in the caption and hides the help.
    const QRect r = grid->visualRect(grid->model()->index(1, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    QVERIFY(!help->isVisible());
    QCOMPARE(form_->windowTitle(), QStringLiteral("2"));
    QCOMPARE(w<QLineEdit>("edCardNo")->text(), QStringLiteral("002"));
    QVERIFY(w<QPushButton>("btnCardUpdate")->isEnabled());
    w<QLineEdit>("edCardFUN")->setText("7");
    click("btnCardUpdate");
    QCOMPARE(cell(1, 3), QStringLiteral("F7"));

    fake_->file_answers.push_back(file("cards"));
    click("btnSaveFile");
    QCOMPARE(fake_->file_questions.back().request.initial_name.section('/', -1),
             QStringLiteral("fun_card.txt"));
    QFile saved(file("cards.txt"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("001,12000000,013\r\n002,12000000,007\r\n"));

    write_file(file("card.txt"), "12,00AB,7\r\nbad line\r\n");
    fake_->file_answers.push_back(file("card.txt"));
    click("btnReadFile");
    QCOMPARE(fake_->file_questions.back().request.initial_name.section('/', -1),
             QStringLiteral("card.txt"));
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(cell(0, 3), QStringLiteral("F7"));
    QCOMPARE(cell(1, 0), QStringLiteral("bad"));
    QCOMPARE(cell(1, 3), QString());

    // A cancelled load leaves the grid reset.
    click("btnReadFile");
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(cell(0, 0), QString());

    // A FIFO chosen by mistake is passed over like a missing file, at once.
    QVERIFY(::mkfifo(QFile::encodeName(file("pipe.txt")).constData(), 0600) == 0);
    fake_->file_answers.push_back(file("pipe.txt"));
    click("btnReadFile");
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(cell(0, 0), QString());

    // A card number beyond two bytes would be written as another card: the
    // file is refused by its row, and nothing of it is shown.
    fake_->messages.clear();
    for (const char* row : {"-65535,BBBBBBBB,002", "65537,BBBBBBBB,002"}) {
        write_file(file("wide.txt"), QByteArray(row) + "\r\n1,CCCCCCCC,003\r\n");
        fake_->file_answers.push_back(file("wide.txt"));
        click("btnReadFile");
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(cell(0, 0), QString());
        QCOMPARE(msg(), QStringLiteral("Command error!"));
        QVERIFY2(fake_->messages.back().text.contains(QStringLiteral("row 1 (%1)").arg(row)),
                 qPrintable(fake_->messages.back().text));
    }
    QCOMPARE(fake_->messages.size(), size_t(2));
}

void TmxPagesTest::cardReadWriteAndClearAll() {
    form_->pcMain()->setCurrentWidget(form_->sheet("tsCard"));
    write_file(file("in.txt"), "300,DEADBEEF,72\r\n12,00AB,7\r\n");
    fake_->file_answers.push_back(file("in.txt"));
    click("btnReadFile");
    click("btnWriteAllCard");
    QCOMPARE(msg(), QStringLiteral("Command ok."));
    QCOMPARE(frames_of(0x93), size_t(1));
    QCOMPARE(frames_of(0x94), size_t(1));  // the row with two hex pairs is skipped

    w<QLineEdit>("edtStartCardNo")->setText("299");
    w<QLineEdit>("edtEndCardNo")->setText("300");
    form_->pnMsg()->clear();
    click("btnReadAllCard");
    QCOMPARE(msg(), QStringLiteral("Command ok."));
    QCOMPARE(w<QTableView>("sgdCardData")->model()->rowCount(), 2);
    QCOMPARE(cell(1, 0), QStringLiteral("300"));
    QCOMPARE(cell(1, 1), QStringLiteral("DEADBEEF"));
    QCOMPARE(cell(1, 3), QStringLiteral("Keyboard Volume Dn"));

    w<QLineEdit>("edtStartCardNo")->setText("abc");
    w<QLineEdit>("edtEndCardNo")->setText("1");
    click("btnReadAllCard");
    QCOMPARE(w<QLineEdit>("edtStartCardNo")->text(), QStringLiteral("1"));

    click("btnClearAllCard");
    QCOMPARE(msg(), QStringLiteral("Command ok."));
    QCOMPARE(w<QTableView>("sgdCardData")->model()->rowCount(), 1);
    reader().set_fault(tmx_reader::Fault::StaFailed);
    click("btnClearAllCard");
    QCOMPARE(msg(), QStringLiteral("Command error!"));
}

// A reader that answers every card with an error took none of them: the run
// ends on "Command error!" and says how many cards were left.
void TmxPagesTest::cardsTheReaderRefusesAreCountedAsFailures() {
    form_->pcMain()->setCurrentWidget(form_->sheet("tsCard"));
    write_file(file("in.txt"), "1,DEADBEEF,72\r\n2,CAFEF00D,7\r\n3,00AB,7\r\n");
    fake_->file_answers.push_back(file("in.txt"));
    click("btnReadFile");
    reader().set_fault(tmx_reader::Fault::StaFailed);
    click("btnWriteAllCard");
    QCOMPARE(msg(), QStringLiteral("Command error!"));
    QCOMPARE(fake_->messages.size(), size_t(1));
    const QString written = fake_->messages.back().text;
    QVERIFY2(written.contains("did not clear its cards"), qPrintable(written));
    QVERIFY2(written.contains("2 of 2 cards were not written"), qPrintable(written));

    w<QLineEdit>("edtStartCardNo")->setText("4");
    w<QLineEdit>("edtEndCardNo")->setText("6");
    click("btnReadAllCard");
    QCOMPARE(msg(), QStringLiteral("Command error!"));
    QVERIFY2(fake_->messages.back().text.contains("3 of 3 cards were not read"),
             qPrintable(fake_->messages.back().text));

    // The range takes every card number up to 65535 as typed; this reader
    // holds fewer cards and refuses the last one.
    reader().set_fault(tmx_reader::Fault::None);
    for (const char* field : {"edtStartCardNo", "edtEndCardNo"}) {
        w<QLineEdit>(field)->clear();
        QTest::keyClicks(w<QLineEdit>(field), "65535");
        QCOMPARE(w<QLineEdit>(field)->text(), QStringLiteral("65535"));
    }
    form_->pnMsg()->clear();
    click("btnReadAllCard");
    QCOMPARE(msg(), QStringLiteral("Command error!"));
    QVERIFY2(fake_->messages.back().text.contains("1 of 1 card was not read"),
             qPrintable(fake_->messages.back().text));
    const auto frames = reader().frames();
    QCOMPARE(frames.back(), (tmx::Bytes{0x02, 0x94, 0xFF, 0xFF}));
}

void TmxPagesTest::autoTestLogsCardsAndEndsOnPageChangeOrCancel() {
    form_->pcMain()->setCurrentWidget(form_->sheet("tsTest"));
    auto* log = w<QPlainTextEdit>("moAutoLog");
    auto* run = w<QPushButton>("btnAutoRun");
    bool disabled_while_running = false;
    QTimer watcher;
    watcher.setInterval(5);
    connect(&watcher, &QTimer::timeout, this, [&] {
        if (run->text() == "Cancel" && !form_->btnConnect()->isEnabled())
            disabled_while_running = true;
        if (log->blockCount() >= 2 && !log->toPlainText().isEmpty() &&
            log->toPlainText().count('\n') >= 1)
            form_->pcMain()->setCurrentWidget(form_->sheet("tsSetting"));
    });
    watcher.start();
    click("btnAutoRun");  // returns once the loop ended
    watcher.stop();
    QVERIFY(disabled_while_running);
    const QStringList lines = log->toPlainText().split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].endsWith("   UID=00000080315C19A204"));
    QCOMPARE(run->text(), QStringLiteral("Auto Run"));
    QVERIFY(form_->btnConnect()->isEnabled());
    QVERIFY(w<QPushButton>("btnAutoFactory")->isEnabled());
    QCOMPARE(msg(), QStringLiteral("Command ok."));
    const size_t polls = frames_of(0x01);

    // Cancel: the second press ends it.
    form_->pcMain()->setCurrentWidget(form_->sheet("tsTest"));
    reader().set_fault(tmx_reader::Fault::StaFailed);  // no card: silent polls
    QTimer::singleShot(100, this, [&] { click("btnAutoRun"); });
    click("btnAutoRun");
    QVERIFY(frames_of(0x01) > polls);
    QCOMPARE(run->text(), QStringLiteral("Auto Run"));
    QVERIFY(log->toPlainText().isEmpty());

    log->setPlainText("x");
    QTest::mouseDClick(w<QPlainTextEdit>("moKey")->viewport(), Qt::LeftButton);
    QVERIFY(log->toPlainText().isEmpty());
}

void TmxPagesTest::readerAction() {
    form_->pcMain()->setCurrentWidget(form_->sheet("tsTest"));
    w<QLineEdit>("edActionTime")->setText("255");
    click("btnAction");
    QCOMPARE(msg(), QStringLiteral("Command ok."));
    uint8_t time = 0;
    QCOMPARE(reader().last_action(&time), uint8_t(0x0F));
    QCOMPARE(time, uint8_t(0xFF));

    // A time beyond the one byte the frame carries is refused by its name,
    // unsent, never cut to its low bits.
    const size_t before = frames_of(0x91);
    for (const char* typed : {"256", "-1", "99999999999"}) {
        w<QLineEdit>("edActionTime")->setText(typed);
        click("btnAction");
        QCOMPARE(msg(), QStringLiteral("Command error!"));
        QVERIFY(fake_->messages.back().text.startsWith("Time"));
    }
    QCOMPARE(frames_of(0x91), before);
    QCOMPARE(fake_->messages.size(), size_t(3));
    w<QLineEdit>("edActionTime")->setText("abc");  // no number: 50
    click("btnAction");
    reader().last_action(&time);
    QCOMPARE(time, uint8_t(50));
}

void TmxPagesTest::firmwareUpgradeEnablesTheBitShiftBar() {
    QVERIFY(!bar("sbUIDShiftBit")->isEnabled());
    form_->pcMain()->setCurrentWidget(form_->sheet("tsFirmware"));
    fake_->file_answers.push_back(firmware_file());
    click("btnFile");
    QCOMPARE(msg(), QStringLiteral("Firmware load ok."));
    QCOMPARE(w<QLineEdit>("edCodeType")->text(), QStringLiteral("TMX-410B KEY"));
    QCOMPARE(w<QLineEdit>("edCodeVersion")->text(), QStringLiteral("0120"));
    QVERIFY(form_->isEnabled());

    QStringList texts;
    bool disabled = false;
    QTimer watcher;
    watcher.setInterval(2);
    connect(&watcher, &QTimer::timeout, this, [&] {
        if (!form_->isEnabled()) disabled = true;
        if (texts.isEmpty() || texts.back() != msg()) texts << msg();
    });
    watcher.start();
    fake_->beeps.clear();
    click("btnUpgrade");
    watcher.stop();
    QVERIFY(disabled);
    QVERIFY(texts.contains("Firmware upgrade......."));
    QVERIFY(texts.contains("Firmware upgrade ok."));
    QCOMPARE(w<QProgressBar>("pbProc")->value(), 100);
    QVERIFY(!fake_->beeps.empty());
    // The show handler connected again: the new firmware enables the bar.
    // The upgrade's outcome stays the last text and tone.
    QCOMPARE(msg(), QStringLiteral("Firmware upgrade ok."));
    QCOMPARE(fake_->beeps.back().frequency_hz, 2730);
    QVERIFY(form_->pnStatus()->text().contains("UHF0120"));
    QVERIFY(bar("sbUIDShiftBit")->isEnabled());
    QVERIFY(form_->isEnabled());
}

void TmxPagesTest::firmwareOfAnotherModelIsRefusedBeforeAnythingIsSent() {
    const auto image = sim::tmx_loader::make_image("TMX-500B KEY UHF0120", 100);
    const auto bytes = tmx::files::encode_firmware_file("TMX-500B KEY", "0120", image,
                                                        tmx::files::default_firmware_key());
    write_file(file("other.wfw"), QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<int>(bytes.size())));
    form_->pcMain()->setCurrentWidget(form_->sheet("tsFirmware"));
    w<QLineEdit>("edFile")->setText(file("other.wfw"));
    const size_t before = reader().frames().size();
    fake_->beeps.clear();
    click("btnUpgrade");
    QCOMPARE(msg(), QStringLiteral("Firmware type error!"));
    QCOMPARE(fake_->beeps.size(), size_t(1));
    QCOMPARE(fake_->beeps[0].frequency_hz, 300);
    QCOMPARE(reader().frames().size(), before);
    QVERIFY(form_->isEnabled());

    w<QLineEdit>("edFile")->clear();
    click("btnUpgrade");
    QCOMPARE(msg(), QStringLiteral("Select firmware file."));
}

void TmxPagesTest::failedUpgradeEndsOnItsOwnOutcome() {
    sim::tmx_loader::Faults faults;
    faults.fail_block = 1;
    faults.fail_block_times = 1 << 20;  // every attempt fails
    firmware_->set_faults(faults);
    form_->pcMain()->setCurrentWidget(form_->sheet("tsFirmware"));
    w<QLineEdit>("edFile")->setText(firmware_file());
    fake_->beeps.clear();
    click("btnUpgrade");
    // The reconnect afterwards says nothing over the upgrade's failure.
    QCOMPARE(msg(), QStringLiteral("Firmware upgrade error!"));
    QCOMPARE(fake_->beeps.back().frequency_hz, 300);
    QVERIFY(form_->pnStatus()->text().contains("UHF0110"));
    QVERIFY(form_->isEnabled());
}

void TmxPagesTest::closeDuringAnUpgradeIsRefusedUntilTheReaderIsBack() {
    form_->pcMain()->setCurrentWidget(form_->sheet("tsFirmware"));
    w<QLineEdit>("edFile")->setText(firmware_file());
    int refused = 0;
    QString note;
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, this, [&] {
        if (w<QProgressBar>("pbProc")->value() < 30) return;  // the reader is in its loader
        if (!form_->close()) ++refused;
        if (note.isEmpty() && form_->pnStatus()->text().contains("a firmware upgrade is running"))
            note = form_->pnStatus()->text();
    });
    closer.start();
    click("btnUpgrade");
    closer.stop();
    QVERIFY(refused > 0);
    QVERIFY(!note.isEmpty());
    QVERIFY(form_->isVisible());
    // Every pause ran to its end: the download went through.
    QCOMPARE(msg(), QStringLiteral("Firmware upgrade ok."));
    QCOMPARE(firmware_->firmware(), uint16_t(0x0120));
    QVERIFY(form_->pnStatus()->text().contains("UHF0120"));
    QVERIFY(form_->close());
}

void TmxPagesTest::closeDuringAutoRunEndsTheLoopThenTheWindow() {
    form_->pcMain()->setCurrentWidget(form_->sheet("tsTest"));
    bool refused_while_running = false;
    QTimer::singleShot(150, this, [&] { refused_while_running = !form_->close(); });
    click("btnAutoRun");  // returns once the loop ended
    QVERIFY(refused_while_running);
    // The window closes once the loop is over, and nothing polls after it.
    QTRY_VERIFY(!form_->isVisible());
    const size_t polls = frames_of(0x01);
    QTest::qWait(300);
    QCOMPARE(frames_of(0x01), polls);
}

void TmxPagesTest::closeDuringReadAllEndsItThenTheWindow() {
    form_->pcMain()->setCurrentWidget(form_->sheet("tsCard"));
    w<QLineEdit>("edtEndCardNo")->setText("9999");
    bool refused_while_running = false;
    QTimer::singleShot(200, this, [&] { refused_while_running = !form_->close(); });
    click("btnReadAllCard");
    QVERIFY(refused_while_running);
    QTRY_VERIFY(!form_->isVisible());
    const size_t reads = frames_of(0x94);
    QVERIFY(reads < 9999);
    QTest::qWait(300);
    QCOMPARE(frames_of(0x94), reads);
}

void TmxPagesTest::autoTestLogKeepsOneLinePerCard() {
    form_->pcMain()->setCurrentWidget(form_->sheet("tsTest"));
    auto* log = w<QPlainTextEdit>("moAutoLog");
    QTimer watcher;
    watcher.setInterval(5);
    connect(&watcher, &QTimer::timeout, this, [&] {
        if (log->verticalScrollBar()->isVisible() && log->blockCount() >= 14)
            click("btnAutoRun");  // Cancel
    });
    watcher.start();
    click("btnAutoRun");
    watcher.stop();
    QVERIFY(log->verticalScrollBar()->isVisible());
    // Each card is one line as shown: the date never stands apart from its UID.
    const QFontMetrics metrics(log->font());
    for (QTextBlock b = log->document()->begin(); b.isValid(); b = b.next()) {
        if (b.text().isEmpty()) continue;
        QCOMPARE(b.layout()->lineCount(), 1);
        QVERIFY2(metrics.horizontalAdvance(b.text()) <= log->viewport()->width(),
                 qPrintable(b.text()));
    }
}

void TmxPagesTest::failedSaveIsReported() {
    form_->pcMain()->setCurrentWidget(form_->sheet("tsCard"));
    w<QLineEdit>("edCardUID")->setText("1A2B3C4D");
    w<QLineEdit>("edCardFUN")->setText("1");
    click("btnCardAdd");
    // A folder that does not exist stands for any write that fails.
    fake_->file_answers.push_back(file("missing/cards.txt"));
    fake_->beeps.clear();
    click("btnSaveFile");
    QCOMPARE(msg(), QStringLiteral("Command error!"));
    QCOMPARE(fake_->beeps.back().frequency_hz, 500);
    QCOMPARE(fake_->messages.size(), size_t(1));
    QVERIFY(fake_->messages[0].text.contains("missing/cards.txt"));
    QVERIFY(!QFile::exists(file("missing/cards.txt")));

    // A folder of the chosen name is refused as it stands, never put aside.
    QVERIFY(QDir().mkpath(file("folder.txt")));
    fake_->file_answers.push_back(file("folder.txt"));
    click("btnSaveFile");
    QCOMPARE(msg(), QStringLiteral("Command error!"));
    QCOMPARE(fake_->messages.size(), size_t(2));
    QVERIFY2(fake_->messages[1].text.contains("Not a regular file"),
             qPrintable(fake_->messages[1].text));
    QVERIFY(QFileInfo(file("folder.txt")).isDir());

    fake_->file_answers.push_back(file("cards.txt"));
    click("btnSaveFile");
    QVERIFY(QFile::exists(file("cards.txt")));
    QCOMPARE(fake_->messages.size(), size_t(2));
}

void TmxPagesTest::readAllIsCancelledOrRefusedOrStopsOnASilentReader() {
    form_->pcMain()->setCurrentWidget(form_->sheet("tsCard"));
    auto* read_all = w<QPushButton>("btnReadAllCard");
    // Cancel between cards: the button reads "Cancel" during the run.
    w<QLineEdit>("edtStartCardNo")->setText("1");
    w<QLineEdit>("edtEndCardNo")->setText("9999");
    QString caption_while_running;
    QTimer::singleShot(200, this, [&] {
        caption_while_running = read_all->text();
        click("btnReadAllCard");
    });
    click("btnReadAllCard");
    QCOMPARE(caption_while_running, QStringLiteral("Cancel"));
    QCOMPARE(read_all->text(), QStringLiteral("Read All Function Card"));
    QVERIFY(frames_of(0x94) > 0);
    QVERIFY(frames_of(0x94) < 9999);
    QCOMPARE(msg(), QStringLiteral("Command ok."));
    QVERIFY(fake_->messages.empty());

    // A number outside 0..65535 is refused with the field's name; nothing is sent.
    const size_t before = frames_of(0x94);
    w<QLineEdit>("edtStartCardNo")->setText("-5");
    click("btnReadAllCard");
    QCOMPARE(msg(), QStringLiteral("Command error!"));
    QCOMPARE(fake_->messages.size(), size_t(1));
    QVERIFY(fake_->messages.back().text.contains("Start No"));
    QCOMPARE(frames_of(0x94), before);

    // A reader that stops answering ends the run after three cards.
    reader().set_fault(tmx_reader::Fault::Silence);
    w<QLineEdit>("edtStartCardNo")->setText("1");
    click("btnReadAllCard");
    QCOMPARE(msg(), QStringLiteral("Command error!"));
    QCOMPARE(fake_->messages.size(), size_t(2));
    QVERIFY(fake_->messages.back().text.contains("three cards in a row"));
    QCOMPARE(frames_of(0x94), before + 3 * 3);  // three tries a card
}

void TmxPagesTest::aReaderLeftInItsLoaderIsUpgradedFromThere() {
    // 02 F9 from the Command page, and nothing more: the reader waits in its loader.
    form_->pcMain()->setCurrentWidget(form_->sheet("tsCommand"));
    w<QLineEdit>("edRequestCMD")->setText("F9");
    w<QLineEdit>("edRequestDATA")->clear();
    QTest::keyClick(w<QLineEdit>("edRequestDATA"), Qt::Key_Backspace);
    click("btnRequestSend");
    QCOMPARE(firmware_->stats().sessions, uint64_t(1));
    click("btnConnect");
    QCOMPARE(msg(), QStringLiteral("Command error!"));
    QCOMPARE(form_->pnStatus()->text(), QString::fromLatin1(kMsgInLoader));

    form_->pcMain()->setCurrentWidget(form_->sheet("tsFirmware"));
    fake_->file_answers.push_back(firmware_file());
    click("btnFile");
    QCOMPARE(msg(), QStringLiteral("Firmware load ok."));
    // Nothing here sent it there: the operator says whether the file fits.
    fake_->answers.push_back(gui::MessageAnswer::No);
    click("btnUpgrade");
    QCOMPARE(msg(), QStringLiteral("Firmware type error!"));
    QCOMPARE(fake_->messages.back().buttons, gui::MessageButtons::YesNo);
    QVERIFY(fake_->messages.back().text.contains("TMX-410B KEY"));
    QCOMPARE(firmware_->stats().downloads_begun, uint64_t(0));
    QVERIFY(form_->isEnabled());
    fake_->answers.push_back(gui::MessageAnswer::Yes);
    click("btnUpgrade");
    QCOMPARE(msg(), QStringLiteral("Firmware upgrade ok."));
    QCOMPARE(firmware_->firmware(), uint16_t(0x0120));
    QVERIFY(form_->pnStatus()->text().contains("UHF0120"));
    QVERIFY(form_->isEnabled());
}

void TmxPagesTest::aFirmwareFileThatDoesNotLoadSaysWhyAndClearsTheOldOne() {
    form_->pcMain()->setCurrentWidget(form_->sheet("tsFirmware"));
    fake_->file_answers.push_back(firmware_file());
    click("btnFile");
    QCOMPARE(w<QLineEdit>("edCodeType")->text(), QStringLiteral("TMX-410B KEY"));
    const size_t boxes = fake_->messages.size();
    fake_->file_answers.push_back(QString::fromStdString(folders_->root()));
    click("btnFile");
    QCOMPARE(msg(), QStringLiteral("Firmware load error!"));
    QCOMPARE(fake_->messages.size(), boxes + 1);
    QVERIFY2(fake_->messages.back().text.contains("Is a directory"),
             qPrintable(fake_->messages.back().text));
    QVERIFY(w<QLineEdit>("edCodeType")->text().isEmpty());
    QVERIFY(w<QLineEdit>("edCodeVersion")->text().isEmpty());
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // A test closes the window; the run goes on.
    QApplication::setQuitOnLastWindowClosed(false);
    TmxPagesTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "pages_test.moc"
