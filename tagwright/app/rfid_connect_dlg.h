// Reader discovery: the modal dialog that looks for the reader on the serial
// ports, verifies it with the version command and leaves its port open.
// Every port exchange runs so that the dialog keeps painting (see
// gui/background_call.h); a close request that comes meanwhile is handled
// once the exchange is over.
#pragma once

#include <QDialog>
#include <QPushButton>

#include "corvel/corvel.h"
#include "gui/window_timers.h"
#include "link_messages.h"

class QComboBox;

class CRFIDConnectDlg : public QDialog {
    Q_OBJECT

  public:
    enum : int {
        kIdGroup = 1000,
        kIdProgress = 1001,
        kIdResult = 1002,
        kIdPortList = 1004,
        kIdConnect = 1005,
        kIdEnterReader = 1011,
    };

    explicit CRFIDConnectDlg(QWidget* parent = nullptr);

    // True when the operator confirmed the exit: the program ends.
    bool quit_requested() const { return m_bQuit; }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void OnInitDialog();
    void OnTimer(int id);
    void OnConnect();
    void OnEnterReader();
    void OnDropdownPortList();
    void AutomaticSearch();
    void ProbePorts(const CStringArray& ports, unsigned count);
    void RefillPortList();
    // Runs a port exchange while the dialog paints; input waits.
    template <class F>
    auto OnLink(F&& work);

    tagwright::app::ScopedLinkMessages m_linkMessages;
    CCorvelApp m_corvel;
    QPushButton* m_btnConnect = nullptr;
    QPushButton* m_btnEnterReader = nullptr;
    QComboBox* m_cmbPorts = nullptr;
    int m_nPortListFilter = 0;
    gui::WindowTimers m_timers;
    bool m_bInitialised = false;
    bool m_bBusy = false;
    bool m_bClosePending = false;
    bool m_bQuit = false;
};
