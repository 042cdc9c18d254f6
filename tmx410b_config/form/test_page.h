// The Test page: the automatic test (the card in the field, logged with
// the time, answered with a beep and the green LED) and reader action.
#pragma once

#include <QWidget>

#include "page_host.h"
#include "tmx/frame/link.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TTestPage : public QWidget {
    Q_OBJECT

  public:
    TTestPage(tmx::TmxLink& link, PageHost& host);
    void btnAutoRunClick();
    void btnActionClick();
    void clearLog();
    // The automatic-test flag: set while the loop runs; Cancel, a page
    // change and a close clear it, and the loop ends at its next turn.
    bool running() const { return running_; }
    void stop() { running_ = false; }
    // Set factory default failed: the key memo takes the focus where it shows.
    void focus_key_memo();

    QPlainTextEdit* moAutoLog() const { return moAutoLog_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPushButton *btnAutoRun_ = nullptr, *btnSetAutoTestMode_ = nullptr, *btnAutoFactory_ = nullptr,
                *btnAction_ = nullptr;
    QPlainTextEdit *moAutoTest_ = nullptr, *moAutoRun_ = nullptr, *moAutoLog_ = nullptr,
                   *moKey_ = nullptr;
    QCheckBox *chkBeeper_ = nullptr, *chkRedLED_ = nullptr, *chkGreenLED_ = nullptr,
              *chkYellowLED_ = nullptr;
    QLineEdit* edActionTime_ = nullptr;
    tmx::TmxLink& link_;
    PageHost& host_;
    bool running_ = false;
};
