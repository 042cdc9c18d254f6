// The main window: the tab control with the reader, RMC and multi-read
// pages, the discovery dialog run while it initialises, and the start-up
// exchanges that fill the reader information on the reader page.
//
// What a page gets from the main window: nothing beyond its parent. It talks
// to the reader through its own CCorvelApp (the port is module-wide), the
// link's message boxes are shown by the main window's hook (link_messages.h,
// on the GUI thread), and the main window writes the reader information into
// the reader page's controls 1011, 1078 and 1079 by number. A page is built
// with no parent and then placed in the tab control as a plain child widget;
// the pages and their tabs are listed once, in the page table of
// tagwright_dlg.cpp.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QList>

#include "corvel/corvel.h"
#include "gui/window_timers.h"
#include "link_messages.h"
#include "rfid_connect_dlg.h"
#include "rfid_multi_dlg.h"
#include "rfid_reader_dlg.h"
#include "rfid_rmc_dlg.h"
#include "rfid_tab_ctrl.h"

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
    // The page of tab `index` (null for no such tab), and how many there are.
    QWidget* page(int index);
    static int page_count();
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
