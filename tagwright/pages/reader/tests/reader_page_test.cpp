// The reader page through real clicks and keys against the simulated reader.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include "gui/status_fields.h"
#include "page_check.h"
#include "tagwright/protocol/tid_decode.h"
#include "tagwright/session/reply_display.h"

#include "gui/dialog_units.h"
#include "key_filter.h"
#include "reader_control_ids.h"
#include "reader_page_env.h"
#include "rfid_lno_dlg.h"
#include "tagwright/session/link_busy.h"

using namespace tagwright::reader;
using gui::MessageIcon;
using reader_test::PageEnv;

namespace {

// Built-in field of the simulator: the first tag answers single-tag commands.
const QString kEpc1 = QStringLiteral("3000E20000172211006612345601");

std::vector<std::string> tail(const std::vector<std::string>& v, size_t from) {
    return {v.begin() + std::min(from, v.size()), v.end()};
}

bool wait_for(const std::function<bool()>& condition, int ms = 10000) {
    return QTest::qWaitFor(condition, ms);
}

}  // namespace

class ReaderPageTest : public QObject {
    Q_OBJECT

  private slots:
    void template_controls_names_and_defaults();
    void page_fits_the_main_window_unclipped();
    void key_filter_codes();
    void key_filter_typing();
    void basic_commands_once();
    void a_cut_inventory_is_logged();
    void a_command_by_keyboard_keeps_its_focus();
    void repeat_loop_enabling_and_stop();
    void repeat_interval_bounds();
    void silent_reader_during_a_loop();
    void write_failure_reads_nothing();
    void reader_unplugged_during_a_loop();
    void waits_while_another_exchange_pauses();
    void memory_commands_on_the_wire();
    void refusals_send_nothing();
    void pasted_text_is_refused();
    void pre_process_boxes();
    void write_length_hint_and_overlong_data();
    void lock_and_kill_replies();
    void bank_defaults();
    void log_file_lines();
    void line_number_options();
    void status_texts_labels_and_choices_fit();
};

void ReaderPageTest::template_controls_names_and_defaults() {
    PageEnv env;
    struct Expect {
        int id;
        const char* text;
        const char* name;
    };
    const Expect expected[] = {
        {kIdReaderInfoGroup, "Reader Information", nullptr},
        {kIdBasicGroup, "Basic Command", nullptr},
        {kIdSelectGroup, "Select Command", nullptr},
        {kIdParameterGroup, "Parameter Settings", nullptr},
        {kIdReadWriteGroup, "Reader / Write Command", nullptr},
        {kIdLockGroup, "Lock Command", nullptr},
        {kIdKillGroup, "Kill Command", nullptr},
        {kIdMessageGroup, "Communication Message", nullptr},
        {kIdComPortText, "", "COM Port Info."},
        {kIdFirmwareVersion, "", "Firmware Version"},
        {kIdReaderId, "", "Reader ID"},
        {kIdInterval, "100", "Repeat Time Interval"},
        {kIdEpc, "&EPC", "EPC"},
        {kIdTid, "&TID", "TID"},
        {kIdMulti, "&Multi", "Multi"},
        {kIdEpcResult, "", "EPC result"},
        {kIdTidResult, "", "TID result"},
        {kIdBitAddress, "0", "Bit Address"},
        {kIdBitLength, "1", "Bit Length"},
        {kIdBitData, "", "Bit Data"},
        {kIdSelect, "&Select", "Select"},
        {kIdSelectPreProcess, "Set  to pre-process command", nullptr},
        {kIdBank, "EPC", "MemBank"},
        {kIdSelectBank, "EPC", "MemBank"},
        {kIdAddress, "2", "Address"},
        {kIdLength, "6", "Length"},
        {kIdRead, "&Read", "Read"},
        {kIdWrite, "&Write", "Write"},
        {kIdReadData, "", "Read data"},
        {kIdWriteData, "", "Write data"},
        {kIdAccessPassword, "00000000", "Access Password"},
        {kIdPasswordPreProcess, "Set to pre-process command", "Set to pre-process command"},
        {kIdReadWriteStatus, "", "Read/Write status"},
        {kIdLockMask, "000", "Mask Field"},
        {kIdLockAction, "000", "Action Field"},
        {kIdLock, "&Lock", "Lock"},
        {kIdLockStatus, "", "Lock status"},
        {kIdKillPassword, "00000000", "Kill Password"},
        {kIdRecommissionBits, "0", "Recommission Bits"},
        {kIdKill, "&Kill", "Kill"},
        {kIdKillStatus, "", "Kill status"},
        {kIdMessageList, "", "Communication Message"},
        {kIdLogFile, "&Log File", "Log File"},
        {kIdLineNumberOptions, "Line Number Options...", "Line Number Options..."},
    };
    for (const Expect& e : expected) {
        QWidget* w = env.w(e.id);
        QVERIFY2(w, qPrintable(QString::number(e.id)));
        QCOMPARE(env.text(e.id), QString::fromUtf8(e.text));
        if (e.name) QCOMPARE(w->accessibleName(), QString::fromUtf8(e.name));
    }
    // Every control a screen reader can reach has a name.
    for (QWidget* w : env.page->findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(w) && gui::control_id(w) != kIdKillStatus) continue;
        if (qobject_cast<QGroupBox*>(w) || gui::control_id(w) == 0) continue;
        QVERIFY2(!w->accessibleName().isEmpty() || !gui::control_text(w).isEmpty(),
                 qPrintable(QString::number(gui::control_id(w))));
    }
    QCOMPARE(env.w(kIdEpcRepeat)->accessibleName(), QStringLiteral("Repeat EPC"));

    const std::pair<int, int> limits[] = {
        {kIdAddress, 4},    {kIdLength, 2},       {kIdAccessPassword, 8},
        {kIdBitAddress, 4}, {kIdBitLength, 2},    {kIdLockMask, 3},
        {kIdLockAction, 3}, {kIdKillPassword, 8}, {kIdRecommissionBits, 1}};
    for (auto [id, limit] : limits) QCOMPARE(env.edit(id)->maxLength(), limit);
    QCOMPARE(env.edit(kIdBitData)->maxLength(), 32767);
    QVERIFY(env.edit(kIdFirmwareVersion)->isReadOnly());
    QVERIFY(env.edit(kIdReadWriteStatus)->isReadOnly());

    QStringList banks;
    for (int i = 0; i < env.combo(kIdBank)->count(); ++i) banks << env.combo(kIdBank)->itemText(i);
    QCOMPARE(banks, (QStringList{"Reserved", "EPC", "TID", "USER"}));
    QCOMPARE(env.combo(kIdSelectBank)->count(), 4);

    QCOMPARE(env.w(kIdLogFile)->toolTip(),
             QStringLiteral("Writes communication data to Tagwright.log"));
    QCOMPARE(env.w(kIdAddress)->toolTip(), QStringLiteral("Please enter the Hex type.(0 ~ 3FFF)"));
    QCOMPARE(
        env.w(kIdLength)->toolTip(),
        QStringLiteral(
            "Please enter the Hex type.(1 ~ 20)\r\nRead Length: 1 ~ 20\r\nWrite Length: 1 ~ 10"));

    const QColor red(255, 0, 0);
    QCOMPARE(env.w(kIdReadWriteStatus)->palette().color(QPalette::Text), red);
    QCOMPARE(env.w(kIdLockStatus)->palette().color(QPalette::Text), red);
    QCOMPARE(env.w(kIdKillStatus)->palette().color(QPalette::WindowText), red);
    QCOMPARE(env.page->log_list()->m_nContextMenu(), 143);
    {
        m_bGetOverResultWait = 0;
        CRFIDReaderDlg second;  // its link object resets the flag, the page sets it
        QCOMPARE(m_bGetOverResultWait, 1);
    }
    QCOMPARE(env.page->m_nTxColour, 16);
    QCOMPARE(env.page->m_nRxColour, 17);
    QCOMPARE(env.page->m_nBkColour, 1);
}

