#include "rfid_rmc_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTableWidget>

#include "gui/controls.h"
#include "gui/dialog_template.h"
#include "gui/dialog_units.h"
#include "gui/group_controls.h"
#include "gui/handler_table.h"
#include "gui/link_busy.h"
#include "gui/services.h"
#include "gui/status_fields.h"
#include "rfid_sense_btn.h"
#include "tagwright/protocol/log_file.h"
#include "tagwright/protocol/rmc.h"
#include "tagwright/res/pictures.h"
#include "tagwright/session/plan.h"

namespace {

using gui::ControlKind;
namespace p = tagwright::protocol;

constexpr int kPictureBitmap = 145;
constexpr int kMaskBitmap = 153;
constexpr int kKeySize = 27;  // dialog units

struct KeySpec {
    int control;
    int x, y;  // dialog units
    int normal, pressed, hover;
    const char* name;
};

// In the order the page sets the keys up.
constexpr KeySpec kKeys[] = {
    {1053, 152, 28, 151, 149, 150, "Power"},      {1054, 152, 59, 161, 163, 162, "DOWN"},
    {1058, 90, 60, 158, 160, 159, "UP"},          {1059, 152, 97, 164, 166, 165, "Blue ON"},
    {1057, 152, 129, 155, 157, 156, "Blue OFF"},  {1060, 121, 97, 167, 169, 168, "Green ON"},
    {1061, 121, 129, 170, 172, 171, "Green OFF"}, {1062, 90, 97, 173, 175, 174, "Red ON"},
    {1063, 90, 129, 176, 178, 177, "Red OFF"},    {1067, 90, 28, 179, 181, 180, "PAIR"},
};

const KeySpec* key_spec(int control) {
    for (const KeySpec& k : kKeys)
        if (k.control == control) return &k;
    return nullptr;
}

#define KEY(n) \
    { n, ControlKind::Custom, "", key_spec(n)->x, key_spec(n)->y, kKeySize, kKeySize }

const gui::ControlSpec kTemplate[] = {
    {CRFIDRMCDlg::IDC_KEYS_GROUP, ControlKind::GroupBox, "RMC Demo", 9, 5, 264, 252},
    KEY(1067),
    KEY(1053),
    KEY(1058),
    KEY(1054),
    KEY(1062),
    KEY(1063),
    KEY(1060),
    KEY(1061),
    KEY(1059),
    KEY(1057),
    {CRFIDRMCDlg::IDC_SETTINGS_GROUP, ControlKind::GroupBox, "Settings", 9, 259, 264, 77},
    {1037, ControlKind::Label, "Key Define:", 14, 270, 80, 8, CRFIDRMCDlg::IDC_KEY_DEFINE},
    {CRFIDRMCDlg::IDC_KEY_DEFINE, ControlKind::Edit, "", 14, 278, 80, 13},
    {1039, ControlKind::Label, "Command:", 102, 270, 50, 8, CRFIDRMCDlg::IDC_COMMAND},
    {CRFIDRMCDlg::IDC_COMMAND, ControlKind::DropList, "", 102, 278, 50, 60},
    {1041, ControlKind::Label, "Key:", 159, 270, 30, 8, CRFIDRMCDlg::IDC_KEY},
    {CRFIDRMCDlg::IDC_KEY, ControlKind::Edit, "", 159, 278, 30, 13},
    // Wide enough for "0: No Double Key": the key edit (two digits) gives
    // the room.
    {1043, ControlKind::Label, "Flag:", 195, 270, 50, 8, CRFIDRMCDlg::IDC_FLAG},
    {CRFIDRMCDlg::IDC_FLAG, ControlKind::DropList, "", 195, 278, 74, 90},
    {1045, ControlKind::Label, "Serial Number:", 14, 294, 80, 8, CRFIDRMCDlg::IDC_SERIAL},
    {CRFIDRMCDlg::IDC_SERIAL, ControlKind::Edit, "", 14, 302, 80, 13},
    {1047, ControlKind::Label, "Number of Times:", 102, 294, 60, 8, CRFIDRMCDlg::IDC_TIMES},
    {CRFIDRMCDlg::IDC_TIMES, ControlKind::Edit, "", 102, 302, 50, 13},
    {CRFIDRMCDlg::IDC_ADD, ControlKind::Button, "&Add", 158, 301, 53, 14},
    {CRFIDRMCDlg::IDC_SEND, ControlKind::Button, "&Send", 14, 320, 53, 14},
    {CRFIDRMCDlg::IDC_STATUS, ControlKind::Label, "//", 71, 323, 194, 8},
    // The right column ends inside the main window's page area.
    {CRFIDRMCDlg::IDC_SEQUENCES_GROUP, ControlKind::GroupBox, "Send Sequences", 277, 5, 281, 116},
    {CRFIDRMCDlg::IDC_SEQUENCES, ControlKind::Custom, "", 283, 14, 271, 103},
    {CRFIDRMCDlg::IDC_DATA_GROUP, ControlKind::GroupBox, "Communication Data", 277, 124, 281, 212},
    {CRFIDRMCDlg::IDC_LOG, ControlKind::Custom, "", 282, 135, 272, 188},
    {CRFIDRMCDlg::IDC_LOG_FILE, ControlKind::CheckBox, "&Log File", 513, 325, 41, 10},
};

#undef KEY

struct Column {
    const char* title;
    int width;
};
constexpr Column kSequenceColumns[] = {{"Key Define", 100}, {"Command", 75}, {"Key", 40},
                                       {"Flag", 50},        {"SN", 80},      {"Times", 40}};

const char* const kFlagChoices[] = {"0: No Double Key", "1: Flag1", "2: Flag2",
                                    "3: Flag1 + Flag2", "4: Flag3", "5: Flag1 + Flag3",
                                    "6: Flag2 + Flag3"};

QString latin1(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<int>(s.size()));
}

