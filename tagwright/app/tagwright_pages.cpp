#include "tagwright_pages.h"

#include "gui/dialog_template.h"
#include "gui/dialog_units.h"
#include "tagwright_globals.h"

namespace {

using gui::ControlSpec;
using Kind = gui::ControlKind;
using namespace tagwright::app;

}  // namespace

#ifndef TAGWRIGHT_HAVE_PAGE_READER
// The reader information group only.
CRFIDReaderDlg::CRFIDReaderDlg(QWidget* parent) : QWidget(parent) {
    static constexpr ControlSpec kTemplate[] = {
        {1006, Kind::GroupBox, "Reader Information", 7, 4, 246, 58},
        {1007, Kind::Label, "COM Port Info. :", 14, 18, 66, 9, kIdPortText},
        {kIdPortText, Kind::ReadOnlyEdit, "", 84, 16, 160, 12},
        {1008, Kind::Label, "Firmware Version :", 14, 32, 66, 9, kIdFirmware},
        {kIdFirmware, Kind::ReadOnlyEdit, "", 84, 30, 160, 12},
        {1009, Kind::Label, "Reader ID :", 14, 46, 66, 9, kIdReaderId},
        {kIdReaderId, Kind::ReadOnlyEdit, "", 84, 44, 160, 12},
    };
    setFont(gui::dialog_font("Arial", 9));
    setAccessibleName(QStringLiteral("Reader page"));
    gui::build_controls(this, kTemplate);
    // Every later exchange waits for pending reads.
    m_bGetOverResultWait = 1;
}
#endif

#ifndef TAGWRIGHT_HAVE_PAGE_RMC
CRFIDRMCDlg::CRFIDRMCDlg(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("RMC page"));
}
#endif

#ifndef TAGWRIGHT_HAVE_PAGE_MULTI
CRFIDMultiDlg::CRFIDMultiDlg(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Multi page"));
}
#endif
