// The configuration window as its user and a screen reader meet it: every
// page shown by a click on its tab inside the real main window, against the
// simulated reader, with every control named and inside the page area, the
// longest texts inside their fields, and the panels read by their values.
#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

#include "accessible_event_log.h"
#include "firmware_page.h"
#include "form_controls.h"
#include "page_check.h"
#include "recording_services.h"
#include "tfrm_main.h"
#include "tmx/frame/model.h"
#include "tmx/session/upgrade.h"
#include "tmx_files/firmware_file.h"
#include "tmx_reader/tmx_reader_sim.h"
#include "uhf_test/support.h"

namespace {

QAccessibleInterface* accessible(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w);
}

QString value_of(QWidget* w) {
    QAccessibleInterface* a = accessible(w);
    if (auto* text = a->textInterface()) return text->text(0, text->characterCount());
    return a->text(QAccessible::Value);
}

}  // namespace

class TmxWindowCheckTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void everyPageFitsItsWindowAndEveryControlIsNamed();
    void panelsAreReadByTheirValues();
    void longestTextsFitTheirFields();
    void autoRunIsNamedByItsCaption();
    void tabWalksEveryPageAndComesBack();
    void valueBarsAnswerTheKeyboard();

  private:
    template <class T>
    T* w(const char* name) {
        return tmx_form_test::control<T>(*form_, name);
    }

    std::unique_ptr<uhf_test::Watchdog> watchdog_;
    std::unique_ptr<uhf_test::PrivateDeviceFolders> folders_;
    std::unique_ptr<tmx_reader::TmxReaderSim> sim_;
    std::unique_ptr<gui::testing::InstalledRecordingServices> fake_;
    std::unique_ptr<TfrmMain> form_;
};

void TmxWindowCheckTest::init() {
    watchdog_ = std::make_unique<uhf_test::Watchdog>(std::chrono::seconds(90));
    folders_ = std::make_unique<uhf_test::PrivateDeviceFolders>("tmx-window-check");
    QVERIFY(folders_->ok());
    sim_ = std::make_unique<tmx_reader::TmxReaderSim>();
    std::string error;
    QVERIFY2(sim_->start(&error), error.c_str());
    fake_ = std::make_unique<gui::testing::InstalledRecordingServices>();
    fake_->time_scale = 0.05;
    form_ = std::make_unique<TfrmMain>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QTRY_COMPARE_WITH_TIMEOUT(form_->pnMsg()->text(), QStringLiteral("Command ok."), 10000);
}

void TmxWindowCheckTest::cleanup() {
    form_.reset();
    fake_.reset();
    sim_.reset();
    folders_.reset();
    watchdog_.reset();
}