tagwright::session::Exchange key_exchange(const p::RmcKey& key, bool& power_on) {
    const auto plan = tagwright::session::plan_rmc_key(key, power_on);
    return std::get<tagwright::session::Send>(plan.front()).exchange;
}

}  // namespace

CRFIDRMCDlg::CRFIDRMCDlg(QWidget* parent)
    : QWidget(parent), m_timers(this, [this](int id) { OnTimer(id); }) {
    setFont(gui::dialog_font("Arial", 9));
    // The page in the colour of its picture's surround, so the picture
    // blends into it.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(236, 233, 216));
    setPalette(pal);
    setAutoFillBackground(true);
    // The main window's page area (its tab control less the tab row).
    gui::set_dialog_size(this, 561, 337);
    auto controls = gui::build_controls(
        this, kTemplate, [](const gui::ControlSpec& spec, QWidget* owner) -> QWidget* {
            if (spec.kind != ControlKind::Custom) return nullptr;
            if (spec.id == IDC_LOG) return new CRFIDListBox(owner);
            if (spec.id == IDC_SEQUENCES) return new QTableWidget(owner);
            return new CRFIDSenseBtn(spec.id, owner);
        });
    m_log = qobject_cast<CRFIDListBox*>(controls.at(IDC_LOG));
    m_keysGroup = qobject_cast<QGroupBox*>(controls.at(IDC_KEYS_GROUP));
    m_settingsGroup = qobject_cast<QGroupBox*>(controls.at(IDC_SETTINGS_GROUP));
    m_status = qobject_cast<QLabel*>(controls.at(IDC_STATUS));
    m_chkLogFile = qobject_cast<QCheckBox*>(controls.at(IDC_LOG_FILE));
    m_sequences = qobject_cast<QTableWidget*>(controls.at(IDC_SEQUENCES));
    for (std::size_t i = 0; i < std::size(kKeys); ++i)
        m_keys[i] = qobject_cast<CRFIDSenseBtn*>(controls.at(kKeys[i].control));
    OnInitDialog();
}

CRFIDSenseBtn* CRFIDRMCDlg::key(int control) const {
    for (CRFIDSenseBtn* k : m_keys)
        if (k && k->ControlId() == control) return k;
    return nullptr;
}

