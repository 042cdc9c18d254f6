#include "about_dlg.h"

#include <QLabel>

#include "app_icons.h"
#include "gui/controls.h"
#include "gui/dialog_template.h"
#include "gui/dialog_units.h"
#include "gui/handler_table.h"

namespace {

using gui::ControlSpec;
using Kind = gui::ControlKind;

constexpr int kIdIcon = 1100;
constexpr int kIdOk = 1;

constexpr ControlSpec kTemplate[] = {
    {kIdIcon, Kind::Label, "", 14, 14, 21, 20},
    {0, Kind::Label, "Tagwright, Version 1.4.7.14", 42, 14, 114, 8},
    {0, Kind::Label, "Utility for UHF RFID readers on a serial port", 42, 26, 160, 8},
    {kIdOk, Kind::DefaultButton, "OK", 153, 41, 50, 14},
};

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Tagwright"));
    setFont(gui::dialog_font("Arial", 9));
    gui::set_dialog_size(this, 210, 62);
    auto controls = gui::build_controls(this, kTemplate);
    auto* icon = qobject_cast<QLabel*>(controls[kIdIcon]);
    icon->setPixmap(tagwright::app::icon_by_number(128).pixmap(32, 32));
    gui::name_control(icon, QStringLiteral("Program icon"));
    gui::bind_clicks(this, {{kIdOk, &CAboutDlg::accept}});
}
