// CRFIDLNODlg: the line-number options of the log list. The caller fills the
// four members, runs exec() and reads them back (after OK or Cancel):
//
//   CRFIDLNODlg dlg(this);
//   dlg.m_bEnable = 1; dlg.m_nGutterWidth = 5;
//   dlg.m_crNumberColour = QColor(kDefaultLineNumberColour);
//   dlg.m_crGutterColour = QColor(kDefaultGutterColour);
//   dlg.exec();
#pragma once

#include <QColor>
#include <QDialog>

#include "line_number_colours.h"

class CRFIDColourPicker;
class QCheckBox;
class QLineEdit;
namespace tagwright::controls {
class UpDownControl;
}

constexpr int IDD_LINE_NUMBER_OPTIONS = 149;

class CRFIDLNODlg : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kIdGroup = 1052;
    static constexpr int kIdEnable = 1053;
    static constexpr int kIdWidthLabel = 1056;
    static constexpr int kIdWidth = 1057;
    static constexpr int kIdWidthUnits = 1058;
    static constexpr int kIdGutterLabel = 3;
    static constexpr int kIdGutterColour = 1060;
    static constexpr int kIdNumberLabel = 1061;
    static constexpr int kIdNumberColour = 1062;
    static constexpr int kIdUpDown = 1063;

    explicit CRFIDLNODlg(QWidget* parent = nullptr);
    ~CRFIDLNODlg() override;

    int m_bEnable = 1;
    int m_nGutterWidth = 5;
    QColor m_crNumberColour{kDefaultLineNumberColour};
    QColor m_crGutterColour{kDefaultGutterColour};

    CRFIDColourPicker* gutter_picker() const { return gutter_; }
    CRFIDColourPicker* number_picker() const { return number_; }
    tagwright::controls::UpDownControl* up_down() const { return up_down_; }

    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // Members into controls (save false) or controls into members.
    void DoDataExchange(bool save);
    void OnInitDialog();
    void OnEnableClicked();

    QCheckBox* enable_ = nullptr;
    QLineEdit* width_ = nullptr;
    tagwright::controls::UpDownControl* up_down_ = nullptr;
    CRFIDColourPicker* gutter_ = nullptr;
    CRFIDColourPicker* number_ = nullptr;
    bool initialised_ = false;
};
