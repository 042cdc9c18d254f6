#include "rfid_lno_dlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "gui/controls.h"
#include "gui/dialog_template.h"
#include "gui/dialog_units.h"
#include "gui/group_controls.h"
#include "gui/handler_table.h"
#include "rfid_colour_picker.h"
#include "up_down_control.h"

using gui::ControlKind;
using gui::ControlSpec;
using tagwright::controls::UpDownControl;

namespace {

constexpr ControlSpec kTemplate[] = {
    {CRFIDLNODlg::kIdGroup, ControlKind::GroupBox, "", 11, 7, 223, 48},
    {CRFIDLNODlg::kIdEnable, ControlKind::CheckBox, "Enable Line Numbers", 24, 6, 82, 10},
    {CRFIDLNODlg::kIdWidthLabel, ControlKind::Label, "Gutter width:", 24, 22, 40, 8,
     CRFIDLNODlg::kIdWidth},
    {CRFIDLNODlg::kIdWidth, ControlKind::Edit, "", 65, 20, 40, 12},
    {CRFIDLNODlg::kIdUpDown, ControlKind::Custom, "", 92, 20, 14, 12},
    {CRFIDLNODlg::kIdWidthUnits, ControlKind::Label, "(in characters)", 114, 22, 50, 8},
    {CRFIDLNODlg::kIdGutterLabel, ControlKind::Label, "Gutter Color:", 24, 38, 40, 8,
     CRFIDLNODlg::kIdGutterColour},
    {CRFIDLNODlg::kIdGutterColour, ControlKind::Custom, "", 65, 35, 40, 14},
    {CRFIDLNODlg::kIdNumberLabel, ControlKind::Label, "Line Number Color:", 120, 38, 64, 8,
     CRFIDLNODlg::kIdNumberColour},
    {CRFIDLNODlg::kIdNumberColour, ControlKind::Custom, "", 186, 35, 40, 14},
    {1, ControlKind::DefaultButton, "OK", 136, 56, 50, 14},
    {2, ControlKind::Button, "Cancel", 188, 56, 50, 14},
};

}  // namespace

CRFIDLNODlg::CRFIDLNODlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral(" Line Number Options"));
    setFont(gui::dialog_font(QStringLiteral("Arial"), 9));
    auto controls = gui::build_controls(this, kTemplate, [](const ControlSpec& spec, QWidget* p) {
        QWidget* w = nullptr;
        if (spec.id == kIdUpDown) w = new UpDownControl(p);
        if (spec.id == kIdGutterColour || spec.id == kIdNumberColour) w = new CRFIDColourPicker(p);
        return w;
    });
    gui::set_dialog_size(this, 245, 77);
    enable_ = qobject_cast<QCheckBox*>(controls[kIdEnable]);
    width_ = qobject_cast<QLineEdit*>(controls[kIdWidth]);
    up_down_ = static_cast<UpDownControl*>(controls[kIdUpDown]);
    gutter_ = static_cast<CRFIDColourPicker*>(controls[kIdGutterColour]);
    number_ = static_cast<CRFIDColourPicker*>(controls[kIdNumberColour]);
    gui::name_control(up_down_, QStringLiteral("Gutter width up-down"));
    width_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), width_));
    gui::bind_clicks(this, {{kIdEnable, &CRFIDLNODlg::OnEnableClicked},
                            {1, &CRFIDLNODlg::accept},
                            {2, &CRFIDLNODlg::reject}});
}

CRFIDLNODlg::~CRFIDLNODlg() = default;

void CRFIDLNODlg::showEvent(QShowEvent* event) {
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CRFIDLNODlg::DoDataExchange(bool save) {
    if (save) {
        m_bEnable = enable_->isChecked() ? 1 : 0;
        m_crGutterColour = gutter_->SaveColour();
        m_crNumberColour = number_->SaveColour();
    } else {
        enable_->setChecked(m_bEnable != 0);
        gutter_->LoadColour(m_crGutterColour);
        number_->LoadColour(m_crNumberColour);
    }
}

void CRFIDLNODlg::OnInitDialog() {
    DoDataExchange(false);
    up_down_->SetBuddy(width_);
    up_down_->SetRange(1, 9);
    up_down_->SetPos(m_nGutterWidth & 0xFFFF);
    width_->setMaxLength(1);
    DoDataExchange(true);
    gui::EnableGroupControls(gui::find_control(this, kIdGroup), m_bEnable != 0);
}

void CRFIDLNODlg::OnEnableClicked() {
    DoDataExchange(true);
    gui::EnableGroupControls(gui::find_control(this, kIdGroup), m_bEnable != 0);
}

void CRFIDLNODlg::accept() {
    DoDataExchange(true);
    // Leading digits as a decimal number; nothing usable gives 1.
    const QString text = width_->text().trimmed();
    int digits = 0;
    while (digits < text.size() && text.at(digits).isDigit()) ++digits;
    const int width = text.left(digits).toInt();
    m_nGutterWidth = width == 0 ? 1 : width;
    QDialog::accept();
}
