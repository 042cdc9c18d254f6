// The Test page: the automatic test and reader action.
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <ctime>

#include "extra_pages.h"
#include "form_widgets.h"
#include "gui/controls.h"
#include "tfrm_main.h"
#include "tmx/session/test_page.h"

namespace {

QPlainTextEdit* memo(QWidget* parent, const char* name, const QString& accessible, int x, int y,
                     int w, int h, const QStringList& lines = {}) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setAccessibleName(accessible);
    m->setGeometry(x, y, w, h);
    for (const auto& l : lines) m->appendPlainText(l);
    return m;
}

// Arial (Liberation Sans where it is missing, same metrics): a log line of
// 18-pixel bold digits fits the memo beside its scroll bar.
QFont large_bold() {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(18);
    f.setBold(true);
    return f;
}

}  // namespace

TTestPage::TTestPage(TfrmMain& form) : form_(form) {
    setObjectName(QStringLiteral("tsTestContent"));
    auto* gbAuto =
        form::group(this, "gbAutoTest", QStringLiteral("Auto test reader"), 8, 4, 720, 360);
    btnAutoRun = form::button(gbAuto, "btnAutoRun", QStringLiteral("Auto Run"), 10, 24, 150, 30);
    btnSetAutoTestMode = form::button(gbAuto, "btnSetAutoTestMode", QStringLiteral("Set test mode"),
                                      10, 60, 150, 30);
    moAutoTest = memo(
        gbAuto, "moAutoTest", QStringLiteral("Test mode"), 170, 24, 250, 66,
        {QStringLiteral("1. USB keyboard disable"), QStringLiteral("2. Auto read card disable")});
    moAutoTest->setReadOnly(true);
    moAutoRun = memo(gbAuto, "moAutoRun", QStringLiteral("Auto run"), 430, 24, 280, 66,
                     {QStringLiteral("1. Check reader card"),
                      QStringLiteral("2. Card read show UID and action")});
    moAutoRun->setReadOnly(true);
    moAutoLog = memo(gbAuto, "moAutoLog", QStringLiteral("Test log"), 10, 98, 460, 252);
    moAutoLog->setReadOnly(true);
    moAutoLog->setFont(large_bold());
    // One line per card: a scroll bar that appears never breaks a line in two.
    moAutoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    QLabel* keyLabel = form::label(gbAuto, QStringLiteral("USB keyboard test"), 480, 98, 230, 21);
    moKey = memo(gbAuto, "moKey", QStringLiteral("USB keyboard test"), 480, 122, 230, 190);
    moKey->setFont(large_bold());
    moKey->setStyleSheet(QStringLiteral("background: white"));
    gui::set_buddy(keyLabel, moKey);
    btnAutoFactory = form::button(gbAuto, "btnAutoFactory", QStringLiteral("Set factory default"),
                                  480, 318, 230, 30);

    auto* gbAction =
        form::group(this, "gbAction", QStringLiteral("Reader action"), 8, 370, 720, 100);
    chkBeeper = form::check(gbAction, "chkBeeper", QStringLiteral("Beeper"), 10, 26, 100);
    chkRedLED = form::check(gbAction, "chkRedLED", QStringLiteral("Red LED"), 120, 26, 100);
    chkGreenLED = form::check(gbAction, "chkGreenLED", QStringLiteral("Green LED"), 230, 26, 100);
    chkYellowLED =
        form::check(gbAction, "chkYellowLED", QStringLiteral("Yellow LED"), 340, 26, 110);
    for (QCheckBox* c : {chkBeeper, chkRedLED, chkGreenLED, chkYellowLED}) c->setChecked(true);
    QLabel* timeLabel = form::label(gbAction, QStringLiteral("Time:"), 10, 60, 50, 23);
    edActionTime = form::edit(gbAction, "edActionTime", QStringLiteral("50"), 64, 60, 80, 23,
                              QStringLiteral("Time"));
    edActionTime->setMaxLength(16);
    connect(edActionTime, &QLineEdit::textEdited, edActionTime, [this](const QString& t) {
        const int at = edActionTime->cursorPosition();
        edActionTime->setText(t.toUpper());
        edActionTime->setCursorPosition(at);
    });
    gui::set_buddy(timeLabel, edActionTime);
    form::label(gbAction, QStringLiteral("x 10ms"), 150, 60, 60, 23);
    btnAction =
        form::button(gbAction, "btnAction", QStringLiteral("Reader action"), 230, 56, 150, 30);

    connect(btnAutoRun, &QPushButton::clicked, this,
            [this] { form_.run_handler([this] { btnAutoRunClick(); }); });
    connect(btnAction, &QPushButton::clicked, this, [this] {
        if (!form_.busy()) form_.run_handler([this] { btnActionClick(); });
    });
    // Any change of page stops a running test: the form clears the flag.
    moAutoLog->viewport()->installEventFilter(this);
    moKey->viewport()->installEventFilter(this);
}

bool TTestPage::running() const {
    return form_.auto_test();
}

bool TTestPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == moAutoLog->viewport() || watched == moKey->viewport())) {
        clearLog();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TTestPage::clearLog() {
    moAutoLog->clear();
}

void TTestPage::btnAutoRunClick() {
    if (form_.auto_test()) {  // Cancel: the loop ends at its next turn
        form_.set_auto_test(false);
        return;
    }
    if (form_.busy()) return;
    const QString caption = btnAutoRun->text();
    btnAutoRun->setText(QStringLiteral("Cancel"));
    moKey->setFocus();
    moAutoLog->clear();
    for (QWidget* w :
         {static_cast<QWidget*>(form_.btnConnect), static_cast<QWidget*>(btnSetAutoTestMode),
          static_cast<QWidget*>(btnAutoFactory)})
        w->setEnabled(false);
    form_.set_auto_test(true);
    tmx::session::AutoTestHooks hooks;
    hooks.running = [this] { return form_.auto_test(); };
    hooks.now = [] {
        const std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        return tm;
    };
    hooks.logged = [this](const std::string& line) {
        QTextCursor c(moAutoLog->document());
        c.movePosition(QTextCursor::Start);
        c.insertText(QString::fromStdString(line) + (moAutoLog->document()->isEmpty() ? "" : "\n"));
    };
    tmx::session::run_auto_test(form_.link(), hooks);
    form_.set_auto_test(false);
    btnAutoRun->setText(caption);
    for (QWidget* w :
         {static_cast<QWidget*>(form_.btnConnect), static_cast<QWidget*>(btnSetAutoTestMode),
          static_cast<QWidget*>(btnAutoFactory)})
        w->setEnabled(true);
    form_.report_ok();
}

void TTestPage::btnActionClick() {
    const tmx::session::ActionFlags flags{chkBeeper->isChecked(), chkRedLED->isChecked(),
                                          chkGreenLED->isChecked(), chkYellowLED->isChecked()};
    tmx::session::reader_action(form_.link(), flags, edActionTime->text().toStdString())
        ? form_.report_ok()
        : form_.report_error();
}

QWidget* build_test_page(TfrmMain& form) {
    return new TTestPage(form);
}
