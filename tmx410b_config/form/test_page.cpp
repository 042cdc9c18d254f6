// The Test page: the automatic test and reader action.
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <ctime>

#include "form_template.h"
#include "gui/controls.h"
#include "gui/fonts.h"
#include "platform/system.h"
#include "test_page.h"
#include "tmx/session/test_page.h"
#include "typed_number.h"

namespace {

using K = gui::ControlKind;

// Arial (Liberation Sans where it is missing, same metrics): a log line of
// 18-pixel bold digits fits the memo beside its scroll bar.
QFont large_bold() {
    gui::install_font_substitutes();
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(18);
    f.setBold(true);
    return f;
}

const form::Template kAutoTest = {
    {"btnAutoRun", K::Button, "Auto Run", 10, 24, 150, 30},
    {"btnSetAutoTestMode", K::Button, "Set test mode", 10, 60, 150, 30},
    {"moAutoTest", K::MultiLineEdit, "1. USB keyboard disable\n2. Auto read card disable", 170, 24,
     250, 66},
    {"moAutoRun", K::MultiLineEdit, "1. Check reader card\n2. Card read show UID and action", 430,
     24, 280, 66},
    {"moAutoLog", K::MultiLineEdit, "", 10, 98, 460, 252},
    {"", K::Label, "USB keyboard test", 480, 98, 230, 21, "moKey"},
    {"moKey", K::MultiLineEdit, "", 480, 122, 230, 190},
    {"btnAutoFactory", K::Button, "Set factory default", 480, 318, 230, 30},
};

const form::Template kAction = {
    {"chkBeeper", K::CheckBox, "Beeper", 10, 26, 100, 21},
    {"chkRedLED", K::CheckBox, "Red LED", 120, 26, 100, 21},
    {"chkGreenLED", K::CheckBox, "Green LED", 230, 26, 100, 21},
    {"chkYellowLED", K::CheckBox, "Yellow LED", 340, 26, 110, 21},
    {"", K::Label, "Time:", 10, 60, 50, 23, "edActionTime"},
    {"edActionTime", K::Edit, "50", 64, 60, 80, 23},
    {"", K::Label, "x 10ms", 150, 60, 60, 23},
    {"btnAction", K::Button, "Reader action", 230, 56, 150, 30},
};

// The form's memos: a scroll bar only when the text needs one, Tab moves on.
QPlainTextEdit* memo(const form::Controls& c, const char* name, const char* accessible) {
    auto* m = c.get<QPlainTextEdit>(name);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (accessible) gui::name_control(m, QString::fromLatin1(accessible));
    return m;
}

}  // namespace

