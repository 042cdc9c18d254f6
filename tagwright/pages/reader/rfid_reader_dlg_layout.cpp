// Dialog template 104: the controls, their texts and places in dialog units,
// text limits and accessible names.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include "gui/controls.h"
#include "gui/dialog_template.h"
#include "gui/dialog_units.h"
#include "gui/status_fields.h"
#include "reader_control_ids.h"
#include "rfid_list_box.h"
#include "rfid_reader_dlg.h"
#include "tagwright/protocol/field_check.h"

using namespace tagwright::reader;
using gui::ControlSpec;
using Kind = gui::ControlKind;

namespace {

// Page size in dialog units; it fits the main window's tab page.
constexpr int kPageWidth = 545;
constexpr int kPageHeight = 308;

// Ids of the custom kinds made by the factory below.
bool is_status(int id) {
    return id == kIdReadWriteStatus || id == kIdLockStatus || id == kIdKillStatus;
}

// Groups top to bottom on the left, the communication log on the right; the
// order is the tab order.
constexpr ControlSpec kTemplate[] = {
    {kIdReaderInfoGroup, Kind::GroupBox, "Reader Information", 4, 0, 330, 44},
    {kIdComPortLabel, Kind::Label, "COM Port Info. :", 10, 11, 70, 8, kIdComPortText},
    {kIdComPortText, Kind::ReadOnlyEdit, "", 82, 9, 244, 11},
    {kIdFirmwareLabel, Kind::Label, "Firmware Version :", 10, 21, 70, 8, kIdFirmwareVersion},
    {kIdFirmwareVersion, Kind::ReadOnlyEdit, "", 82, 20, 244, 11},
    {kIdReaderIdLabel, Kind::Label, "Reader ID :", 10, 32, 70, 8, kIdReaderId},
    {kIdReaderId, Kind::ReadOnlyEdit, "", 82, 31, 244, 11},

    {kIdBasicGroup, Kind::GroupBox, "Basic Command", 4, 45, 330, 71},
    {kIdIntervalLabel, Kind::Label, "&Repeat Time Interval:", 10, 57, 80, 8, kIdInterval},
    {kIdInterval, Kind::Edit, "", 92, 55, 40, 11},
    {kIdRepeatLabel, Kind::Label, "Repeat", 294, 57, 30, 8},
    {kIdEpc, Kind::Button, "&EPC", 10, 68, 44, 13},
    {kIdEpcResult, Kind::Edit, "", 58, 69, 232, 11},
    {kIdEpcRepeat, Kind::CheckBox, "", 304, 69, 12, 11},
    {kIdTid, Kind::Button, "&TID", 10, 83, 44, 13},
    {kIdTidResult, Kind::Edit, "", 58, 84, 232, 11},
    {kIdTidRepeat, Kind::CheckBox, "", 304, 84, 12, 11},
    {kIdMulti, Kind::Button, "&Multi", 10, 98, 44, 13},
    {kIdMultiRepeat, Kind::CheckBox, "", 304, 99, 12, 11},

    {kIdSelectGroup, Kind::GroupBox, "Select Command", 4, 117, 330, 54},
    {0, Kind::Label, "MemBank:", 10, 129, 34, 8, kIdSelectBank},
    {kIdSelectBank, Kind::DropList, "", 46, 127, 54, 60},
    {0, Kind::Label, "Bit Address:", 106, 129, 44, 8, kIdBitAddress},
    {kIdBitAddress, Kind::Edit, "", 150, 127, 30, 11},
    {0, Kind::Label, "Bit Length:", 186, 129, 40, 8, kIdBitLength},
    {kIdBitLength, Kind::Edit, "", 226, 127, 22, 11},
    {kIdSelect, Kind::Button, "&Select", 282, 126, 44, 13},
    {0, Kind::Label, "Bit Data:", 10, 143, 34, 8, kIdBitData},
    {kIdBitData, Kind::Edit, "", 46, 141, 280, 11},
    {kIdSelectPreProcess, Kind::CheckBox, "Set  to pre-process command", 10, 156, 160, 11},

    {kIdParameterGroup, Kind::GroupBox, "Parameter Settings", 4, 172, 330, 29},
    {kIdBankLabel, Kind::Label, "MemBank:", 10, 185, 34, 8, kIdBank},
    {kIdBank, Kind::DropList, "", 46, 183, 54, 60},
    {kIdAddressLabel, Kind::Label, "Address:", 106, 185, 32, 8, kIdAddress},
    {kIdAddress, Kind::Edit, "", 140, 183, 36, 11},
    {kIdLengthLabel, Kind::Label, "Length:", 184, 185, 28, 8, kIdLength},
    {kIdLength, Kind::Edit, "", 214, 183, 24, 11},

    {kIdReadWriteGroup, Kind::GroupBox, "Reader / Write Command", 4, 202, 330, 59},
    {kIdRead, Kind::Button, "&Read", 10, 212, 44, 13},
    {kIdReadData, Kind::Edit, "", 58, 213, 268, 11},
    {kIdWrite, Kind::Button, "&Write", 10, 227, 44, 13},
    {kIdWriteData, Kind::Edit, "", 58, 228, 268, 11},
    {kIdAccessPasswordLabel, Kind::Label, "Access \nPassword:", 10, 241, 40, 18, kIdAccessPassword},
    {kIdAccessPassword, Kind::Edit, "", 52, 244, 44, 11},
    {kIdPasswordPreProcess, Kind::CheckBox, "Set to pre-process command", 100, 244, 100, 11},
    // Widened into the room the check box does not need.
    {kIdReadWriteStatus, Kind::Custom, "", 202, 244, 128, 11},

    {kIdLockGroup, Kind::GroupBox, "Lock Command", 4, 262, 164, 44},
    {0, Kind::Label, "Mask Field:", 10, 275, 46, 8, kIdLockMask},
    {kIdLockMask, Kind::Edit, "", 58, 273, 24, 11},
    {kIdLock, Kind::Button, "&Lock", 118, 272, 44, 13},
    {0, Kind::Label, "Action Field:", 10, 291, 46, 8, kIdLockAction},
    {kIdLockAction, Kind::Edit, "", 58, 289, 24, 11},
    {kIdLockStatus, Kind::Custom, "", 86, 289, 76, 11},

    {kIdKillGroup, Kind::GroupBox, "Kill Command", 170, 262, 164, 44},
    {0, Kind::Label, "Kill Password:", 176, 275, 64, 8, kIdKillPassword},
    {kIdKillPassword, Kind::Edit, "", 242, 273, 38, 11},
    {kIdKill, Kind::Button, "&Kill", 284, 272, 44, 13},
    {0, Kind::Label, "Recommission Bits:", 176, 291, 66, 8, kIdRecommissionBits},
    {kIdRecommissionBits, Kind::Edit, "", 242, 289, 14, 11},
    // Wide enough for "(B: Insufficient Power)".
    {kIdKillStatus, Kind::Custom, "", 258, 290, 72, 10},

    {kIdMessageGroup, Kind::GroupBox, "Communication Message", 338, 0, 205, 306},
    {kIdMessageList, Kind::Custom, "", 344, 10, 193, 274},
    {kIdLogFile, Kind::CheckBox, "&Log File", 344, 290, 60, 11},
    {kIdLineNumberOptions, Kind::Button, "Line Number Options...", 432, 288, 105, 14},
};

// Names of the controls that have no label of their own.
const std::pair<int, const char*> kNames[] = {
    {kIdEpcResult, "EPC result"},
    {kIdTidResult, "TID result"},
    {kIdReadData, "Read data"},
    {kIdWriteData, "Write data"},
    {kIdReadWriteStatus, "Read/Write status"},
    {kIdLockStatus, "Lock status"},
    {kIdKillStatus, "Kill status"},
    {kIdMessageList, "Communication Message"},
    {kIdEpcRepeat, "Repeat EPC"},
    {kIdTidRepeat, "Repeat TID"},
    {kIdMultiRepeat, "Repeat Multi"},
    {kIdAccessPassword, "Access Password"},
};

// The two pre-process boxes read alike; the description tells them apart.
const std::pair<int, const char*> kDescriptions[] = {
    {kIdSelectPreProcess, "Runs Select before Read and Write"},
    {kIdPasswordPreProcess, "Sends the access password before Read and Write"},
};

// Text limits of the memory fields.
const std::pair<int, tagwright::protocol::Field> kLimited[] = {
    {kIdAddress, tagwright::protocol::Field::Address},
    {kIdLength, tagwright::protocol::Field::Length},
    {kIdAccessPassword, tagwright::protocol::Field::AccessPassword},
    {kIdBitAddress, tagwright::protocol::Field::BitAddress},
    {kIdBitLength, tagwright::protocol::Field::BitLength},
    {kIdLockMask, tagwright::protocol::Field::LockMask},
    {kIdLockAction, tagwright::protocol::Field::LockAction},
    {kIdKillPassword, tagwright::protocol::Field::KillPassword},
    {kIdRecommissionBits, tagwright::protocol::Field::RecommissionBits},
};

// Red text; `on_window`: on the page's own background.
void make_red(QWidget* w, bool on_window = true) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, QColor(255, 0, 0));
    pal.setColor(QPalette::WindowText, QColor(255, 0, 0));
    if (on_window) pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    w->setPalette(pal);
}

}  // namespace

