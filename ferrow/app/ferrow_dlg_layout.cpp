// Dialog template 102: the controls, their texts and places in dialog units.
#include <QDialog>
#include <QPainter>
#include <QPixmap>

#include "control_ids.h"
#include "ferrow_dlg.h"
#include "gui/dialog_template.h"

namespace ferrow {

namespace {

using gui::ControlSpec;
using Kind = gui::ControlKind;

// In template order.
constexpr ControlSpec kTemplate[] = {
    {0, Kind::Label, "COM Port", 10, 8, 33, 9, kIdComPort},
    {kIdComPort, Kind::DropList, "", 46, 6, 42, 43},
    {kIdOpenPort, Kind::Button, "Open COM Port", 174, 41, 58, 14},
    {kIdSendData, Kind::Button, "Send Data", 174, 210, 58, 14},
    {kIdExit, Kind::Button, "E&xit", 174, 253, 58, 14},
    {kIdRxData, Kind::MultiLineEdit, "", 11, 49, 149, 67},
    {kIdClearRxData, Kind::Button, "Clear Rx Data", 174, 95, 58, 14},
    {kIdTxData, Kind::MultiLineEdit, "", 12, 175, 149, 67},
    {0, Kind::GroupBox, "Receive", 5, 37, 163, 87, kIdRxData},
    {0, Kind::GroupBox, "Transmit", 5, 163, 163, 87, kIdTxData},
    {kIdClearTxData, Kind::Button, "Clear Tx Data", 174, 231, 58, 14},
    {kIdClosePort, Kind::Button, "Close COM Port", 174, 59, 58, 14},
    {kIdShowRxData, Kind::CheckBox, "Show Rx Data", 175, 78, 56, 14},
    {kIdRxCounter, Kind::ReadOnlyEdit, "", 50, 129, 46, 13},
    {0, Kind::Label, "Rx Counter", 12, 133, 37, 9, kIdRxCounter},
    {kIdClearRxCounter, Kind::Button, "Clear Rx Counter", 102, 129, 58, 14},
    {kIdBaudrate, Kind::DropList, "", 46, 23, 42, 59},
    {kIdLoadFile, Kind::Button, "Load File", 174, 169, 58, 14},
    {kIdFileSize, Kind::Edit, "", 127, 253, 41, 14},
    {kIdTxCounter, Kind::Edit, "", 50, 253, 41, 15},
    {0, Kind::Label, "File Size", 95, 257, 30, 9, kIdFileSize},
    {0, Kind::Label, "Tx Counter", 12, 255, 37, 12, kIdTxCounter},
    {kIdSendFile, Kind::Button, "Send File", 174, 189, 58, 14},
    {0, Kind::Label, "Rx Time", 12, 145, 34, 8, kIdRxTime},
    {kIdRxTime, Kind::Edit, "", 50, 145, 71, 12},
    {0, Kind::Label, "Tx Time", 12, 273, 33, 8, kIdTxTime},
    {kIdTxTime, Kind::Edit, "", 50, 271, 71, 12},
    {0, Kind::Label, "Stop bit", 94, 8, 28, 9, kIdStopBit},
    {0, Kind::Label, "Parity value", 94, 24, 40, 9, kIdParity},
    {kIdStopBit, Kind::DropList, "", 135, 6, 34, 33},
    {0, Kind::Label, "Baudrate", 10, 24, 31, 9, kIdBaudrate},
    {kIdParity, Kind::DropList, "", 135, 23, 34, 37},
};

// The buttons reach furthest right, to 174 + 58 = 232 dialog units, which leaves a margin of 7. A
// wider control or column needs this raised too.
constexpr int kDialogWidth = 239;
// The Tx Time edit ends lowest, at 271 + 12 = 283, which leaves 6 units below it.
constexpr int kDialogHeight = 289;

}  // namespace

std::map<int, QWidget*> build_dialog_controls(QDialog* dialog) {
    gui::set_dialog_size(dialog, kDialogWidth, kDialogHeight);
    // The rows are handed over in table order, which is also the tab order, so moving a row
    // changes how the keyboard walks the dialog.
    return gui::build_controls(dialog, kTemplate);
}

// Drawn in code, so no image file is needed. A QPixmap requires a running GUI application, so this
// must not be called before CFerrowApp exists.
QIcon terminal_icon() {
    QPixmap pixmap(32, 32);
    // A new pixmap's contents are undefined until filled; without this the corners around the body
    // could show garbage.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1f, 0x5f, 0xa8));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 6, 28, 20, 4, 4);
    p.setBrush(Qt::white);
    // Five dots centred at x = 7.5, 11.75, 16, 20.25 and 24.5, symmetric about the middle of the
    // 32-pixel icon.
    for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(7.5 + i * 4.25, 13), 1.6, 1.6);
    // Four dots from 9.6 to 22.35, shifted by about half a step so that they sit between those
    // above.
    for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(9.6 + i * 4.25, 19), 1.6, 1.6);
    // Painting has to end before the pixmap is copied into the icon, as p itself lives until the
    // function returns.
    p.end();
    return QIcon(pixmap);
}

}  // namespace ferrow
