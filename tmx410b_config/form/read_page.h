// The Read page: how the reader reads tag data by itself and types it out
// (bank, word range, byte maximum, shifts, order).
#pragma once

#include <QWidget>

#include "form_template.h"
#include "page_host.h"
#include "tmx/frame/link.h"
#include "tmx/frame/operations.h"

class QCheckBox;
class QRadioButton;

class TReadPage : public QWidget {
    Q_OBJECT

  public:
    TReadPage(tmx::TmxLink& link, PageHost& host);

    void btnSetReadUHFClick();
    void btnGetReadUHFClick();
    void chkReadDataClick();
    void sbStartAddrChange();
    void sbEndAddrChange();
    // Set factory default of the Setting page shows the factory values here too.
    void show_factory_values();

  private:
    void show_values(const tmx::ops::ReadPageValues& v);

    tmx::TmxLink& link_;
    PageHost& host_;
    form::ValueBar sbDataShiftBit_, sbDataShift_, sbReadByte_, sbStartAddr_, sbEndAddr_;
    QCheckBox *chkReadData_, *chkAsciiMode_, *chkDataMSBFirst_;
    QRadioButton *rbEPC_, *rbTID_, *rbUSER_;
    bool coupling_ = false;
};