void ReaderPageTest::page_fits_the_main_window_unclipped() {
    PageEnv env;
    // The main window is 575 x 362 units of the same font, its tabs below.
    const gui::DialogUnits du(env.page->font());
    const QSize page = env.page->minimumSize();
    QVERIFY(page.width() <= du.x(575 - 8));
    QVERIFY(page.height() <= du.y(362 - 24));
    for (QWidget* w : env.page->findChildren<QWidget*>()) {
        if (w->parentWidget() != env.page.get()) continue;
        const QRect r = w->geometry();
        QVERIFY2(QRect(QPoint(0, 0), page).contains(r), qPrintable(w->objectName()));
    }
    // Texts are checked against their controls in status_texts_labels_and_choices_fit.
}

void ReaderPageTest::key_filter_codes() {
    struct Row {
        int vk;
        bool passes;
    };
    const Row rows[] = {
        {0x08, true},  {0x09, true},  {0x10, true},  {0x20, true},  {0x0D, false}, {0x11, false},
        {0x1B, false}, {0x25, false}, {0x2E, false}, {0x2F, false}, {0x30, true},  {0x39, true},
        {0x3A, true},  {0x40, true},  {0x41, true},  {0x46, true},  {0x47, false}, {0x5A, false},
        {0x5F, false}, {0x60, true},  {0x69, true},  {0x6A, false}, {0xDF, false},
    };
    for (const Row& r : rows)
        QVERIFY2(key_down_passes(r.vk) == r.passes, qPrintable(QString::number(r.vk, 16)));
    // Qt keys onto those codes: keypad digits, punctuation far above the letters.
    QCOMPARE(virtual_key_code(Qt::Key_5, Qt::KeypadModifier), 0x65);
    QCOMPARE(virtual_key_code(Qt::Key_5, Qt::NoModifier), 0x35);
    QCOMPARE(virtual_key_code(Qt::Key_Delete, Qt::NoModifier), 0x2E);
    QVERIFY(!key_down_passes(virtual_key_code(Qt::Key_Colon, Qt::NoModifier)));
    QVERIFY(!key_down_passes(virtual_key_code(Qt::Key_Minus, Qt::NoModifier)));
}

void ReaderPageTest::key_filter_typing() {
    PageEnv env;
    QLineEdit* data = env.edit(kIdWriteData);
    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* text;  // what the key types
    };
    struct Row {
        const char* name;
        std::vector<Press> presses;
        const char* expected;
    };
    const Row rows[] = {
        {"a-f upper-cased",
         {{Qt::Key_A, {}, "a"}, {Qt::Key_F, {}, "f"}, {Qt::Key_B, {}, "b"}},
         "AFB"},
        {"G-Z swallowed",
         {{Qt::Key_G, {}, "g"}, {Qt::Key_G, Qt::ShiftModifier, "G"}, {Qt::Key_Z, {}, "z"}},
         ""},
        {"digits and keypad digits",
         {{Qt::Key_1, {}, "1"},
          {Qt::Key_9, Qt::KeypadModifier, "9"},
          {Qt::Key_0, Qt::KeypadModifier, "0"}},
         "190"},
        {"shifted hex letter", {{Qt::Key_C, Qt::ShiftModifier, "C"}}, "C"},
        {"space passes",
         {{Qt::Key_1, {}, "1"}, {Qt::Key_Space, {}, " "}, {Qt::Key_2, {}, "2"}},
         "1 2"},
        {"backspace passes",
         {{Qt::Key_1, {}, "1"}, {Qt::Key_2, {}, "2"}, {Qt::Key_Backspace, {}, ""}},
         "1"},
        {"arrows, Home, End and Delete edit",
         {{Qt::Key_1, {}, "1"},
          {Qt::Key_2, {}, "2"},
          {Qt::Key_Left, {}, ""},
          {Qt::Key_Home, {}, ""},
          {Qt::Key_Delete, {}, ""},
          {Qt::Key_End, {}, ""},
          {Qt::Key_3, {}, "3"}},
         "23"},
        {"shift+arrow selects, typing replaces",
         {{Qt::Key_1, {}, "1"},
          {Qt::Key_2, {}, "2"},
          {Qt::Key_Left, Qt::ShiftModifier, ""},
          {Qt::Key_A, {}, "a"}},
         "1A"},
        {"punctuation and keypad signs swallowed",
         {{Qt::Key_Minus, {}, "-"},
          {Qt::Key_Plus, Qt::KeypadModifier, "+"},
          {Qt::Key_Colon, Qt::ShiftModifier, ":"}},
         ""},
    };
    for (const Row& row : rows) {
        data->clear();
        data->setFocus();
        for (const Press& p : row.presses) QTest::keyClick(data, p.key, p.mods);
        QVERIFY2(data->text() == QString::fromLatin1(row.expected),
                 qPrintable(QStringLiteral("%1: '%2'").arg(row.name, data->text())));
    }
    // Enter and Escape reach nothing; Tab still moves on.
    env.page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(env.page.get()));
    data->setFocus();
    QTest::keyClick(data, Qt::Key_Tab);
    QVERIFY(env.page->focusWidget() != data);
    // Every field of the page is filtered, the memory fields and the interval too.
    env.type(kIdBitData, QStringLiteral("ab"));
    QCOMPARE(env.text(kIdBitData), QStringLiteral("AB"));
    env.type(kIdInterval, QStringLiteral("2g0"));
    QCOMPARE(env.text(kIdInterval), QStringLiteral("20"));
    // The menu key and Shift+F10 get through to the log list's menu.
    env.services.menus.clear();
    QTest::keyClick(env.page->log_list(), Qt::Key_Menu);
    QTest::keyClick(env.page->log_list(), Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(env.services.menus.size(), size_t(2));
}

