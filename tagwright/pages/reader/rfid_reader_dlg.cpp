#include "rfid_reader_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/controls.h"
#include "gui/handler_table.h"
#include "gui/link_busy.h"
#include "gui/services.h"
#include "key_filter.h"
#include "reader_control_ids.h"
#include "rfid_list_box.h"
#include "rfid_lno_dlg.h"
#include "tagwright/protocol/bank.h"
#include "tagwright/protocol/tid_decode.h"
#include "tagwright/session/inventory_reply.h"
#include "tagwright/session/link_busy.h"
#include "tagwright/session/link_transfer.h"

using namespace tagwright::reader;
namespace protocol = tagwright::protocol;
namespace session = tagwright::session;

namespace {

constexpr int kContextMenu = 143;
constexpr unsigned kMinInterval = 100;
constexpr unsigned kMaxInterval = 1000;
// A cycle's exchange takes about this long, so the timer waits that much less.
constexpr unsigned kExchangeAllowance = 90;

}  // namespace

const CRFIDReaderDlg::BasicCommand CRFIDReaderDlg::kEpcCommand{kIdEpc, kIdEpcRepeat, kTimerEpc,
                                                               "&EPC", &session::plan_epc};
const CRFIDReaderDlg::BasicCommand CRFIDReaderDlg::kTidCommand{kIdTid, kIdTidRepeat, kTimerTid,
                                                               "&TID", &session::plan_tid};
const CRFIDReaderDlg::BasicCommand CRFIDReaderDlg::kMultiCommand{
    kIdMulti, kIdMultiRepeat, kTimerMulti, "&Multi", &session::plan_multi};

CRFIDReaderDlg::CRFIDReaderDlg(QWidget* parent)
    : QWidget(parent), timers_(this, [this](int id) { OnTimer(id); }) {
    setAccessibleName(QStringLiteral("Reader page"));
    build_controls();
    OnInitDialog();
    bind_handlers();
    key_filter_ = new KeyFilter(this);
    key_filter_->install();
}

CRFIDReaderDlg::~CRFIDReaderDlg() = default;

