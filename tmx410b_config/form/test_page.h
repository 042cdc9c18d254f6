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

    QPushButton *btnAutoRun = nullptr, *btnSetAutoTestMode = nullptr, *btnAutoFactory = nullptr,
                *btnAction = nullptr;
    QPlainTextEdit *moAutoTest = nullptr, *moAutoRun = nullptr, *moAutoLog = nullptr,
                   *moKey = nullptr;
    QCheckBox *chkBeeper = nullptr, *chkRedLED = nullptr, *chkGreenLED = nullptr,
              *chkYellowLED = nullptr;
    QLineEdit* edActionTime = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    tmx::TmxLink& link_;
    PageHost& host_;
    bool running_ = false;
};