void ReaderPageTest::a_command_by_keyboard_keeps_its_focus() {
    PageEnv env;
    QVERIFY(env.started);
    // By keyboard the focus stays on the button all through the exchange: a
    // screen reader hears no other field in between.
    env.page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(env.page.get()));
    env.w(kIdEpc)->setFocus();
    QTRY_VERIFY(env.w(kIdEpc)->hasFocus());
    {
        QSignalSpy moves(qApp, &QApplication::focusChanged);
        QTest::keyClick(env.w(kIdEpc), Qt::Key_Space);
        QCOMPARE(env.sent(), (std::vector<std::string>{"Q"}));
        QCOMPARE(moves.count(), 0);
        QVERIFY(env.w(kIdEpc)->hasFocus());
    }
}

void ReaderPageTest::basic_commands_once() {
    PageEnv env;
    QVERIFY(env.started);
    env.click(kIdEpc);
    QCOMPARE(env.sent(), (std::vector<std::string>{"Q"}));
    // Only the reply letter goes; the line breaks stay.
    QCOMPARE(env.text(kIdEpcResult), "\n" + kEpc1 + "\r\n");
    QVERIFY(env.w(kIdEpc)->isEnabled());

    env.click(kIdTid);
    QCOMPARE(env.sent().back(), std::string("R2,0,4"));
    QCOMPARE(env.text(kIdTidResult), QStringLiteral("\nE2003412A0010000\r\n"));
    // The chip the TID names, as its tool tip.
    const auto chip = tagwright::protocol::decode_tid("E2003412A0010000");
    QVERIFY(chip);
    QCOMPARE(env.w(kIdTidResult)->toolTip(),
             QString::fromStdString(tagwright::protocol::tid_summary(*chip)));
    QVERIFY(env.w(kIdTidResult)->toolTip().startsWith("Alien"));

    env.click(kIdMulti);
    QCOMPARE(env.sent().back(), std::string("U"));
    const QStringList log = env.log_lines();
    // TX and RX of EPC and TID, then Multi: its line and one line per piece.
    QCOMPARE(log.mid(0, 2), (QStringList{"[TX] <LF>Q<CR>", " Q" + kEpc1 + "  "}));
    QCOMPARE(log.size(), 4 + 1 + 5);
    QCOMPARE(log[4], QStringLiteral("[TX] <LF>U<CR>"));
    QCOMPARE(log[5], "U" + kEpc1 + "  ");
    QCOMPARE(log.back(), QStringLiteral("U  "));
    QCOMPARE(env.page->log_list()->GetLineTextColour(4), 16);
    QCOMPARE(env.page->log_list()->GetLineTextColour(5), 17);
    QCOMPARE(env.page->log_list()->GetLineBackColour(5), 1);
}

void ReaderPageTest::a_cut_inventory_is_logged() {
    PageEnv env;
    QVERIFY(env.started);
    // Half the four-tag reply, then the rest after a long pause.
    env.reader().set_fault(sim::UhfReaderFault::SplitLong);
    env.click(kIdMulti);
    const QStringList log = env.log_lines();
    QCOMPARE(log.back(),
             QStringLiteral("the reader's reply was cut after 2 tags: the field may hold more"));
    QCOMPARE(log.size(), 1 + 3 + 1);  // the command, three pieces, the cut

    env.reader().set_fault(sim::UhfReaderFault::None);
    QTest::qWait(600);
    env.click(kIdMulti);
    QCOMPARE(env.log_lines().back(), QStringLiteral("U  "));  // a whole reply says nothing more
}

