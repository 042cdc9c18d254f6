// The shared layer through real widgets, offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

#include "gui/background_call.h"
#include "gui/controls.h"
#include "gui/dialog_template.h"
#include "gui/dialog_units.h"
#include "gui/group_controls.h"
#include "gui/handler_table.h"
#include "gui/link_busy.h"
#include "gui/qt_services.h"
#include "gui/window_timers.h"
#include "recording_services.h"

using namespace gui;

namespace {

constexpr ControlSpec kSample[] = {
    {0, ControlKind::Label, "&Port :", 10, 8, 30, 9, 101},
    {101, ControlKind::DropDown, "", 46, 6, 42, 60},
    {0, ControlKind::GroupBox, "Receive", 5, 30, 160, 80},
    {102, ControlKind::MultiLineEdit, "", 11, 40, 140, 60},
    {103, ControlKind::Button, "&Open", 174, 41, 58, 14},
    {104, ControlKind::CheckBox, "Show", 174, 60, 58, 14},
    {105, ControlKind::Custom, "", 174, 80, 58, 14},
};

class SampleDialog : public QDialog {
  public:
    int opened = 0;
    int shown = 0;
    void OnOpen() { ++opened; }
    void OnShow() { ++shown; }
};

}  // namespace

class GuiTest : public QObject {
    Q_OBJECT

  private slots:
    void dialogUnitsFollowTheFont() {
        QFont small = dialog_font("Arial", 9);
        QFont large = dialog_font("Arial", 18);
        const DialogUnits a(small), b(large);
        QVERIFY(a.base_x() > 0 && a.base_y() > 0);
        // 4 units across are one average character, 8 down one line.
        QCOMPARE(a.x(4), qRound(a.base_x()));
        QCOMPARE(a.y(8), qRound(a.base_y()));
        QCOMPARE(a.rect(4, 8, 40, 16), QRect(a.x(4), a.y(8), a.x(40), a.y(16)));
        QVERIFY(b.x(100) > a.x(100) && b.y(100) > a.y(100));
        QCOMPARE(a.x(-4), -a.x(4));
    }