void CRFIDRMCDlg::OnInitDialog() {
    // The settings panel with its starting values.
    gui::set_dialog_item_text(this, IDC_KEY_DEFINE, "SN pairing");
    auto* command = gui::find_control_as<QComboBox>(this, IDC_COMMAND);
    command->addItems({"M0", "M1"});
    command->setCurrentIndex(0);
    gui::set_dialog_item_text(this, IDC_KEY, "50");
    auto* flag = gui::find_control_as<QComboBox>(this, IDC_FLAG);
    for (const char* choice : kFlagChoices) flag->addItem(choice);
    flag->setCurrentIndex(0);
    auto* serial = gui::find_control_as<QLineEdit>(this, IDC_SERIAL);
    serial->setMaxLength(8);
    serial->setText("FFFFFFFF");
    serial->setEnabled(false);
    auto* times = gui::find_control_as<QLineEdit>(this, IDC_TIMES);
    times->setMaxLength(2);
    times->setText("37");
    // The status line is read by its text (no fixed name); it stays enabled
    // in the inactive panel, so it is neither drawn grey nor heard as off.
    gui::EnableGroupControls(m_settingsGroup, false);
    m_status->setEnabled(true);
    gui::bind_signal<QComboBox>(this, IDC_COMMAND, &QComboBox::currentIndexChanged,
                                &CRFIDRMCDlg::OnCommandChange);

    // The sequence list: six centred columns, the last filling the rest.
    m_sequences->setColumnCount(static_cast<int>(std::size(kSequenceColumns)));
    for (int c = 0; c < m_sequences->columnCount(); ++c) {
        auto* head = new QTableWidgetItem(kSequenceColumns[c].title);
        head->setTextAlignment(Qt::AlignCenter);
        m_sequences->setHorizontalHeaderItem(c, head);
        m_sequences->setColumnWidth(c, kSequenceColumns[c].width);
    }
    QHeaderView* header = m_sequences->horizontalHeader();
    header->setStretchLastSection(true);
    header->setSectionsClickable(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
    m_sequences->verticalHeader()->hide();
    m_sequences->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_sequences->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sequences->setShowGrid(true);
    m_sequences->setEnabled(false);
    gui::name_control(m_sequences, "Send Sequences");
    gui::name_control(m_log, "Communication Data");

    // The keys: the slice of the picture under each, the disc shape, pictures.
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        const KeySpec& spec = kKeys[i];
        CRFIDSenseBtn* btn = m_keys[i];
        btn->SetBackground(btn->geometry(), kPictureBitmap);
        btn->ApplyRoundShape();
        btn->ApplyMaskShape();
        btn->SetMaskMode(kMaskBitmap);
        btn->LoadSlotBitmaps(CRFIDSenseBtn::SlotOf(spec.control), spec.normal, spec.pressed,
                             spec.hover);
        gui::name_control(btn, spec.name);
        gui::uses_link(btn);
        const int control = spec.control;
        if (control == IDC_PAIR) {
            connect(btn, &QAbstractButton::clicked, this, &CRFIDRMCDlg::OnLongPress);
        } else {
            connect(btn, &QAbstractButton::clicked, this,
                    [this, control] { OnShortPress(control); });
        }
    }
    key(1053)->setToolTip("Power");
    key(1054)->setToolTip("Light OFF");

    gui::bind_clicks(this, {{IDC_LOG_FILE, &CRFIDRMCDlg::OnLogFile}});
}

void CRFIDRMCDlg::UpdateData() {
    m_bLogFile = m_chkLogFile->isChecked();
}

void CRFIDRMCDlg::paintEvent(QPaintEvent*) {
    if (m_bFirstPaint) {
        m_bFirstPaint = false;
        m_bmPicture = QImage(tagwright::res::bitmap_path(kPictureBitmap));
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 10), m_bmPicture);
}

void CRFIDRMCDlg::EnableKeys(bool enable) {
    gui::EnableGroupControls(m_keysGroup, enable);
}

