// The main window's three pages: the real ones where their libraries are
// built, else placeholders of the same names with the reader information
// fields the main window fills. Each page owns one link object.
#pragma once

#include <QWidget>

#include "corvel/corvel.h"

#ifdef TAGWRIGHT_HAVE_PAGE_READER
#include "rfid_reader_dlg.h"
#else
class CRFIDReaderDlg : public QWidget {
  public:
    explicit CRFIDReaderDlg(QWidget* parent = nullptr);

  private:
    CCorvelApp m_corvel;
};
#endif

#ifdef TAGWRIGHT_HAVE_PAGE_RMC
#include "rfid_rmc_dlg.h"
#else
class CRFIDRMCDlg : public QWidget {
  public:
    explicit CRFIDRMCDlg(QWidget* parent = nullptr);

  private:
    CCorvelApp m_corvel;
};
#endif

#ifdef TAGWRIGHT_HAVE_PAGE_MULTI
#include "rfid_multi_dlg.h"
#else
class CRFIDMultiDlg : public QWidget {
  public:
    explicit CRFIDMultiDlg(QWidget* parent = nullptr);

  private:
    CCorvelApp m_corvel;
};
#endif