    void accessibleTextOfLabels_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Rx Counter"
                               << "Rx Counter";
        QTest::newRow("mnemonic") << "E&xit"
                                  << "Exit";
        QTest::newRow("colon and blanks") << "Firmware Version :  "
                                          << "Firmware Version";
        QTest::newRow("dot kept") << "COM Port Info. :"
                                  << "COM Port Info.";
        QTest::newRow("doubled ampersand") << "R&&D &Notes:"
                                           << "R&D Notes";
        QTest::newRow("trailing ampersand") << "Odd&"
                                            << "Odd";
        QTest::newRow("empty") << ""
                               << "";
    }
    void accessibleTextOfLabels() {
        QFETCH(QString, label);
        QTEST(accessible_text(label), "name");
    }

    void templateBuildsNumberedControlsInOrder() {
        QDialog dialog;
        dialog.setFont(dialog_font("Arial", 9));
        set_dialog_size(&dialog, 239, 120);
        const ControlFactory custom = [](const ControlSpec& spec, QWidget* parent) -> QWidget* {
            return spec.kind == ControlKind::Custom ? new QLineEdit(parent) : nullptr;
        };
        const auto controls = build_controls(&dialog, kSample, custom);
        const DialogUnits du(dialog.font());
        QCOMPARE(dialog.size(), du.size(239, 120));

        QCOMPARE(controls.size(), size_t(5));
        QVERIFY(qobject_cast<QComboBox*>(controls.at(101))->isEditable());
        QVERIFY(qobject_cast<QPlainTextEdit*>(controls.at(102)));
        QVERIFY(!qobject_cast<QPushButton*>(controls.at(103))->autoDefault());
        QVERIFY(qobject_cast<QLineEdit*>(controls.at(105)));  // from the factory
        QCOMPARE(controls.at(103)->geometry(), du.rect(174, 41, 58, 14));
        QCOMPARE(find_control(&dialog, 104), controls.at(104));
        QCOMPARE(control_id(controls.at(104)), 104);
        QVERIFY(find_control(&dialog, 999) == nullptr);

        // The label names its buddy; the group box lies below what it frames.
        auto* label = dialog.findChild<QLabel*>();
        QCOMPARE(label->buddy(), controls.at(101));
        QCOMPARE(controls.at(101)->accessibleName(), QString("Port"));
        QCOMPARE(qobject_cast<QComboBox*>(controls.at(101))->lineEdit()->accessibleName(),
                 QString("Port"));
        auto* group = dialog.findChild<QGroupBox*>();
        QCOMPARE(dialog.children().indexOf(group), 0);

        // The focus chain, and so the tab order, is table order.
        std::vector<int> chain;
        for (QWidget* w = dialog.nextInFocusChain(); w != &dialog; w = w->nextInFocusChain())
            if (control_id(w) != 0) chain.push_back(control_id(w));
        QCOMPARE(chain, (std::vector<int>{101, 102, 103, 104, 105}));
    }

    void comboBoxesKeepTheirClosedHeight() {
        // A combo box's template height includes its open list, also when a
        // factory makes it.
        QDialog dialog;
        constexpr ControlSpec specs[] = {{201, ControlKind::DropDown, "", 5, 5, 60, 60},
                                         {202, ControlKind::Custom, "", 5, 30, 60, 60}};
        const auto controls =
            build_controls(&dialog, specs, [](const ControlSpec& spec, QWidget* p) {
                return spec.kind == ControlKind::Custom ? new QComboBox(p) : nullptr;
            });
        const DialogUnits du(dialog.font());
        for (int id : {201, 202}) QVERIFY(controls.at(id)->height() < du.y(60));
    }

    void pixelTemplatesKeepTheirPlaces() {
        // A form drawn in pixels: every place as given, a combo box's too.
        QDialog dialog;
        dialog.setFont(dialog_font("Arial", 14));
        constexpr ControlSpec specs[] = {{301, ControlKind::Button, "Set", 276, 98, 74, 26},
                                         {302, ControlKind::DropList, "", 12, 24, 120, 24},
                                         {0, ControlKind::Label, "Key delay:", 0, 72, 84, 21, 303},
                                         {303, ControlKind::Edit, "", 88, 72, 150, 21}};
        const auto controls = build_controls(&dialog, specs, {}, TemplateUnit::Pixels);
        QCOMPARE(controls.at(301)->geometry(), QRect(276, 98, 74, 26));
        QCOMPARE(controls.at(302)->geometry(), QRect(12, 24, 120, 24));
        QCOMPARE(controls.at(303)->accessibleName(), QString("Key delay"));
    }

    void controlTextsByNumber() {
        QDialog dialog;
        build_controls(&dialog, kSample);
        set_dialog_item_text(&dialog, 102, "two\nlines");
        set_dialog_item_text(&dialog, 103, "&Close");
        set_dialog_item_text(&dialog, 101, "COM7");
        set_dialog_item_text(&dialog, 999, "nobody");  // ignored
        QCOMPARE(dialog_item_text(&dialog, 102), QString("two\nlines"));
        QCOMPARE(dialog_item_text(&dialog, 103), QString("&Close"));
        QCOMPARE(dialog_item_text(&dialog, 101), QString("COM7"));
        QCOMPARE(dialog_item_text(&dialog, 999), QString());
        enable_dialog_item(&dialog, 103, false);
        QVERIFY(!find_control(&dialog, 103)->isEnabled());
    }

    void handlerTableBindsClicksAndReportsMissingButtons() {
        SampleDialog dialog;
        build_controls(&dialog, kSample);
        QVERIFY(bind_clicks(&dialog, {{103, &SampleDialog::OnOpen}, {104, &SampleDialog::OnShow}}));
        dialog.show();
        QTest::mouseClick(find_control_as<QPushButton>(&dialog, 103), Qt::LeftButton);
        QTest::mouseClick(find_control_as<QCheckBox>(&dialog, 104), Qt::LeftButton);
        QCOMPARE(dialog.opened, 1);
        QCOMPARE(dialog.shown, 1);
        QTest::ignoreMessage(QtWarningMsg, "handler table: no button 102");
        QVERIFY(!bind_clicks(&dialog, {{102, &SampleDialog::OnOpen}}));
    }

    void windowTimersFireByNumberUntilKilled() {
        testing::InstalledRecordingServices fake;
        fake.time_scale = 0.1;
        QObject owner;
        std::vector<int> fired;
        WindowTimers timers(&owner, [&](int id) {
            fired.push_back(id);
            if (id == 2) timers.kill(2);  // fires once, as a handler that stops it
        });
        timers.set(1, 300);
        timers.set(2, 100);
        QVERIFY(timers.active(1) && timers.active(2));
        QTRY_VERIFY_WITH_TIMEOUT(std::count(fired.begin(), fired.end(), 1) >= 2, 5000);
        timers.kill(1);
        const size_t seen = fired.size();
        QTest::qWait(100);
        QCOMPARE(fired.size(), seen);
        QCOMPARE(std::count(fired.begin(), fired.end(), 2), 1);
        QCOMPARE(fired.front(), 2);
        QVERIFY(!timers.active(1));
        timers.kill(7);  // never set: nothing happens
    }

    void recordingServicesAnswerAndNest() {
        testing::InstalledRecordingServices outer;
        {
            testing::InstalledRecordingServices inner;
            inner.answers = {MessageAnswer::Cancel};
            QVERIFY(!services().question(nullptr, "Close Utility", "Sure?"));
            QVERIFY(services().question(nullptr, "Close Utility", "Sure?"));  // first button
            QCOMPARE(inner.messages.size(), size_t(2));
            QCOMPARE(inner.messages[0].icon, MessageIcon::Question);
            QCOMPARE(inner.messages[0].buttons, MessageButtons::OkCancel);
            QVERIFY(inner.messages[0].on_gui_thread);
        }
        QCOMPARE(&services(), static_cast<Services*>(&outer));
        outer.file_answers = {"/tmp/a", ""};
        QCOMPARE(services().open_file_name(nullptr, {}), std::optional<QString>("/tmp/a"));
        QCOMPARE(services().save_file_name(nullptr, {}), std::nullopt);
        QCOMPARE(services().open_file_name(nullptr, {}), std::nullopt);
        QCOMPARE(outer.file_questions.size(), size_t(3));
        QVERIFY(outer.file_questions[1].save);

        // A scaled pause lasts its full length on the scaled tick counter.
        outer.time_scale = 0.01;
        const int64_t before = services().tick_ms();
        services().pause(2000);
        QVERIFY(services().tick_ms() - before >= 1900);
        QCOMPARE(outer.pauses, std::vector<int>{2000});
    }

    // The file dialog shows "All files (*.*)" as it stands, and that filter
    // lists files without a dot too; a narrower filter narrows the list.
    void fileDialogShowsFilterTextsAndMatchesTheirPatterns() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (const char* name : {"noext", "a.txt", "b.log"}) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        FileRequest request;
        request.filters = {{"All files (*.*)", "*.*"}, {"Texts", "*.txt;*.log"}};
        request.initial_dir = folder.path();
        auto dialog = make_file_dialog(nullptr, request, QFileDialog::AcceptOpen);
        QCOMPARE(dialog->nameFilters(), QStringList({"All files (*.*)", "Texts"}));
        auto* model = dialog->findChild<QFileSystemModel*>();
        QVERIFY(model);
        auto listed = [&] {
            QStringList names;
            const QModelIndex root = model->index(folder.path());
            for (int row = 0; row < model->rowCount(root); ++row)
                names << model->index(row, 0, root).data().toString();
            names.sort();
            return names;
        };
        QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList({"a.txt", "b.log", "noext"}), 10000);
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        types->setCurrentIndex(1);
        emit types->activated(1);
        emit types->textActivated(types->itemText(1));
        QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList({"a.txt", "b.log"}), 10000);
    }

    void groupControlsStrictlyInsideFollowTheBox() {
        QWidget dialog;
        auto* box = new QGroupBox(&dialog);
        box->setGeometry(10, 10, 100, 50);
        auto place = [&](QWidget* w, QRect r) {
            w->setParent(&dialog);
            w->setGeometry(r);
            return w;
        };
        QWidget* inside = place(new QLineEdit, {20, 20, 30, 12});
        QWidget* caption = place(new QCheckBox, {15, 5, 60, 12});    // across the top edge
        QWidget* touching = place(new QLineEdit, {11, 20, 99, 12});  // right edge on the box's
        QWidget* outside = place(new QPushButton, {120, 20, 30, 12});
        EnableGroupControls(box, false);
        QVERIFY(!inside->isEnabled());
        QVERIFY(caption->isEnabled());
        QVERIFY(touching->isEnabled());
        QVERIFY(outside->isEnabled());
        QVERIFY(box->isEnabled());
        EnableGroupControls(box, true);
        QVERIFY(inside->isEnabled());
        // Anything but a group box is ignored.
        EnableGroupControls(outside, false);
        EnableGroupControls(nullptr, false);
        QVERIFY(inside->isEnabled());
    }

    void blockingCallKeepsTheWindowRunning() {
        testing::InstalledRecordingServices fake;
        std::atomic<int> ticks{0};
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(5);
        bool saw_ticks = false;
        run_while_painting([&] {
            // The GUI thread goes on running its timers while this blocks.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (ticks < 3 && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            saw_ticks = ticks >= 3;
            call_on_gui_thread([] { services().message_box(nullptr, "Link", "from the worker"); });
        });
        QVERIFY(saw_ticks);
        QCOMPARE(fake.texts(), QStringList{"from the worker"});
        QVERIFY(fake.messages[0].on_gui_thread);
        int runs = 0;
        run_while_painting([&] { ++runs; });  // a call that returns at once
        QCOMPARE(runs, 1);
    }

    void messageBoxesUseTheirDialogsFont() {
        QDialog dialog;
        dialog.setFont(dialog_font("Arial", 9));
        auto* owner = new QLineEdit(&dialog);
        dialog.show();
        QFont label_font, button_font;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            label_font = box->findChild<QLabel*>("qt_msgbox_label")->font();
            button_font = box->findChild<QPushButton*>()->font();
            box->close();
        });
        QtServices real;
        static_cast<Services&>(real).message_box(owner, "Tagwright", "Command error!",
                                                 MessageIcon::Error);
        QCOMPARE(label_font.family(), dialog.font().family());
        QCOMPARE(label_font.pointSizeF(), dialog.font().pointSizeF());
        QCOMPARE(button_font.pointSizeF(), dialog.font().pointSizeF());
    }

    void busyLinkDisablesItsButtonsWithTheReasonAndGivesThemBack() {
        QWidget page;
        auto* send = new QPushButton("Send", &page);
        send->setToolTip("Sends the line");
        auto* off = new QPushButton("Kill", &page);  // turned off by its page
        off->setEnabled(false);
        uses_link(send);
        uses_link(off);
        {
            LinkBusyHold outer("Waiting for the reply");
            QVERIFY(LinkBusyState::instance().busy());
            QVERIFY(!send->isEnabled());
            QCOMPARE(send->toolTip(), QString("Waiting for the reply"));
            // One made while the link waits is held at once.
            auto* late = new QPushButton("Read", &page);
            uses_link(late);
            QVERIFY(!late->isEnabled());
            {
                LinkBusyHold inner("another wait");
                QCOMPARE(send->toolTip(), QString("Waiting for the reply"));
            }
            QVERIFY(!send->isEnabled());  // the outer wait still runs
            delete late;                  // gone meanwhile: not touched afterwards
        }
        QVERIFY(!LinkBusyState::instance().busy());
        QVERIFY(send->isEnabled());
        QCOMPARE(send->toolTip(), QString("Sends the line"));
        QVERIFY(!off->isEnabled());
        QCOMPARE(off->toolTip(), QString());
    }
};

QTEST_MAIN(GuiTest)
#include "gui_test.moc"