void CRFIDRMCDlg::OnShortPress(int control) {
    // Another key's exchange is pausing: its reply is not ours to read.
    if (tagwright::session::LinkBusy::busy()) return;
    const p::RmcKey* rmc = p::find_rmc_key(control);
    CRFIDSenseBtn* btn = key(control);
    if (!rmc || !btn) return;
    tagwright::session::LinkBusy busy;
    UpdateData();
    const tagwright::session::Exchange e = key_exchange(*rmc, m_bPowerState);
    m_log->AddLine(latin1(e.log_text), m_nCmdColour, static_cast<unsigned char>(m_nBackColour));
    const p::Command& c = e.command;
    if (m_link.WriteCMD(c.write_reply_type, c.frame.data(), static_cast<int>(c.frame.size()),
                        c.write_timeout_ms) != 0)
        return;
    m_nReplyColour = rmc->reply_colour;
    // The reader needs the pause; the window keeps painting meanwhile. The
    // key stays enabled and focused: a press meanwhile waits and runs after.
    QPointer<CRFIDRMCDlg> alive(this);
    gui::services().pause_holding_input(static_cast<int>(e.read_delay_ms));
    if (!alive) return;
    std::string reply;
    if (m_link.ReadCMD(c.read_reply_type, reply, c.read_timeout_ms) == 1)
        m_log->AddLine(latin1(reply), m_nReplyColour, static_cast<unsigned char>(m_nBackColour));
}

void CRFIDRMCDlg::OnLongPress() {
    if (tagwright::session::LinkBusy::busy()) return;
    const p::RmcKey* rmc = p::find_rmc_key(IDC_PAIR);
    UpdateData();
    // The other pages' buttons say why they wait; the keys here too.
    m_bPairHadFocus = key(IDC_PAIR)->hasFocus();
    m_pairHold.emplace(QStringLiteral("Waiting for the PAIR reply"));
    EnableKeys(false);
    gui::set_status_text(m_status, "Please waiting...");
    const tagwright::session::Exchange e = key_exchange(*rmc, m_bPowerState);
    m_log->AddLine(latin1(e.log_text), m_nCmdColour, static_cast<unsigned char>(m_nBackColour));
    const p::Command& c = e.command;
    tagwright::session::LinkBusy busy;
    if (m_link.WriteCMD(c.write_reply_type, c.frame.data(), static_cast<int>(c.frame.size()),
                        c.write_timeout_ms) != 0) {
        m_pairHold.reset();
        EnableKeys(true);
        return;
    }
    m_longPressBusy.emplace();
    m_nReplyColour = rmc->reply_colour;
    m_timers.set(kLongPressTimer, kLongPressPeriodMs);
}

void CRFIDRMCDlg::OnTimer(int id) {
    if (id == kLongPressTimer) {
        if (++m_nTick == kLongPressTicks) {
            m_nTick = 0;
            m_timers.kill(kLongPressTimer);
            m_timers.set(kLongPressReadTimer, kLongPressPeriodMs);
        }
        return;
    }
    if (id != kLongPressReadTimer) return;
    m_timers.kill(kLongPressReadTimer);
    const p::Command c = p::rmc_command(p::find_rmc_key(IDC_PAIR)->line);
    std::string reply;
    const bool replied = m_link.ReadCMD(c.read_reply_type, reply, c.read_timeout_ms) == 1;
    // Without a reply nothing is logged for it: the link's stored reply is
    // an older one, not the reader's answer.
    gui::set_status_text(m_status,
                         replied ? QString::fromStdString(p::log_display_text(reply)).trimmed()
                                 : QStringLiteral("no reply"));
    if (replied)
        m_log->AddLine(latin1(m_link.GetCMDData(static_cast<unsigned>(c.read_reply_type))),
                       m_nReplyColour, static_cast<unsigned char>(m_nBackColour));
    m_status->update();
    m_longPressBusy.reset();
    m_pairHold.reset();
    EnableKeys(true);
    // Disabling the pressed key moved the focus on; it comes back.
    if (m_bPairHadFocus && isVisible()) key(IDC_PAIR)->setFocus(Qt::OtherFocusReason);
    m_bPairHadFocus = false;
}

void CRFIDRMCDlg::OnLogFile() {
    UpdateData();
    m_log->SetLogPath2(m_bLogFile ? m_strRMCLogFile : QString());
}

void CRFIDRMCDlg::OnCommandChange() {
    // Only "M1" carries a serial number.
    const bool m1 = gui::dialog_item_text(this, IDC_COMMAND) == "M1";
    gui::enable_dialog_item(this, IDC_SERIAL, m1);
}
