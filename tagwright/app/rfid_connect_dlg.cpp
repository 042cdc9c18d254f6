#include "rfid_connect_dlg.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QTimer>

#include "gui/background_call.h"
#include "gui/controls.h"
#include "gui/dialog_template.h"
#include "gui/dialog_units.h"
#include "gui/drop_down_combo.h"
#include "gui/handler_table.h"
#include "gui/services.h"
#include "tagwright/session/link_transfer.h"
#include "tagwright/session/plan.h"
#include "tagwright_globals.h"

std::string g_strComPort;

namespace {

using gui::ControlSpec;
using Kind = gui::ControlKind;

constexpr ControlSpec kTemplate[] = {
    {CRFIDConnectDlg::kIdGroup, Kind::GroupBox, "Communication Information : ", 7, 5, 226, 62},
    {CRFIDConnectDlg::kIdProgress, Kind::Label, "", 14, 18, 212, 10},
    {CRFIDConnectDlg::kIdResult, Kind::Label, "", 14, 32, 212, 30},
    {CRFIDConnectDlg::kIdPortList, Kind::Custom, "", 7, 74, 100, 60},
    {CRFIDConnectDlg::kIdConnect, Kind::Button, "&Connect", 113, 73, 56, 14},
    {CRFIDConnectDlg::kIdEnterReader, Kind::DefaultButton, "&Enter Reader", 175, 73, 58, 14},
};

constexpr const char* kPortFail =
    "Communication port fail. Please plug in Reader again or configuring the serial port "
    "connection manually.";

QString text_of(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

QWidget* make_control(const ControlSpec& spec, QWidget* parent) {
    if (spec.id == CRFIDConnectDlg::kIdPortList) {
        auto* combo = new gui::DropDownCombo(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        return combo;
    }
    return nullptr;
}

}  // namespace

CRFIDConnectDlg::CRFIDConnectDlg(QWidget* parent)
    : QDialog(parent), m_timers(this, [this](int id) { OnTimer(id); }) {
    setWindowTitle(QStringLiteral("Create Communication"));
    setFont(gui::dialog_font("Arial", 9));
    gui::set_dialog_size(this, 240, 94);
    auto controls = gui::build_controls(this, kTemplate, make_control);
    m_btnConnect = qobject_cast<QPushButton*>(controls[kIdConnect]);
    m_btnEnterReader = qobject_cast<QPushButton*>(controls[kIdEnterReader]);
    m_cmbPorts = qobject_cast<QComboBox*>(controls[kIdPortList]);
    for (int id : {kIdProgress, kIdResult}) {
        auto* label = qobject_cast<QLabel*>(controls[id]);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // The progress and result lines are read by their texts (no fixed name).
    gui::name_control(m_cmbPorts, QStringLiteral("Serial port"));
    gui::bind_clicks(this, {{kIdConnect, &CRFIDConnectDlg::OnConnect},
                            {kIdEnterReader, &CRFIDConnectDlg::OnEnterReader}});
    connect(static_cast<gui::DropDownCombo*>(m_cmbPorts), &gui::DropDownCombo::droppingDown, this,
            &CRFIDConnectDlg::OnDropdownPortList);
}

template <class F>
auto CRFIDConnectDlg::OnLink(F&& work) {
    m_bBusy = true;
    decltype(work()) result{};
    gui::run_while_painting([&] { result = work(); });
    m_bBusy = false;
    if (m_bClosePending) {
        m_bClosePending = false;
        QTimer::singleShot(0, this, [this] { close(); });
    }
    return result;
}

void CRFIDConnectDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
}

void CRFIDConnectDlg::OnInitDialog() {
    m_btnEnterReader->setEnabled(false);
    m_btnConnect->setEnabled(false);
    m_cmbPorts->setEnabled(false);
    m_timers.set(1, 500);
}

void CRFIDConnectDlg::OnTimer(int id) {
    m_timers.kill(id);
    if (id == 1) {
        AutomaticSearch();
    } else if (id == 2) {
        gui::enable_dialog_item(this, kIdProgress, false);
        m_cmbPorts->setEnabled(false);
        m_btnConnect->setEnabled(false);
        m_btnEnterReader->setEnabled(true);
    }
}

void CRFIDConnectDlg::AutomaticSearch() {
    gui::set_dialog_item_text(this, kIdProgress, QStringLiteral("Searching the Reader device..."));
    CStringArray ports;
    const unsigned n = m_corvel.GetSerialPort(1, ports);
    if (n >= 2) {
        ProbePorts(ports, n);
        return;
    }
    if (OnLink([this] { return m_corvel.COMPortAC(); }) == 1) {
        m_bConnectFlag = 1;
        g_strComPort = m_corvel.GetCOM();
        gui::set_dialog_item_text(this, kIdProgress,
                                  QStringLiteral("The UHF RFID Reader was verified."));
        gui::set_dialog_item_text(
            this, kIdResult, QStringLiteral("Communication %1 open.").arg(text_of(g_strComPort)));
        m_timers.set(2, 500);
    } else {
        gui::set_dialog_item_text(this, kIdResult, QString::fromLatin1(kPortFail));
        m_btnConnect->setEnabled(true);
        m_cmbPorts->setEnabled(true);
        RefillPortList();
    }
}

void CRFIDConnectDlg::ProbePorts(const CStringArray& ports, unsigned count) {
    namespace s = tagwright::session;
    const s::Exchange probe = std::get<s::Send>(s::plan_version().front()).exchange;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned position = m_corvel.GetCOMIndex(i);
        if (position >= ports.size()) continue;
        const std::string& name = ports[position];
        std::optional<std::string> entry = OnLink([&]() -> std::optional<std::string> {
            if (!m_corvel.Open(name)) return std::nullopt;  // the link showed why
            const s::ExchangeResult result = s::link_transfer(m_corvel, probe);
            m_corvel.Close();
            return name + ", " + result.reply;
        });
        if (entry) m_cmbPorts->insertItem(static_cast<int>(i), text_of(*entry));
    }
    m_cmbPorts->setCurrentIndex(0);
    gui::set_dialog_item_text(
        this, kIdResult,
        QStringLiteral("There are %1 Reader to be found. Choose one to operate.").arg(count));
    m_cmbPorts->setEnabled(true);
    m_btnConnect->setEnabled(true);
    m_nPortListFilter = 1;
}

void CRFIDConnectDlg::OnConnect() {
    if (m_bConnectFlag != 0) return;
    m_bConnectFlag = 1;
    gui::set_dialog_item_text(this, kIdProgress, QStringLiteral("Searching the Reader..."));
    gui::enable_dialog_item(this, kIdProgress, true);
    gui::set_dialog_item_text(this, kIdResult, QStringLiteral(" "));
    m_btnConnect->setEnabled(false);
    if (OnLink([this] { return m_corvel.COMPortAC(); }) == 1) {
        g_strComPort = m_corvel.GetCOM();
        gui::set_dialog_item_text(
            this, kIdResult, QStringLiteral("Communication %1 open.").arg(text_of(g_strComPort)));
        gui::enable_dialog_item(this, kIdProgress, false);
        m_cmbPorts->setEnabled(false);
        m_btnConnect->setEnabled(false);
        m_btnEnterReader->setEnabled(true);
    } else {
        m_bConnectFlag = 0;
        gui::set_dialog_item_text(this, kIdResult, QString::fromLatin1(kPortFail));
        gui::enable_dialog_item(this, kIdProgress, false);
        m_btnConnect->setEnabled(true);
    }
}

void CRFIDConnectDlg::OnEnterReader() {
    accept();
}

void CRFIDConnectDlg::OnDropdownPortList() {
    RefillPortList();
}

void CRFIDConnectDlg::RefillPortList() {
    for (int i = m_cmbPorts->count() - 1; i >= 0; --i) m_cmbPorts->removeItem(i);
    CStringArray ports;
    const unsigned count = m_corvel.GetSerialPort(m_nPortListFilter, ports);
    for (unsigned i = 0; i < count; ++i) {
        const unsigned position = m_corvel.GetCOMIndex(i);
        if (position < ports.size()) m_cmbPorts->addItem(text_of(ports[position]));
    }
    m_cmbPorts->setCurrentIndex(0);
}

void CRFIDConnectDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (m_bBusy) {  // the port is in use: ask once the exchange is over
        m_bClosePending = true;
        return;
    }
    if (!gui::services().question(this, QString::fromUtf8(tagwright::app::kExitCaption),
                                  QString::fromUtf8(tagwright::app::kExitQuestion)))
        return;
    m_bQuit = true;
    m_corvel.Close();
    done(QDialog::Rejected);
}
