// The terminal's dialog (template 102): port settings, receive and transmit
// groups. Handlers read the controls, call the Terminal, write the controls.
#pragma once

#include <QDialog>
#include <QIcon>
#include <map>

class QComboBox;

namespace ferrow {
class Terminal;
}  // namespace ferrow

class CFerrowDlg : public QDialog {
    Q_OBJECT

  public:
    explicit CFerrowDlg(ferrow::Terminal& terminal, QWidget* parent = nullptr);

    // The control with the given number, or null.
    QWidget* control(int control_id) const;

  private:
    void DoDataExchange();
    bool OnInitDialog();
    void bind_handlers();
    // A message owned by the dialog, with the program's name as caption.
    void message(const QString& text);

    void OnOpenPort();
    void OnClosePort();
    void OnExit();
    void OnShowRxData();
    void OnClearRxData();
    void OnClearRxCounter();
    void OnSendData();
    void OnClearTxData();
    void OnLoadFile();
    void OnSendFile();

    ferrow::Terminal& terminal_;
    QIcon m_hIcon;
    std::map<int, QWidget*> controls_;
    QComboBox* m_cmbComPort = nullptr;   // 1000
    QComboBox* m_cmbBaudrate = nullptr;  // 1015
    QComboBox* m_cmbStopBit = nullptr;   // 1024
    QComboBox* m_cmbParity = nullptr;    // 1025
};

namespace ferrow {
// Builds the template's controls in template order (also the tab order) and
// returns them by control number.
std::map<int, QWidget*> build_dialog_controls(QDialog* dialog);
QIcon terminal_icon();
}  // namespace ferrow