QWidget* CRFIDReaderDlg::control(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

void CRFIDReaderDlg::OnInitDialog() {
    for (int id : {kIdBank, kIdSelectBank}) {
        auto* combo = static_cast<QComboBox*>(control(id));
        for (auto bank : {protocol::Bank::Reserved, protocol::Bank::Epc, protocol::Bank::Tid,
                          protocol::Bank::User}) {
            const auto name = protocol::bank_name(bank);
            combo->addItem(QString::fromLatin1(name.data(), int(name.size())));
        }
        combo->setCurrentIndex(int(protocol::Bank::Epc));
    }
    const session::ReaderFields initial;
    set_field_text(kIdAddress, initial.address);
    set_field_text(kIdLength, initial.length);
    set_text(kIdInterval, QStringLiteral("100"));
    set_field_text(kIdAccessPassword, initial.access_password);
    set_field_text(kIdBitAddress, initial.bit_address);
    set_field_text(kIdBitLength, initial.bit_length);
    set_field_text(kIdLockMask, initial.lock_mask);
    set_field_text(kIdLockAction, initial.lock_action);
    set_field_text(kIdKillPassword, initial.kill_password);
    set_field_text(kIdRecommissionBits, initial.recommission_bits);

    m_lstMessage->SetContextMenu(kContextMenu);

    // Tips show even while another window is active.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    for (int id : {kIdLogFile, kIdAddress, kIdLength, kIdWriteData})
        control(id)->setAttribute(Qt::WA_AlwaysShowToolTips);
    control(kIdLogFile)
        ->setToolTip(QStringLiteral("Writes communication data to %1").arg(m_strLogFile));
    control(kIdAddress)->setToolTip(QStringLiteral("Please enter the Hex type.(0 ~ 3FFF)"));
    control(kIdLength)->setToolTip(
        QStringLiteral("Please enter the Hex type.(1 ~ 20)\r\nRead Length: 1 ~ 20\r\nWrite "
                       "Length: 1 ~ 10"));

    m_bGetOverResultWait = 1;
}

void CRFIDReaderDlg::bind_handlers() {
    gui::bind_clicks(this, {{kIdEpc, &CRFIDReaderDlg::OnEpc},
                            {kIdTid, &CRFIDReaderDlg::OnTid},
                            {kIdMulti, &CRFIDReaderDlg::OnMulti},
                            {kIdRead, &CRFIDReaderDlg::OnRead},
                            {kIdWrite, &CRFIDReaderDlg::OnWrite},
                            {kIdSelect, &CRFIDReaderDlg::OnSelect},
                            {kIdLock, &CRFIDReaderDlg::OnLock},
                            {kIdKill, &CRFIDReaderDlg::OnKill},
                            {kIdPasswordPreProcess, &CRFIDReaderDlg::OnPasswordPreProcess},
                            {kIdSelectPreProcess, &CRFIDReaderDlg::OnSelectPreProcess},
                            {kIdLogFile, &CRFIDReaderDlg::OnLogFile},
                            {kIdLineNumberOptions, &CRFIDReaderDlg::OnLineNumberOptions}});
    for (int id : {kIdEpc, kIdTid, kIdMulti, kIdRead, kIdWrite, kIdSelect, kIdLock, kIdKill})
        gui::uses_link(control(id));
    gui::bind_signal<QLineEdit>(this, kIdWriteData, &QLineEdit::textChanged,
                                [this] { OnWriteDataChange(); });
    gui::bind_signal<QComboBox>(this, kIdBank, &QComboBox::currentIndexChanged,
                                [this] { OnBankChange(); });
}

void CRFIDReaderDlg::UpdateData() {
    m_bLogFile = checked(kIdLogFile) ? 1 : 0;
    session::ReaderFields& f = m_Fields;
    f.bank = static_cast<QComboBox*>(control(kIdBank))->currentIndex();
    f.address = field(kIdAddress);
    f.length = field(kIdLength);
    f.write_data = field(kIdWriteData);
    f.access_password = field(kIdAccessPassword);
    f.password_pre_process = checked(kIdPasswordPreProcess);
    f.select_bank = static_cast<QComboBox*>(control(kIdSelectBank))->currentIndex();
    f.bit_address = field(kIdBitAddress);
    f.bit_length = field(kIdBitLength);
    f.bit_data = field(kIdBitData);
    f.select_pre_process = checked(kIdSelectPreProcess);
    f.lock_mask = field(kIdLockMask);
    f.lock_action = field(kIdLockAction);
    f.kill_password = field(kIdKillPassword);
    f.recommission_bits = field(kIdRecommissionBits);

    bool ok = false;
    const unsigned interval = text(kIdInterval).trimmed().toUInt(&ok);
    if (!ok || interval < kMinInterval || interval > kMaxInterval) {
        gui::services().message_box(this, QStringLiteral("Tagwright"),
                                    QStringLiteral("Please enter an integer between %1 and %2.")
                                        .arg(kMinInterval)
                                        .arg(kMaxInterval),
                                    gui::MessageIcon::Warning);
    }
}

// ---------------------------------------------------------------------------
// EPC, TID and Multi.

void CRFIDReaderDlg::OnEpc() {
    OnBasicCommand(kEpcCommand);
}
void CRFIDReaderDlg::OnTid() {
    OnBasicCommand(kTidCommand);
}
void CRFIDReaderDlg::OnMulti() {
    OnBasicCommand(kMultiCommand);
}

void CRFIDReaderDlg::OnBasicCommand(const BasicCommand& cmd) {
    UpdateData();
    if (m_bRepeat == 1) {
        StopRepeat(cmd);
        return;
    }
    if (!checked(cmd.repeat_box)) {
        if (session::LinkBusy::busy()) return;  // another page's exchange is pausing
        // The button keeps its focus (a screen reader hears no other field in
        // between); a click during the exchange waits for its end.
        SendAndShow(false, cmd);
        return;
    }
    m_bRepeat = 1;
    set_text(cmd.button, QStringLiteral("&Stop"));
    EnableCommands(false);
    bool ok = false;
    const unsigned interval = text(kIdInterval).trimmed().toUInt(&ok);
    if (!ok || interval < kMinInterval || interval > kMaxInterval) {
        StopRepeat(cmd);
        return;
    }
    m_nRepeatInterval = interval - kExchangeAllowance;
    timers_.set(cmd.timer, int(m_nRepeatInterval));
    focus(cmd.button);
}

void CRFIDReaderDlg::StopRepeat(const BasicCommand& cmd) {
    m_bRepeat = 0;
    timers_.kill(cmd.timer);
    set_text(cmd.button, QString::fromLatin1(cmd.caption));
    EnableCommands(true);
    focus(cmd.button);
}

void CRFIDReaderDlg::OnTimer(int id) {
    const BasicCommand* cmd = id == kTimerEpc     ? &kEpcCommand
                              : id == kTimerTid   ? &kTidCommand
                              : id == kTimerMulti ? &kMultiCommand
                                                  : nullptr;
    if (!cmd) return;
    // Stopped while the cycle runs, so cycles never overlap or pile up.
    timers_.kill(id);
    if (session::LinkBusy::busy()) {
        // Another page's exchange is pausing in its own wait: try again
        // later rather than read its reply.
        timers_.set(id, int(m_nRepeatInterval));
        return;
    }
    UpdateData();
    SendAndShow(true, *cmd);
    if (checked(cmd->repeat_box) && m_bRepeat == 1 && m_bConnectFlag == 1)
        timers_.set(id, int(m_nRepeatInterval));
    enable(cmd->button, true);
}

void CRFIDReaderDlg::SendAndShow(bool from_timer, const BasicCommand& cmd) {
    const session::PlanResult result = session::run_plan(cmd.plan(), *this);
    // A reply without its closing record leaves tags unread: the log says so.
    if (&cmd == &kMultiCommand && result.last.replied && !session::inventory_complete(result.last))
        LogLine(session::inventory_cut_text(session::inventory_tag_count(result.last.reply)),
                m_nRxColour);
    if (result.last.write_result != 0 && !from_timer) enable(cmd.button, true);
}

void CRFIDReaderDlg::EnableCommands(bool on) {
    for (int id : {kIdEpc, kIdTid, kIdMulti, kIdRead, kIdWrite, kIdLock, kIdSelect, kIdKill,
                   kIdEpcRepeat, kIdTidRepeat, kIdMultiRepeat, kIdLineNumberOptions, kIdLogFile}) {
        enable(id, on);
    }
}

// ---------------------------------------------------------------------------
// The page as host of a plan: exchange and log.

void CRFIDReaderDlg::LogLine(const std::string& line, int colour) {
    m_lstMessage->AddLine(QString::fromLatin1(line.data(), int(line.size())), unsigned(colour),
                          static_cast<unsigned char>(m_nBkColour));
}

void CRFIDReaderDlg::log_sent(const std::string& line) {
    LogLine(line, m_nTxColour);
}
void CRFIDReaderDlg::log_received(const std::string& line) {
    LogLine(line, m_nRxColour);
}

session::ExchangeResult CRFIDReaderDlg::transfer(const session::Exchange& exchange) {
    session::LinkBusy busy;
    return session::link_transfer(
        m_Corvel, exchange, [](unsigned ms) { gui::services().pause_holding_input(int(ms)); });
}

void CRFIDReaderDlg::set_field(protocol::Field f, const std::string& value) {
    set_field_text(protocol::control_id(f), value);
}

void CRFIDReaderDlg::refuse(const session::Refuse& r) {
    const std::string& t = r.refusal.text;
    gui::services().message_box(
        this, QStringLiteral("Tagwright"), QString::fromLatin1(t.data(), int(t.size())),
        r.refusal.plain_box ? gui::MessageIcon::None : gui::MessageIcon::Error);
    focus(protocol::control_id(r.refusal.field));
}

void CRFIDReaderDlg::show(const session::Exchange&, const session::ReplyShown& shown, bool) {
    for (const session::OutputText& out : shown.outputs) {
        const int id = session::control_id(out.field);
        set_field_text(id, out.text);
        if (out.colour == session::TextColour::Red) control(id)->update();
        if (out.field == session::Output::TidResult) ShowTidChip(out.text);
    }
}

void CRFIDReaderDlg::ShowTidChip(const std::string& tid_text) {
    // The reply's line ends are not part of the TID.
    std::string hex;
    for (char c : tid_text)
        if (c != '\r' && c != '\n' && c != ' ') hex += c;
    const auto tid = tagwright::protocol::decode_tid(hex);
    control(kIdTidResult)
        ->setToolTip(tid ? QString::fromStdString(tagwright::protocol::tid_summary(*tid))
                         : QString());
}

// ---------------------------------------------------------------------------
// Log file, line numbers, bank defaults.

void CRFIDReaderDlg::OnLogFile() {
    UpdateData();
    m_lstMessage->SetLogPath(m_bLogFile == 1 ? m_strLogFile : QString());
}

void CRFIDReaderDlg::OnLineNumberOptions() {
    CRFIDLNODlg dlg(this);
    dlg.m_bEnable = line_numbers_;
    dlg.m_nGutterWidth = gutter_width_;
    dlg.m_crNumberColour = number_colour_;
    dlg.m_crGutterColour = gutter_colour_;
    dlg.exec();
    // Taken whether the dialog ended by OK or by Cancel.
    SetLineNumberOptions(dlg.m_bEnable, dlg.m_nGutterWidth, dlg.m_crNumberColour,
                         dlg.m_crGutterColour);
}

void CRFIDReaderDlg::SetLineNumberOptions(int enable, int gutter_width, const QColor& number_colour,
                                          const QColor& gutter_colour) {
    line_numbers_ = enable;
    m_lstMessage->SetLineNumbers(enable != 0);
    if (enable == 0) return;
    gutter_width_ = gutter_width;
    number_colour_ = number_colour;
    gutter_colour_ = gutter_colour;
    m_lstMessage->SetGutterChars(gutter_width);
    m_lstMessage->SetLineNumberColour(number_colour);
    m_lstMessage->SetGutterColour(gutter_colour);
}

void CRFIDReaderDlg::OnBankChange() {
    const int index = static_cast<QComboBox*>(control(kIdBank))->currentIndex();
    if (index < 0 || index > 3) return;
    const protocol::BankDefaults d = protocol::bank_defaults(protocol::Bank(index));
    set_field_text(kIdAddress, std::string(d.address));
    set_field_text(kIdLength, std::string(d.length));
}

// ---------------------------------------------------------------------------
// Control access.

QString CRFIDReaderDlg::text(int id) const {
    return gui::control_text(control(id));
}

void CRFIDReaderDlg::set_text(int id, const QString& value) {
    if (QWidget* w = control(id)) gui::set_control_text(w, value);
}

std::string CRFIDReaderDlg::field(int id) const {
    return text(id).toLatin1().toStdString();
}

void CRFIDReaderDlg::set_field_text(int id, const std::string& value) {
    set_text(id, QString::fromLatin1(value.data(), int(value.size())));
}

bool CRFIDReaderDlg::checked(int id) const {
    auto* box = qobject_cast<QAbstractButton*>(control(id));
    return box != nullptr && box->isChecked();
}

void CRFIDReaderDlg::set_checked(int id, bool on) {
    if (auto* box = qobject_cast<QAbstractButton*>(control(id))) box->setChecked(on);
}

void CRFIDReaderDlg::enable(int id, bool on) {
    if (QWidget* w = control(id)) w->setEnabled(on);
}

void CRFIDReaderDlg::focus(int id) {
    if (QWidget* w = control(id)) w->setFocus(Qt::OtherFocusReason);
}
