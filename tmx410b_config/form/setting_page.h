// The Setting page: the reader's USB mode, read card mode, identifier
// format, UART speed, Wiegand type, RF power and band, reboot and factory
// defaults. A Set shows what the reader sent back, so the controls show what
// it really took.
#pragma once

#include <QWidget>

#include "form_template.h"
#include "page_host.h"
#include "tmx/frame/config_block.h"
#include "tmx/frame/link.h"
#include "tmx/frame/model.h"

class QCheckBox;
class QComboBox;
class QGroupBox;

class TSettingPage : public QWidget {
    Q_OBJECT

  public:
    TSettingPage(tmx::TmxLink& link, PageHost& host);

    // The parts that fit the connected model (after every connect).
    void apply_model(const tmx::ModelEnabling& enabling);

    void btnGetUsbModeClick();
    void btnUsbModeClick();
    void btnGetReadModeClick();
    void btnReadModeClick();
    void btnGetIdFormatClick();
    void btnIdFormatClick();
    void btnBaudrateClick();
    void btnGetBaudClick();
    void btnWieClick();
    void btnSetPowerClick();
    void btnGetPowerClick();
    void btnSetFrequencyClick();
    void btnGetFrequencyClick();
    void btnRebootClick();
    void btnFactoryClick();

    // The read card mode boxes, which the Command page's auto read switch
    // also sets.
    QCheckBox* chkReadAuto() const { return chkReadAuto_; }
    QCheckBox* chkReadSameCard() const { return chkReadSameCard_; }
    QCheckBox* chkReadBeep() const { return chkReadBeep_; }
    QCheckBox* chkReadLED() const { return chkReadLED_; }

  signals:
    // Set factory default shows the factory values before it sends: the
    // Read page shows its part then.
    void factoryValuesShown();
    // The reader refused the factory defaults.
    void factoryFailed();

  private:
    void report(bool ok);
    tmx::UsbMode usb_mode() const;
    void show_usb_mode(const tmx::UsbMode& m);
    tmx::ReadMode read_mode() const;
    void show_read_mode(const tmx::ReadMode& m);
    tmx::IdFormat id_format() const;
    void show_id_format(const tmx::IdFormat& m);
    // The factory settings in the controls; `whole` also the ones that Set
    // factory default leaves alone.
    void show_factory(bool whole);

    tmx::TmxLink& link_;
    PageHost& host_;
    QCheckBox *chkUsbKeypad_, *chkUsbAuto_, *chkComAuto_, *chkAddEnter_;
    form::ValueBar sbDelayTime_;
    QCheckBox *chkReadAuto_, *chkReadSameCard_, *chkCheckUID_, *chkReadBeep_, *chkReadLED_;
    form::ValueBar sbScanTime_, sbSameCard_;
    form::ValueBar sbUIDShiftBit_, sbUIDShift_, sbUIDByte_;
    QCheckBox *chkReadUID_, *chkMSBFirst_, *chkDecR_;
    QComboBox* chkFormat_;
    QComboBox *cmbSetBaud_, *cmbSetWie_, *cmbPower_, *cmbFrequency_;
    QGroupBox* gbWiegand_;
};
