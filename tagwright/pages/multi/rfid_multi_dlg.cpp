#include "rfid_multi_dlg.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <variant>

#include "gui/controls.h"
#include "gui/dialog_template.h"
#include "gui/dialog_units.h"
#include "gui/handler_table.h"
#include "gui/link_busy.h"
#include "gui/services.h"
#include "multi_tag_model.h"
#include "tagwright/session/link_busy.h"
#include "tagwright/session/link_transfer.h"
#include "tagwright/session/plan.h"

namespace {

using gui::ControlKind;

constexpr gui::ControlSpec kTemplate[] = {
    {CRFIDMultiDlg::IDC_READ, ControlKind::Button, "&Read", 12, 8, 50, 14},
    {CRFIDMultiDlg::IDC_REPEAT, ControlKind::CheckBox, "Repeat", 70, 10, 44, 10},
    {CRFIDMultiDlg::IDC_CLEAR, ControlKind::Button, "&Clear", 122, 8, 50, 14},
    // The list ends inside the main window's page area.
    {0, ControlKind::GroupBox, "Multi Read List :", 6, 26, 553, 310},
    {CRFIDMultiDlg::IDC_LIST, ControlKind::Custom, "", 12, 37, 541, 293},
};

tagwright::session::Exchange inventory_exchange() {
    const auto plan = tagwright::session::plan_multi();
    return std::get<tagwright::session::Send>(plan.front()).exchange;
}

}  // namespace

CRFIDMultiDlg::CRFIDMultiDlg(QWidget* parent)
    : QWidget(parent),
      m_model(new CMultiTagModel(this)),
      m_timers(this, [this](int id) { OnTimer(id); }) {
    setFont(gui::dialog_font("Arial", 9));
    // The main window's page area (its tab control less the tab row).
    gui::set_dialog_size(this, 561, 337);
    auto controls = gui::build_controls(
        this, kTemplate, [](const gui::ControlSpec& spec, QWidget* owner) -> QWidget* {
            if (spec.kind != ControlKind::Custom) return nullptr;
            return new QTableView(owner);
        });
    m_list = qobject_cast<QTableView*>(controls.at(IDC_LIST));
    m_btnRead = qobject_cast<QPushButton*>(controls.at(IDC_READ));
    gui::uses_link(m_btnRead);
    m_chkRepeat = qobject_cast<QCheckBox*>(controls.at(IDC_REPEAT));
    gui::name_control(m_list, "Multi Read List");

    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    m_list->setWordWrap(false);
    m_list->verticalHeader()->hide();
    QHeaderView* header = m_list->horizontalHeader();
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
    const int client = m_list->contentsRect().width();
    m_list->setColumnWidth(CMultiTagModel::kTag, client - client / 8);
    m_list->setColumnWidth(CMultiTagModel::kCount, client / 8);

    gui::bind_clicks(this,
                     {{IDC_READ, &CRFIDMultiDlg::OnRead}, {IDC_CLEAR, &CRFIDMultiDlg::OnClear}});
}

void CRFIDMultiDlg::UpdateData() {
    m_bRepeat = m_chkRepeat->isChecked();
}

void CRFIDMultiDlg::OnRead() {
    UpdateData();
    if (m_nLoop == 1) {
        m_nLoop = 0;
        m_timers.kill(kLoopTimer);
        gui::set_button_caption(m_btnRead, "&Read");
        m_btnRead->setFocus();
        return;
    }
    if (m_bRepeat) {
        m_nLoop = 1;
        gui::set_button_caption(m_btnRead, "&Stop");
        m_btnRead->setEnabled(false);
        m_timers.set(kLoopTimer, kLoopSpacingMs);
        m_btnRead->setFocus();
        return;
    }
    if (tagwright::session::LinkBusy::busy()) return;  // another page's exchange is pausing
    if (Inventory() != 0) m_btnRead->setEnabled(true);
    m_btnRead->setFocus();
}

void CRFIDMultiDlg::OnClear() {
    UpdateData();
    m_model->Clear();
}

void CRFIDMultiDlg::OnTimer(int id) {
    if (id == kLoopTimer) OnLoopCycle();
}

void CRFIDMultiDlg::OnLoopCycle() {
    m_timers.kill(kLoopTimer);
    if (tagwright::session::LinkBusy::busy()) {
        // Another exchange is pausing in its own wait: try again later
        // rather than read its reply.
        m_timers.set(kLoopTimer, kLoopSpacingMs);
        return;
    }
    if (Inventory() != 0) {
        m_btnRead->setEnabled(true);
        return;
    }
    UpdateData();
    if (m_bRepeat && m_nLoop == 1 && m_bConnectFlag == 1) m_timers.set(kLoopTimer, kLoopSpacingMs);
    m_btnRead->setEnabled(true);
}

int CRFIDMultiDlg::Inventory() {
    tagwright::session::LinkBusy busy;
    const tagwright::session::ExchangeResult result =
        tagwright::session::link_transfer(m_link, inventory_exchange());
    if (result.write_result == 0 && result.replied) m_model->MergeReply(result.reply);
    return result.write_result;
}