void ReaderPageTest::repeat_loop_enabling_and_stop() {
    const int memory_and_others[] = {
        kIdTid,  kIdMulti,     kIdRead,      kIdWrite,       kIdSelect,  kIdLock,
        kIdKill, kIdEpcRepeat, kIdTidRepeat, kIdMultiRepeat, kIdLogFile, kIdLineNumberOptions};
    struct Loop {
        int button, box;
        const char* caption;
        std::string wire;
    };
    const Loop loops[] = {{kIdEpc, kIdEpcRepeat, "&EPC", "Q"},
                          {kIdTid, kIdTidRepeat, "&TID", "R2,0,4"},
                          {kIdMulti, kIdMultiRepeat, "&Multi", "U"}};
    for (const Loop& loop : loops) {
        PageEnv env;
        QVERIFY(env.started);
        env.tick(loop.box, true);
        env.click(loop.button);
        QCOMPARE(env.page->m_bRepeat, 1);
        QCOMPARE(env.text(loop.button), QStringLiteral("&Stop"));
        QCOMPARE(env.w(loop.button)->accessibleName(), QStringLiteral("Stop"));  // as it reads
        QCOMPARE(env.page->m_nRepeatInterval, 10u);
        QVERIFY(!env.w(loop.button)->isEnabled());  // until its first cycle
        for (int id : memory_and_others) {
            if (id != loop.button && id != loop.box)
                QVERIFY2(!env.w(id)->isEnabled(), qPrintable(QString::number(id)));
        }
        QVERIFY(wait_for([&] { return env.sent().size() >= 3; }));
        QVERIFY(env.w(loop.button)->isEnabled());
        for (const std::string& s : env.sent()) QCOMPARE(s, loop.wire);
        QVERIFY(!env.w(kIdRead)->isEnabled());

        env.click(loop.button);  // Stop
        QCOMPARE(env.page->m_bRepeat, 0);
        QCOMPARE(env.text(loop.button), QString::fromLatin1(loop.caption));
        QCOMPARE(env.w(loop.button)->accessibleName(), QString::fromLatin1(loop.caption + 1));
        for (int id : memory_and_others) QVERIFY(env.w(id)->isEnabled());
        const size_t after_stop = env.sent().size();
        QTest::qWait(300);
        QCOMPARE(env.sent().size(), after_stop);
    }
}

void ReaderPageTest::repeat_interval_bounds() {
    PageEnv env;
    QVERIFY(env.started);
    env.tick(kIdEpcRepeat, true);
    // Out of range: no loop, the caption back, the range message on every copy.
    for (const char* interval : {"99", "1001", ""}) {
        env.type(kIdInterval, QString::fromLatin1(interval));
        env.services.messages.clear();
        env.click(kIdEpc);
        QCOMPARE(env.page->m_bRepeat, 0);
        QCOMPARE(env.text(kIdEpc), QStringLiteral("&EPC"));
        QVERIFY(env.w(kIdTid)->isEnabled());
        QCOMPARE(env.services.texts(),
                 QStringList{"Please enter an integer between 100 and 1000."});
        QCOMPARE(env.services.messages[0].icon, MessageIcon::Warning);
    }
    QTest::qWait(200);
    QVERIFY(env.sent().empty());

    env.services.messages.clear();
    env.type(kIdInterval, QStringLiteral("1000"));
    env.click(kIdEpc);
    QCOMPARE(env.page->m_nRepeatInterval, 910u);
    QCOMPARE(env.page->m_bRepeat, 1);
    QVERIFY(wait_for([&] { return env.sent().size() >= 1; }));
    QVERIFY(wait_for([&] { return env.w(kIdEpc)->isEnabled(); }));
    env.click(kIdEpc);
    QCOMPARE(env.page->m_bRepeat, 0);
    QVERIFY(env.services.messages.empty());
}

void ReaderPageTest::silent_reader_during_a_loop() {
    PageEnv env;
    QVERIFY(env.started);
    env.tick(kIdEpcRepeat, true);
    env.click(kIdEpc);
    QVERIFY(wait_for([&] { return env.sent().size() >= 2; }));
    const QString last = env.text(kIdEpcResult);
    QCOMPARE(last, "\n" + kEpc1 + "\r\n");

    env.reader().set_fault(sim::UhfReaderFault::Silence);
    const size_t before = env.sent().size();
    // The loop goes on sending; the field keeps its last result.
    QVERIFY(wait_for([&] { return env.sent().size() >= before + 3; }));
    QCOMPARE(env.page->m_bRepeat, 1);
    QCOMPARE(env.text(kIdEpcResult), last);
    // The window still takes a click between two exchanges: Stop ends the loop.
    env.click(kIdEpc);
    QCOMPARE(env.page->m_bRepeat, 0);
    QCOMPARE(env.text(kIdEpc), QStringLiteral("&EPC"));

    // A lost connection lets no further cycle start; the page stays in the loop
    // until Stop.
    env.reader().set_fault(sim::UhfReaderFault::None);
    env.click(kIdEpc);
    QVERIFY(wait_for([&] { return env.sent().size() >= before + 5; }));
    // The cycle already scheduled still runs; none after it.
    m_bConnectFlag = 0;
    const size_t at_loss = env.sent().size();
    QVERIFY(wait_for([&] { return env.sent().size() == at_loss + 1; }));
    QTest::qWait(300);
    QCOMPARE(env.sent().size(), at_loss + 1);
    QCOMPARE(env.page->m_bRepeat, 1);
    QCOMPARE(env.text(kIdEpc), QStringLiteral("&Stop"));
    env.click(kIdEpc);
    QCOMPARE(env.page->m_bRepeat, 0);
}

void ReaderPageTest::reader_unplugged_during_a_loop() {
    PageEnv env;
    QVERIFY(env.started);
    env.tick(kIdMultiRepeat, true);
    env.click(kIdMulti);
    QVERIFY(wait_for([&] { return env.sent().size() >= 2; }));
    env.reader().set_fault(sim::UhfReaderFault::Vanish);
    // The link shows its message and takes the reader as gone; no further
    // cycle starts, the page waits for Stop.
    QVERIFY(wait_for([&] { return m_bConnectFlag == 0; }));
    QVERIFY(!env.pty.link_messages().empty());
    QVERIFY(wait_for([&] { return env.w(kIdMulti)->isEnabled(); }));
    const int lines = env.page->log_list()->GetCount();
    QTest::qWait(300);
    QCOMPARE(env.page->log_list()->GetCount(), lines);
    QCOMPARE(env.page->m_bRepeat, 1);
    env.click(kIdMulti);
    QCOMPARE(env.page->m_bRepeat, 0);
    QCOMPARE(env.text(kIdMulti), QStringLiteral("&Multi"));
}