TTestPage::TTestPage(tmx::TmxLink& link, PageHost& host) : link_(link), host_(host) {
    setObjectName(QStringLiteral("tsTestContent"));
    auto* gbAuto = form::build_group(this, "gbAutoTest", "Auto test reader", 8, 4, 720, 360);
    const form::Controls a = form::build(gbAuto, kAutoTest);
    btnAutoRun_ = a.get<QPushButton>("btnAutoRun");
    btnSetAutoTestMode_ = a.get<QPushButton>("btnSetAutoTestMode");
    moAutoTest_ = memo(a, "moAutoTest", "Test mode");
    moAutoTest_->setReadOnly(true);
    moAutoRun_ = memo(a, "moAutoRun", "Auto run");
    moAutoRun_->setReadOnly(true);
    moAutoLog_ = memo(a, "moAutoLog", "Test log");
    moAutoLog_->setReadOnly(true);
    moAutoLog_->setFont(large_bold());
    // One line per card: a scroll bar that appears never breaks a line in two.
    moAutoLog_->setLineWrapMode(QPlainTextEdit::NoWrap);
    moKey_ = memo(a, "moKey", nullptr);  // named by its label
    // Tab and Shift+Tab leave it; Ctrl+Tab types a tab.
    moKey_->setTabChangesFocus(true);
    moKey_->installEventFilter(this);
    moKey_->setFont(large_bold());
    moKey_->setStyleSheet(QStringLiteral("background: white"));
    btnAutoFactory_ = a.get<QPushButton>("btnAutoFactory");

    auto* gbAction = form::build_group(this, "gbAction", "Reader action", 8, 370, 720, 100);
    const form::Controls r = form::build(gbAction, kAction);
    chkBeeper_ = r.get<QCheckBox>("chkBeeper");
    chkRedLED_ = r.get<QCheckBox>("chkRedLED");
    chkGreenLED_ = r.get<QCheckBox>("chkGreenLED");
    chkYellowLED_ = r.get<QCheckBox>("chkYellowLED");
    for (QCheckBox* c : {chkBeeper_, chkRedLED_, chkGreenLED_, chkYellowLED_}) c->setChecked(true);
    edActionTime_ = r.get<QLineEdit>("edActionTime");
    edActionTime_->setMaxLength(16);
    connect(edActionTime_, &QLineEdit::textEdited, edActionTime_, [this](const QString& t) {
        const int at = edActionTime_->cursorPosition();
        edActionTime_->setText(t.toUpper());
        edActionTime_->setCursorPosition(at);
    });
    btnAction_ = r.get<QPushButton>("btnAction");

    // A press of "Cancel" ends the running loop; a first press starts it.
    connect(btnAutoRun_, &QPushButton::clicked, this, [this] {
        if (running_) {
            stop();
            return;
        }
        host_.run([this] { btnAutoRunClick(); });
    });
    connect(btnAction_, &QPushButton::clicked, this,
            [this] { host_.run([this] { btnActionClick(); }); });
    moAutoLog_->viewport()->installEventFilter(this);
    moKey_->viewport()->installEventFilter(this);
}

void TTestPage::focus_key_memo() {
    if (moKey_->isVisible()) moKey_->setFocus();
}

bool TTestPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == moKey_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
            moKey_->insertPlainText(QStringLiteral("\t"));
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == moAutoLog_->viewport() || watched == moKey_->viewport())) {
        clearLog();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TTestPage::clearLog() {
    moAutoLog_->clear();
}

void TTestPage::btnAutoRunClick() {
    if (running_) {  // Cancel: the loop ends at its next turn
        stop();
        return;
    }
    const QString caption = btnAutoRun_->text();
    gui::set_button_caption(btnAutoRun_, QStringLiteral("Cancel"));
    moKey_->setFocus();
    moAutoLog_->clear();
    host_.set_connect_enabled(false);
    btnSetAutoTestMode_->setEnabled(false);
    btnAutoFactory_->setEnabled(false);
    running_ = true;
    tmx::session::AutoTestHooks hooks;
    hooks.running = [this] { return running_; };
    hooks.now = [] { return platform::local_time(std::time(nullptr)); };
    hooks.logged = [this](const std::string& line) {
        QTextCursor c(moAutoLog_->document());
        c.movePosition(QTextCursor::Start);
        c.insertText(QString::fromStdString(line) +
                     (moAutoLog_->document()->isEmpty() ? "" : "\n"));
    };
    tmx::session::run_auto_test(link_, hooks);
    running_ = false;
    gui::set_button_caption(btnAutoRun_, caption);
    host_.set_connect_enabled(true);
    btnSetAutoTestMode_->setEnabled(true);
    btnAutoFactory_->setEnabled(true);
    host_.report_ok();
}

void TTestPage::btnActionClick() {
    const auto time =
        typed_number(this, tmx::session::action_time_field("Time"), edActionTime_->text());
    if (!time) {
        host_.report_error();
        return;
    }
    const tmx::session::ActionFlags flags{chkBeeper_->isChecked(), chkRedLED_->isChecked(),
                                          chkGreenLED_->isChecked(), chkYellowLED_->isChecked()};
    tmx::session::reader_action(link_, flags, std::to_string(*time)) ? host_.report_ok()
                                                                     : host_.report_error();
}
