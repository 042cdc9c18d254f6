// The Command page: any frame typed in hex or ASCII, sent with a chosen
// reply time-out, and the request and reply of every exchange of every page
// taken apart.
#pragma once

#include <QWidget>

#include "form_template.h"
#include "page_host.h"
#include "tmx/frame/link.h"

class QCheckBox;
class QLineEdit;

// The Setting page's read card mode boxes, which the auto read switch sets.
struct ReadModeBoxes {
    QCheckBox *read_auto, *same_card, *beep, *led;
};

class TCommandPage : public QWidget {
    Q_OBJECT

  public:
    TCommandPage(tmx::TmxLink& link, PageHost& host, const ReadModeBoxes& boxes);

    void edRequestDATAKeyUp();
    void edRequestAsciiKeyUp();
    void btnRequestSendClick();
    void btnSetAutoOnClick();
    void btnSetAutoOffClick();
    void sbRxTimeoutChange();

    // What every exchange shows here.
    void show_stx();  // the form's show event: "02"
    void show_blank(const tmx::ReplyText& blank);
    void show_request(const tmx::RequestText& request);
    void show_reply(const tmx::ReplyText& reply);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void set_auto_read(bool on);

    tmx::TmxLink& link_;
    PageHost& host_;
    ReadModeBoxes boxes_;
    QLineEdit *edRequestSTX_, *edRequestCMD_, *edRequestDATA_, *edRequestAscii_, *edRequest_;
    form::ValueBar sbRxTimeout_;
    QLineEdit *edResponse_, *edResponseSTX_, *edResponseCMD_, *edResponseSTA_, *edResponseDATA_,
        *edResponseAscii_;
};