void ReaderPageTest::write_failure_reads_nothing() {
    PageEnv env;
    QVERIFY(env.started);
    // A failed open leaves an invalid port handle: every write fails on it.
    {
        CCorvelApp other;
        other.Close();
        QCOMPARE(other.Open("COM199"), 0);
    }
    m_bConnectFlag = 1;
    m_bGetOverResultWait = 1;
    const size_t link_messages = env.pty.link_messages().size();
    env.click(kIdEpc);
    QCOMPARE(env.log_lines(), QStringList{"[TX] <LF>Q<CR>"});
    QVERIFY(env.w(kIdEpc)->isEnabled());
    env.click(kIdRead);
    QCOMPARE(env.text(kIdReadWriteStatus), QString());
    QVERIFY(env.w(kIdRead)->isEnabled());
    // In a loop the write error skips the read and the loop goes on.
    env.tick(kIdEpcRepeat, true);
    env.click(kIdEpc);
    QVERIFY(wait_for([&] { return env.log_lines().size() >= 5; }));
    QCOMPARE(env.page->m_bRepeat, 1);
    QVERIFY(env.w(kIdEpc)->isEnabled());
    env.click(kIdEpc);
    QCOMPARE(env.page->m_bRepeat, 0);
    QVERIFY(env.sent().empty());
    QCOMPARE(env.pty.link_messages().size(), link_messages);
}

void ReaderPageTest::waits_while_another_exchange_pauses() {
    PageEnv env;
    QVERIFY(env.started);
    {
        // Another page's exchange pauses with the window painting.
        std::optional<tagwright::session::LinkBusy> other(std::in_place);
        for (int id : {kIdEpc, kIdRead, kIdWrite, kIdSelect, kIdLock, kIdKill}) {
            env.click(id);
            QVERIFY(env.w(id)->isEnabled());
        }
        env.tick(kIdTidRepeat, true);
        env.click(kIdTid);
        QTest::qWait(200);
        QCOMPARE(env.page->m_bRepeat, 1);
        QVERIFY(env.sent().empty());
        QVERIFY(env.log_lines().isEmpty());
        other.reset();
        // Its cycles go on once the link is free.
        QVERIFY(wait_for([&] { return env.sent().size() >= 2; }));
    }
    env.click(kIdTid);
    QCOMPARE(env.page->m_bRepeat, 0);
    for (const std::string& s : env.sent()) QCOMPARE(s, std::string("R2,0,4"));
}

void ReaderPageTest::memory_commands_on_the_wire() {
    PageEnv env;
    QVERIFY(env.started);
    // Read: bank, address and length as typed.
    env.click(kIdRead);
    QCOMPARE(env.sent(), (std::vector<std::string>{"R1,2,6"}));
    QCOMPARE(env.text(kIdReadData), QStringLiteral("RE20000172211006612345601\r"));
    QCOMPARE(env.text(kIdReadWriteStatus), QString());

    // Write of fewer digits than the length: padded, shown and sent.
    env.choose(kIdBank, 3);  // USER: address 0, length 1
    env.type(kIdLength, QStringLiteral("2"));
    env.type(kIdWriteData, QStringLiteral("abc"));
    env.click(kIdWrite);
    QCOMPARE(env.sent().back(), std::string("W3,0,2,ABC00000"));
    QCOMPARE(env.text(kIdWriteData), QStringLiteral("ABC00000"));
    QCOMPARE(env.text(kIdReadWriteStatus), QStringLiteral("(Z2\r: 2\r words is written)"));
    env.click(kIdRead);
    QCOMPARE(env.sent().back(), std::string("R3,0,2"));
    QCOMPARE(env.text(kIdReadData), QStringLiteral("RABC00000\r"));

    // Read errors go to the red status field and empty the data.
    env.type(kIdAddress, QStringLiteral("3"));
    env.click(kIdRead);
    QCOMPARE(env.text(kIdReadWriteStatus), QStringLiteral("(3: Memory Overrun)"));
    QCOMPARE(env.text(kIdReadData), QString());

    // Select: only logged.
    env.choose(kIdSelectBank, 1);
    env.type(kIdBitAddress, QStringLiteral("20"));
    env.type(kIdBitLength, QStringLiteral("60"));
    env.type(kIdBitData, QStringLiteral("e20000172211006612345601"));
    env.click(kIdSelect);
    QCOMPARE(env.sent().back(), std::string("T1,20,60,E20000172211006612345601"));
    QCOMPARE(env.log_lines().back(), QStringLiteral(" T1  "));

    // Lock with a short mask: padded to three digits.
    env.type(kIdLockMask, QStringLiteral("1"));
    env.type(kIdLockAction, QStringLiteral("2"));
    env.click(kIdLock);
    QCOMPARE(env.sent().back(), std::string("L001,002"));
    QCOMPARE(env.text(kIdLockMask), QStringLiteral("001"));
    QCOMPARE(env.text(kIdLockAction), QStringLiteral("002"));
    QCOMPARE(env.text(kIdLockStatus), QStringLiteral("OK\r"));

    // Every command logged its line in the sent colour.
    QVERIFY(env.log_lines().contains(QStringLiteral("[TX] <LF>W3,0,2,ABC00000<CR>")));
    QVERIFY(env.services.messages.empty());
}

// The key filter sees only key presses; text pasted into a field reaches the
// field checks, which must refuse it before any frame is built.
void ReaderPageTest::pasted_text_is_refused() {
    PageEnv env;
    QVERIFY(env.started);
    struct Row {
        int field;
        const char* pasted;
        int button;
        const char* message;
    };
    const Row rows[] = {
        {kIdAddress, "2,3", kIdRead,
         "The Address field takes hex digits only, 0-9 and A-F (\",\" is not one)."},
        {kIdWriteData, "12G4", kIdWrite,
         "The Write Data field takes hex digits only, 0-9 and A-F (\"G\" is not one)."},
        {kIdRecommissionBits, "G", kIdKill,
         "The Recommission Bits field takes hex digits only, 0-9 and A-F (\"G\" is not one)."},
        {kIdLockMask, "X\rL", kIdLock,
         "The MASK field holds a control character, which cannot be sent."},
    };
    env.page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(env.page.get()));
    for (const Row& row : rows) {
        env.type(kIdLength, "1");
        QLineEdit* e = env.edit(row.field);
        e->clear();
        e->insert(QString::fromLatin1(row.pasted));  // what a paste does
        env.services.messages.clear();
        env.click(row.button);
        QVERIFY2(env.services.texts() == QStringList{QString::fromLatin1(row.message)},
                 qPrintable(env.services.texts().join('|')));
        e->clear();
        env.type(row.field, "0");
    }
    QTest::qWait(50);
    QVERIFY(env.sent().empty());
}

