// The main window: the tab control with the reader, RMC and multi-read
// pages, the discovery dialog run while it initialises, and the start-up
// exchanges that fill the reader information on the reader page.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QList>

#include "corvel/corvel.h"
#include "gui/window_timers.h"
#include "link_messages.h"
#include "rfid_connect_dlg.h"
#include "rfid_tab_ctrl.h"
#include "tagwright_pages.h"

class QAction;
class QMenuBar;

class CTagwrightDlg : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kIdTab = 1000;

    // Constructs all five link objects of the program (its own, the
    // discovery dialog's and the pages'): the only reset of the link's flags
    // and reply slots, before any port work.
    explicit CTagwrightDlg(QWidget* parent = nullptr);

    // Places the pages, runs the discovery dialog (the window stays hidden
    // meanwhile) and starts the start-up exchanges. False when the operator
    // ended the program in the discovery dialog.
    bool OnInitDialog();

    CRFIDTabCtrl& tab() { return m_tabCtrl; }
    CRFIDConnectDlg& connect_dialog() { return m_connectDlg; }
    CRFIDReaderDlg& reader_page() { return m_readerDlg; }
    CRFIDRMCDlg& rmc_page() { return m_rmcDlg; }
    CRFIDMultiDlg& multi_page() { return m_multiDlg; }
    QAction* about_action() { return m_aboutAction; }

  public slots:
    // Closing asks first (the window's close box and Escape alike).
    void reject() override;

  private:
    void OnSelchangeTab();
    void OnTimer(int id);
    void OnAbout();
    void PlacePages(int selected);
    QRect PageRect() const;

    tagwright::app::ScopedLinkMessages m_linkMessages;
    QMenuBar* m_menuBar;
    CRFIDTabCtrl m_tabCtrl;
    CCorvelApp m_corvel;
    QList<QIcon> m_imageList;
    CRFIDConnectDlg m_connectDlg;
    CRFIDReaderDlg m_readerDlg;
    CRFIDRMCDlg m_rmcDlg;
    CRFIDMultiDlg m_multiDlg;
    QIcon m_hIcon;
    QAction* m_aboutAction = nullptr;
    gui::WindowTimers m_timers;
};

// The name the shared folder list gives the main window.
using CRFIDMainDlg = CTagwrightDlg;