void TmxWindowCheckTest::everyPageFitsItsWindowAndEveryControlIsNamed() {
    const auto pages = gui::testing::tab_pages(form_->pcMain());
    QCOMPARE(pages.size(), size_t(7));
    const QStringList problems = gui::testing::page_problems(form_.get(), pages);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TmxWindowCheckTest::panelsAreReadByTheirValues() {
    // The status and message panels are read by what they show.
    QCOMPARE(accessible(form_->pnStatus())->text(QAccessible::Name), form_->pnStatus()->text());
    QVERIFY(form_->pnStatus()->text().startsWith("Connected : "));
    QCOMPARE(accessible(form_->pnMsg())->text(QAccessible::Name), QStringLiteral("Command ok."));
    // Which panel is which.
    QCOMPARE(accessible(form_->pnStatus())->text(QAccessible::Description), QString("Status"));
    QCOMPARE(accessible(form_->pnMsg())->text(QAccessible::Description), QString("Message"));
    // The speed selector is heard by its label, not only by its choice.
    QAccessibleInterface* speed = accessible(form_->cmbBaud());
    const auto labels = speed->relations(QAccessible::Label);
    QCOMPARE(labels.size(), qsizetype(1));
    QCOMPARE(labels.front().first->text(QAccessible::Name), QString("Speed"));

    // A value panel says what it is and reads its value; a change is announced.
    gui::testing::AccessibleEventLog events;
    auto* panel = w<QLineEdit>("pnDelayTime");
    QCOMPARE(accessible(panel)->text(QAccessible::Name), QStringLiteral("Key delay value"));
    QCOMPARE(value_of(panel), QStringLiteral("5"));
    w<QScrollBar>("sbDelayTime")->setValue(42);
    QCOMPARE(value_of(panel), QStringLiteral("42"));
    QVERIFY(events.count(panel, QAccessible::TextUpdated) > 0);
    form_->pcMain()->setCurrentWidget(form_->sheet("tsRead"));
    w<QScrollBar>("sbEndAddr")->setValue(7);
    QCOMPARE(value_of(w<QLineEdit>("pnEndAddr")), QStringLiteral("7"));
    QCOMPARE(accessible(w<QLineEdit>("pnEndAddr"))->text(QAccessible::Name),
             QStringLiteral("End address value"));

    events.clear();
    QTest::mouseClick(w<QPushButton>("btnGetBaud"), Qt::LeftButton);
    QVERIFY(events.count(form_->pnMsg(), QAccessible::NameChanged) > 0);
}

void TmxWindowCheckTest::longestTextsFitTheirFields() {
    QStringList problems;
    const auto fit = [&](QWidget* field, const std::string& text) {
        const QString p = gui::testing::text_fit_problem(field, QString::fromStdString(text));
        if (!p.isEmpty()) problems << p;
    };
    // Every status the connect writes (20-character version, both identifier
    // parts), the upgrade's note and its failure.
    const std::string version = "TMX-410B KEY UHF0172";
    for (const std::string& s :
         {tmx::serial_status(version, "TMX410B2", "00001234"), tmx::usb_status(version, "00001234"),
          std::string(tmx::kNoConnect), std::string("Please wait: a firmware upgrade is running."),
          std::string(kMsgInLoader)})
        fit(form_->pnStatus(), s);
    for (std::string_view m : tmx::session::kMsgUpgradeDots) fit(form_->pnMsg(), std::string(m));
    for (std::string_view m :
         {tmx::session::kMsgUpgradeOk, tmx::session::kMsgUpgradeError,
          tmx::files::kMsgSelectFirmwareFile, tmx::files::kMsgFirmwareLoadError,
          tmx::files::kMsgFirmwareTypeError, tmx::files::kMsgFirmwareLoadOk})
        fit(form_->pnMsg(), std::string(m));
    // The widest value of every value panel, and the longest command previews.
    for (QLineEdit* panel : form_->findChildren<QLineEdit*>(QRegularExpression("^pn")))
        fit(panel, "500");
    fit(w<QLabel>("lblWriteEpcCmd"), "W3,255,8,...");
    fit(w<QLabel>("lblReadEpcCmd"), "R3,255,8");
    for (QComboBox* c : form_->findChildren<QComboBox*>())
        problems << gui::testing::combo_fit_problems(c);
    // Every caption as the form gives it.
    for (QWidget* c : form_->findChildren<QWidget*>()) {
        if (c->isHidden()) continue;  // shown by nothing (the port box's naming label)
        if (auto* l = qobject_cast<QLabel*>(c); l && !l->text().isEmpty())
            problems << gui::testing::text_fit_problem(l, l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(c); b && !b->text().isEmpty())
            problems << gui::testing::text_fit_problem(b, b->text());
    }
    problems.removeAll(QString());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TmxWindowCheckTest::autoRunIsNamedByItsCaption() {
    form_->pcMain()->setCurrentWidget(form_->sheet("tsTest"));
    auto* run = w<QPushButton>("btnAutoRun");
    QString name_while_running;
    QTimer::singleShot(100, this, [&] {
        name_while_running = accessible(run)->text(QAccessible::Name);
        QTest::mouseClick(run, Qt::LeftButton);  // Cancel
    });
    QTest::mouseClick(run, Qt::LeftButton);
    QCOMPARE(name_while_running, QStringLiteral("Cancel"));
    QCOMPARE(run->text(), QStringLiteral("Auto Run"));
    QCOMPARE(accessible(run)->text(QAccessible::Name), QStringLiteral("Auto Run"));
}

QTEST_MAIN(TmxWindowCheckTest)

void TmxWindowCheckTest::tabWalksEveryPageAndComesBack() {
    const QStringList problems =
        gui::testing::tab_walk_problems(form_.get(), gui::testing::tab_pages(form_->pcMain()));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    // The keyboard test memo types a tab on Ctrl+Tab; the page stays.
    form_->pcMain()->setCurrentWidget(form_->sheet("tsTest"));
    auto* memo = w<QPlainTextEdit>("moKey");
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(memo->toPlainText(), QString("\t"));
    QCOMPARE(form_->pcMain()->currentWidget(), form_->sheet("tsTest"));
}

void TmxWindowCheckTest::valueBarsAnswerTheKeyboard() {
    const auto bars = form_->findChildren<QScrollBar*>(QRegularExpression("^sb"));
    QCOMPARE(bars.size(), qsizetype(14));
    for (QScrollBar* bar : bars) {
        const QString what = bar->objectName();
        QVERIFY2(bar->focusPolicy() & Qt::TabFocus, qPrintable(what));
        QWidget* tab = bar->parentWidget();
        while (tab && form_->pcMain()->indexOf(tab) < 0) tab = tab->parentWidget();
        QVERIFY2(tab, qPrintable(what));
        form_->pcMain()->setCurrentWidget(tab);
        if (!bar->isEnabled()) bar->setEnabled(true);
        auto* panel = form_->findChild<QLineEdit*>("pn" + what.mid(2));
        QVERIFY2(panel, qPrintable(what));
        bar->setValue(bar->minimum() + 1);
        struct Key {
            QWidget* to;
            Qt::Key key;
            int expected;
        };
        const int lo = bar->minimum(), hi = bar->maximum();
        const Key keys[] = {
            {bar, Qt::Key_Right, lo + 2},
            {bar, Qt::Key_Left, lo + 1},
            {bar, Qt::Key_End, hi},
            {bar, Qt::Key_PageDown, std::max(lo, hi - bar->pageStep())},
            {bar, Qt::Key_Home, lo},
            {panel, Qt::Key_Up, lo + 1},
            {panel, Qt::Key_Right, lo + 2},
            {panel, Qt::Key_Down, lo + 1},
        };
        for (const Key& k : keys) {
            QTest::keyClick(k.to, k.key);
            QVERIFY2(bar->value() == k.expected,
                     qPrintable(QString("%1 key %2: %3").arg(what).arg(k.key).arg(bar->value())));
        }
        QCOMPARE(panel->text(), QString::number(lo + 1));
    }
}

#include "window_check_test.moc"