void ReaderPageTest::refusals_send_nothing() {
    PageEnv env;
    QVERIFY(env.started);
    struct Row {
        int field;
        const char* value;
        int button;
        const char* message;
        MessageIcon icon;
        int focus;  // where the focus ends
    };
    const Row rows[] = {
        {kIdAddress, "", kIdRead, "Can not be ' '(null character), Please setting the Address.",
         MessageIcon::Error, kIdRead},
        {kIdLength, "", kIdRead, "Can not be ' '(null character), Please setting the Length.",
         MessageIcon::Error, kIdRead},
        {kIdAddress, "", kIdWrite, "Can not be ' '(null character), Please setting the Address.",
         MessageIcon::Error, kIdAddress},
        {kIdLength, "", kIdWrite, "Can not be ' '(null character), Please setting the Length.",
         MessageIcon::Error, kIdLength},
        {kIdWriteData, "123456789", kIdWrite,
         "Write data length is greater than the setting length.\r\nPlease reset the setting "
         "length.",
         MessageIcon::None, kIdLength},
        {kIdBitAddress, "", kIdSelect,
         "Can not be ' '(null character), Please setting the Bit Address field.",
         MessageIcon::Error, kIdBitAddress},
        {kIdBitAddress, "4000", kIdSelect, "Bit Address field out of the range(0 ~ 0x3FFF)",
         MessageIcon::Error, kIdBitAddress},
        {kIdBitLength, "", kIdSelect,
         "Can not be ' '(null character), Please setting the Bit Length field.", MessageIcon::Error,
         kIdBitLength},
        {kIdBitLength, "61", kIdSelect, "Bit Length field out of the range(1 ~ 0x60)",
         MessageIcon::Error, kIdBitLength},
        {kIdBitLength, "0", kIdSelect, "Bit Length field out of the range(1 ~ 0x60)",
         MessageIcon::Error, kIdBitLength},
        {kIdBitData, "", kIdSelect,
         "Can not be ' '(null character), Please setting the Bit Data field.", MessageIcon::Error,
         kIdBitData},
        {kIdBitLength, "9", kIdSelect,
         "Bit Length is greater than the Bit Data length.\r\nPlease reset the Bit length.",
         MessageIcon::None, kIdBitLength},
        {kIdLockMask, "", kIdLock, "Can not be ' '(null character), Please setting the MASK field.",
         MessageIcon::Error, kIdLockMask},
        {kIdLockAction, "", kIdLock,
         "Can not be ' '(null character), Please setting the ACTION field.", MessageIcon::Error,
         kIdLockAction},
        {kIdKillPassword, "", kIdKill,
         "Can not be ' '(null character), Please setting the Kill Password field.",
         MessageIcon::Error, kIdKillPassword},
        {kIdRecommissionBits, "", kIdKill,
         "Can not be ' '(null character), Please setting the Recommission Bits field.",
         MessageIcon::Error, kIdRecommissionBits},
        {kIdRecommissionBits, "8", kIdKill, "Recommission Bits field out of the range(0 ~ 7)",
         MessageIcon::Error, kIdRecommissionBits},
    };
    env.page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(env.page.get()));
    for (const Row& row : rows) {
        PageEnv* e = &env;
        // Fresh, valid fields, then the one under test.
        e->type(kIdAddress, "2");
        e->type(kIdLength, "2");
        e->type(kIdWriteData, "");
        e->type(kIdBitAddress, "0");
        e->type(kIdBitLength, "8");
        e->type(kIdBitData, "AB");
        e->type(kIdLockMask, "000");
        e->type(kIdLockAction, "000");
        e->type(kIdKillPassword, "0");
        e->type(kIdRecommissionBits, "0");
        e->type(row.field, QString::fromLatin1(row.value));
        e->services.messages.clear();
        e->click(row.button);
        const QString what = QStringLiteral("%1 '%2'").arg(row.field).arg(row.value);
        QVERIFY2(e->services.texts() == QStringList{QString::fromLatin1(row.message)},
                 qPrintable(what + ": " + e->services.texts().join('|')));
        QVERIFY2(e->services.messages[0].icon == row.icon, qPrintable(what));
        QVERIFY2(e->page->focusWidget() == e->w(row.focus), qPrintable(what));
        QVERIFY2(e->w(row.button)->isEnabled(), qPrintable(what));
    }
    QTest::qWait(50);
    QVERIFY(env.sent().empty());
    // Edge values that pass: bit length 60, recommissioning 7.
    env.type(kIdBitLength, "60");
    env.type(kIdBitData, "000000000000000000000000");
    env.type(kIdRecommissionBits, "7");
    env.services.messages.clear();
    env.click(kIdSelect);
    env.click(kIdKill);
    QVERIFY(env.services.messages.empty());
    QCOMPARE(env.sent().size(), size_t(2));
}

