// The UHF/EPC page: tag memory read and written directly through the UHF
// module (bank, word address, 1-8 words), and the 8-byte eTag with +1 to
// number tags one after another.
#pragma once

#include <QWidget>
#include <string>

#include "form_template.h"
#include "page_host.h"
#include "tmx/frame/link.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TUhfPage : public QWidget {
    Q_OBJECT

  public:
    TUhfPage(tmx::TmxLink& link, PageHost& host);

    void epcCommandChange(bool length_changed);
    void btnReadEPCClick();
    void btnWriteEPCClick();
    void btnReadETAGClick();
    void btnWriteETAGClick();
    void Button1Click();

    // The EPC command tail: bank "," address "," length.
    const std::string& epc_tail() const { return epc_tail_; }

  private:
    int bank() const;

    tmx::TmxLink& link_;
    PageHost& host_;
    QRadioButton *rbBankEpc_, *rbBankTID_, *rbBankUser_;
    form::ValueBar sbEpcAddr_, sbEpcLen_;
    QLineEdit *edReadEPC_, *edWriteEPC_, *edReadETAG_, *edWriteETAG_;
    QLabel *lblReadEpcCmd_, *lblWriteEpcCmd_;
    QCheckBox *chkCommand1_, *chkCommand2_;
    std::string epc_tail_ = "1,0,4";
};