void CRFIDReaderDlg::build_controls() {
    // The template's font, whatever page the window puts us on.
    setFont(gui::dialog_font(QStringLiteral("Arial"), 9));
    const gui::DialogUnits du(font());
    setMinimumSize(du.size(kPageWidth, kPageHeight));
    resize(minimumSize());
    controls_ = gui::build_controls(
        this, kTemplate, [this](const ControlSpec& spec, QWidget* parent) -> QWidget* {
            if (spec.id == kIdMessageList) return m_lstMessage = new CRFIDListBox(parent);
            if (spec.id == kIdKillStatus) {
                // A value under a fixed name: a
                // screen reader reads both.
                QLineEdit* field = gui::make_value_field(parent, "Kill status");
                make_red(field, false);
                return field;
            }
            if (is_status(spec.id)) {
                auto* edit = new QLineEdit(parent);
                edit->setReadOnly(true);
                make_red(edit);
                return edit;
            }
            return nullptr;
        });
    for (const ControlSpec& spec : kTemplate) {
        QWidget* w = control(spec.id);
        if (!w) continue;
        if (spec.kind == Kind::Button || (spec.kind == Kind::CheckBox && *spec.text != '\0'))
            gui::name_control(w, QString::fromUtf8(spec.text));
    }
    for (const auto& [id, name] : kNames) gui::name_control(control(id), QString::fromUtf8(name));
    for (const auto& [id, text] : kDescriptions)
        control(id)->setAccessibleDescription(QString::fromUtf8(text));
    for (const auto& [id, f] : kLimited) {
        static_cast<QLineEdit*>(control(id))
            ->setMaxLength(int(tagwright::protocol::field_limit(f)));
    }
}