void ReaderPageTest::pre_process_boxes() {
    PageEnv env;
    QVERIFY(env.started);
    auto* password_box = env.button(kIdPasswordPreProcess);
    auto* select_box = env.button(kIdSelectPreProcess);
    env.click(kIdPasswordPreProcess);
    QVERIFY(password_box->isChecked());
    env.click(kIdSelectPreProcess);
    QVERIFY(select_box->isChecked());
    QVERIFY(!password_box->isChecked());
    env.click(kIdPasswordPreProcess);
    QVERIFY(!select_box->isChecked());
    env.click(kIdPasswordPreProcess);  // unticking leaves the other alone
    QVERIFY(!password_box->isChecked() && !select_box->isChecked());

    // Password before Read, padded to eight digits and shown padded.
    env.click(kIdPasswordPreProcess);
    env.type(kIdAccessPassword, QStringLiteral("ab"));
    env.click(kIdRead);
    QCOMPARE(env.sent(), (std::vector<std::string>{"P000000AB", "R1,2,6"}));
    QCOMPARE(env.text(kIdAccessPassword), QStringLiteral("000000AB"));
    QCOMPARE(env.log_lines().mid(0, 4),
             (QStringList{"[TX] <LF>P000000AB<CR>", " P  ", "[TX] <LF>R1,2,6<CR>",
                          " RE20000172211006612345601  "}));

    // An empty password ends the Write before anything is sent.
    env.type(kIdAccessPassword, QString());
    env.click(kIdWrite);
    QCOMPARE(env.services.texts(),
             QStringList{"Can not be ' '(null character), Please setting the Access password."});
    QCOMPARE(env.sent().size(), size_t(2));
    QCOMPARE(env.text(kIdWriteData), QString());  // not padded either

    // Select before Write; a refused Select shows and ends the Write, which
    // would otherwise reach whichever tag answers first.
    env.click(kIdSelectPreProcess);
    env.type(kIdBitAddress, QStringLiteral("20"));
    env.type(kIdBitLength, QStringLiteral("8"));
    env.type(kIdBitData, QStringLiteral("30"));
    env.choose(kIdBank, 3);
    env.type(kIdWriteData, QStringLiteral("1"));
    env.click(kIdWrite);
    QCOMPARE(tail(env.sent(), 2), (std::vector<std::string>{"T1,20,8,30", "W3,0,1,1000"}));
    env.services.messages.clear();
    env.type(kIdBitData, QString());
    env.click(kIdWrite);
    QCOMPARE(env.services.texts(),
             QStringList{"Can not be ' '(null character), Please setting the Bit Data field."});
    QCOMPARE(tail(env.sent(), 4), std::vector<std::string>{});
}

void ReaderPageTest::write_length_hint_and_overlong_data() {
    PageEnv env;
    QVERIFY(env.started);
    env.type(kIdLength, QStringLiteral("2"));
    struct Row {
        const char* data;
        const char* hint;
    };
    const Row rows[] = {{"ABC", "Need to enter the 5 text."},
                        {"ABCD1234", "More than 0 text."},
                        {"ABCD12345", "More than 1 text."}};
    for (const Row& r : rows) {
        env.type(kIdWriteData, QString::fromLatin1(r.data));
        QCOMPARE(env.w(kIdWriteData)->toolTip(), QString::fromLatin1(r.hint));
    }
    // Nine digits for two words: refused in a plain box, nothing sent.
    env.click(kIdWrite);
    QCOMPARE(env.services.messages.size(), size_t(1));
    QCOMPARE(env.services.messages[0].icon, MessageIcon::None);
    QCOMPARE(env.services.messages[0].buttons, gui::MessageButtons::Ok);
    QCOMPARE(env.text(kIdWriteData), QStringLiteral("ABCD12345"));
    QTest::qWait(50);
    QVERIFY(env.sent().empty());
}

void ReaderPageTest::lock_and_kill_replies() {
    // First tag: access password set, user bank locked; a kill password on the
    // second; an error code on the third.
    PageEnv env("tag epc=1111 access=12345678 lock=user:locked\n");
    QVERIFY(env.started);
    struct Row {
        std::string scenario;
        int button;
        const char* password;  // kill password, or null
        int status;
        const char* text;
    };
    const Row rows[] = {
        {"tag epc=1111 access=12345678\n", kIdLock, nullptr, kIdLockStatus, "(4: Memory Locked)"},
        {"tag epc=1111\n", kIdLock, nullptr, kIdLockStatus, "OK\r"},
        {"", kIdLock, nullptr, kIdLockStatus, "(None tag in RF field.)"},
        {"tag epc=1111 error=B\n", kIdLock, nullptr, kIdLockStatus, "(B: Insufficient Power)"},
        {"tag epc=1111\n", kIdKill, nullptr, kIdKillStatus, "(0: Other Error)"},
        {"tag epc=1111 kill=87654321\n", kIdKill, "1", kIdKillStatus, "(4: Memory Locked)"},
        {"tag epc=1111 kill=87654321\n", kIdKill, "87654321", kIdKillStatus, "OK\r"},
        {"", kIdKill, nullptr, kIdKillStatus, "(None tag in RF field)"},
    };
    for (const Row& r : rows) {
        env.reader().load_scenario(r.scenario.empty() ? "# no tag\n" : r.scenario);
        env.type(kIdKillPassword, QString::fromLatin1(r.password ? r.password : "0"));
        env.click(r.button);
        QVERIFY2(env.text(r.status) == QString::fromLatin1(r.text),
                 qPrintable(QString::fromStdString(r.scenario) + " -> " + env.text(r.status)));
    }
    QCOMPARE(env.sent().back(), std::string("K00000000,0"));
    QVERIFY(std::find(env.sent().begin(), env.sent().end(), "K87654321,0") != env.sent().end());
    QVERIFY(env.services.messages.empty());
}

void ReaderPageTest::bank_defaults() {
    PageEnv env;
    struct Row {
        int index;
        const char* address;
        const char* length;
    };
    const Row rows[] = {{0, "0", "4"}, {2, "0", "4"}, {1, "2", "6"}, {3, "0", "1"}};
    for (const Row& r : rows) {
        env.choose(kIdBank, r.index);
        QCOMPARE(env.text(kIdAddress), QString::fromLatin1(r.address));
        QCOMPARE(env.text(kIdLength), QString::fromLatin1(r.length));
    }
    // The select group's bank list sets nothing.
    env.type(kIdAddress, QStringLiteral("7"));
    env.choose(kIdSelectBank, 3);
    QCOMPARE(env.text(kIdAddress), QStringLiteral("7"));
}

