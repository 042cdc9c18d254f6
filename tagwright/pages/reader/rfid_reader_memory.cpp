// Tag memory commands of the reader page: Select, the access password and
// select pre-processes, Read, Write, Lock and Kill. Checks, frames and reply
// texts come from the session library, shared with the command line.
#include <QLineEdit>

#include "reader_control_ids.h"
#include "rfid_reader_dlg.h"
#include "tagwright/protocol/field_check.h"
#include "tagwright/session/link_busy.h"

using namespace tagwright::reader;
namespace protocol = tagwright::protocol;
namespace session = tagwright::session;

namespace {

// The field of the refusal that ended the plan, if one did.
std::optional<protocol::Field> ending_refusal(const session::Plan& plan) {
    for (const session::Step& step : plan) {
        if (const auto* r = std::get_if<session::Refuse>(&step); r && r->ends_command)
            return r->refusal.field;
    }
    return std::nullopt;
}

}  // namespace

session::PlanResult CRFIDReaderDlg::RunCommand(const session::Plan& plan, int button) {
    enable(button, false);
    // While another page's exchange pauses, a click here is ignored.
    if (session::LinkBusy::busy()) return {};
    return session::run_plan(plan, *this);
}

void CRFIDReaderDlg::OnRead() {
    UpdateData();
    const session::Plan plan = session::plan_read(m_Fields);
    const session::PlanResult result = RunCommand(plan, kIdRead);
    // A refused access password ends the Read where it stands, focus on the
    // password; the other ways out end on the Read button.
    if (result.refused && ending_refusal(plan) == protocol::Field::AccessPassword) {
        enable(kIdRead, true);
        return;
    }
    control(kIdReadWriteStatus)->update();
    enable(kIdRead, true);
    focus(kIdRead);
}

void CRFIDReaderDlg::OnWrite() {
    UpdateData();
    const session::PlanResult result = RunCommand(session::plan_write(m_Fields), kIdWrite);
    if (result.refused) {
        enable(kIdWrite, true);
        return;
    }
    control(kIdReadWriteStatus)->update();
    enable(kIdWrite, true);
    focus(kIdWrite);
}

void CRFIDReaderDlg::OnSelect() {
    UpdateData();
    RunCommand(session::plan_select(m_Fields), kIdSelect);  // the reply is only logged
    enable(kIdSelect, true);
}

void CRFIDReaderDlg::OnLock() {
    UpdateData();
    const session::PlanResult result = RunCommand(session::plan_lock(m_Fields), kIdLock);
    if (result.sent) control(kIdLockStatus)->update();
    enable(kIdLock, true);
}

void CRFIDReaderDlg::OnKill() {
    UpdateData();
    const session::PlanResult result = RunCommand(session::plan_kill(m_Fields), kIdKill);
    if (result.sent) control(kIdKillStatus)->update();
    enable(kIdKill, true);
}

// The two pre-process boxes exclude each other.
void CRFIDReaderDlg::OnPasswordPreProcess() {
    if (checked(kIdPasswordPreProcess)) set_checked(kIdSelectPreProcess, false);
}

void CRFIDReaderDlg::OnSelectPreProcess() {
    if (checked(kIdSelectPreProcess)) set_checked(kIdPasswordPreProcess, false);
}

void CRFIDReaderDlg::OnWriteDataChange() {
    const std::string hint = protocol::write_length_hint(field(kIdLength), field(kIdWriteData));
    control(kIdWriteData)->setToolTip(QString::fromLatin1(hint.data(), int(hint.size())));
}