void ReaderPageTest::log_file_lines() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    {
        PageEnv env;
        QVERIFY(env.started);
        env.click(kIdEpc);  // before the box: not in the file
        env.click(kIdLogFile);
        QCOMPARE(env.page->log_list()->m_strLogPath(), QStringLiteral("Tagwright.log"));
        env.click(kIdEpc);
        env.click(kIdLogFile);
        QCOMPARE(env.page->log_list()->m_strLogPath(), QString());
        env.click(kIdTid);  // after unticking: not in the file
    }
    QFile file(dir.filePath(QStringLiteral("Tagwright.log")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QDir::setCurrent(previous);
    QCOMPARE(lines.size(), 3);  // two lines and the end after the last CR LF
    const QRegularExpression stamp(
        QStringLiteral(R"(^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d:\d{3}\[.*\] )"));
    QVERIFY(stamp.match(QString::fromLatin1(lines[0])).hasMatch());
    QVERIFY(lines[0].endsWith("] [TX] <LF>Q<CR>\r"));
    QVERIFY(lines[1].endsWith("]  Q" + kEpc1.toLatin1() + "  \r"));
}

void ReaderPageTest::line_number_options() {
    PageEnv env;
    // Runs `answer` on the options dialog once it is up, then ends it with
    // the button given (1 OK, 2 Cancel).
    auto run_dialog = [&](const std::function<void(CRFIDLNODlg*)>& answer, int end_button) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<CRFIDLNODlg*>(QApplication::activeModalWidget());
            if (!dlg) return;
            seen = true;
            answer(dlg);
            QTest::mouseClick(gui::find_control(dlg, end_button), Qt::LeftButton);
        });
        env.click(kIdLineNumberOptions);
        return seen;
    };
    CRFIDListBox* list = env.page->log_list();
    // Line numbers off, then Cancel: the enable setting is still taken, the
    // rest stays.
    QVERIFY(run_dialog(
        [](CRFIDLNODlg* dlg) {
            QCOMPARE(dlg->m_bEnable, 1);
            QCOMPARE(dlg->m_nGutterWidth, 5);
            QCOMPARE(dlg->m_crNumberColour, QColor(173, 216, 230));
            QCOMPARE(dlg->m_crGutterColour, QColor(54, 100, 139));
            QTest::mouseClick(gui::find_control(dlg, CRFIDLNODlg::kIdEnable), Qt::LeftButton);
        },
        2));
    QCOMPARE(env.page->m_bLineNumbers(), 0);
    QVERIFY(!list->m_bLineNumbers());
    QCOMPARE(list->m_nGutterChars(), 5);

    // On again with a gutter of 7 characters, by OK.
    QVERIFY(run_dialog(
        [](CRFIDLNODlg* dlg) {
            QCOMPARE(dlg->m_bEnable, 0);
            QTest::mouseClick(gui::find_control(dlg, CRFIDLNODlg::kIdEnable), Qt::LeftButton);
            auto* width = gui::find_control_as<QLineEdit>(dlg, CRFIDLNODlg::kIdWidth);
            width->selectAll();
            QTest::keyClicks(width, QStringLiteral("7"));
        },
        1));
    QCOMPARE(env.page->m_bLineNumbers(), 1);
    QVERIFY(list->m_bLineNumbers());
    QCOMPARE(env.page->m_nGutterWidth(), 7);
    QCOMPARE(list->m_nGutterChars(), 7);
    QCOMPARE(list->m_crLineNumber(), QColor(173, 216, 230));
    QCOMPARE(list->m_crGutter(), QColor(54, 100, 139));
}

QTEST_MAIN(ReaderPageTest)
#include "reader_page_test.moc"

// Every status text a reply can give (as the session library shows it), in
// the field that shows it, and every label, button and choice of the page,
// in the page's own font.
void ReaderPageTest::status_texts_labels_and_choices_fit() {
    namespace s = tagwright::session;
    using tagwright::protocol::CommandKind;
    CRFIDReaderDlg page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Replies that give a status: no tag, each error code, and partial
    // writes (with a two-digit count, the most words a write field holds).
    QStringList replies{"R", "K", "L", "W", "0", "3", "4", "B", "F", "X", "Z12"};
    for (const char* code : {"0", "3", "4", "B", "F"}) replies << QString(code) + "Z12";
    QStringList cut;
    int shown = 0;
    for (CommandKind kind :
         {CommandKind::Read, CommandKind::Write, CommandKind::Lock, CommandKind::Kill}) {
        s::Exchange exchange;
        exchange.command.kind = kind;
        for (const QString& reply : replies) {
            const s::ReplyShown r = s::show_reply(exchange, ("\n" + reply + "\r\n").toStdString());
            if (r.interpretation.kind == tagwright::protocol::ReplyKind::AsReceived) continue;
            for (const s::OutputText& out : r.outputs) {
                if (out.colour != s::TextColour::Red) continue;
                QWidget* field = page.control(s::control_id(out.field));
                const QString text = QString::fromStdString(out.text);
                gui::show_status(field, text);
                ++shown;
                if (QString p = gui::testing::text_fit_problem(field, text); !p.isEmpty()) {
                    cut << p;
                    QCOMPARE(field->toolTip(), text);  // a cut text is read whole there
                } else {
                    QCOMPARE(field->toolTip(), QString());
                }
            }
        }
    }
    QVERIFY(shown > 20);
    // A partial write's text ("(BZ12: Insufficient power, 12 words is
    // written)") is wider than the whole row has room for; the field shows
    // its start, its tool tip and a screen reader the whole (see the README).
    cut = cut.filter(QRegularExpression("^(?!.*words is written)"));
    for (auto* combo : page.findChildren<QComboBox*>())
        cut << gui::testing::combo_fit_problems(combo);
    for (auto* label : page.findChildren<QLabel*>())
        if (QString p = gui::testing::text_fit_problem(label, label->text()); !p.isEmpty())
            cut << p;
    for (auto* button : page.findChildren<QAbstractButton*>())
        if (QString p = gui::testing::text_fit_problem(button, button->text()); !p.isEmpty())
            cut << p;
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
}
