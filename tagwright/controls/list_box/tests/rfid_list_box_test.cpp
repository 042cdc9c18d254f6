#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include "line_ring.h"
#include "list_box_menu.h"
#include "log_line_delegate.h"
#include "recording_services.h"
#include "rfid_list_box.h"

namespace tp = tagwright::protocol;
using tagwright::controls::LineRing;

namespace {

constexpr tp::LocalTime kWhen{2014, 5, 6, 9, 3, 7, 45};

tp::LogFileWriter fixed_writer() {
    return tp::LogFileWriter([] { return kWhen; }, [] { return std::string("BENCH1"); });
}

QByteArray contents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<absent>";
    return file.readAll();
}

QStringList texts(const CRFIDListBox& box) {
    QStringList out;
    for (int i = 0; i < box.GetCount(); ++i) out << box.GetText(i);
    return out;
}

void add_numbered(CRFIDListBox& box, int count) {
    for (int i = 0; i < count; ++i) box.AddLine(QString::number(i), 0, 1);
}

QImage shot(CRFIDListBox& box) {
    return box.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class ListBoxTest : public QObject {
    Q_OBJECT

  private slots:
    void every_colour_pair_the_logs_use_reads_at_4_5_to_1() {
        using tagwright::controls::contrast_ratio;
        using tagwright::controls::readable_on;
        QVERIFY(qAbs(contrast_ratio(Qt::black, Qt::white) - 21.0) < 0.01);
        struct Pair {
            int text, back;
            const char* what;
        };
        // The RMC page: commands black, replies red, yellow (UP, DOWN),
        // green and blue, on silver; the reader page: orange and dark blue
        // on white.
        const Pair pairs[] = {{0, 8, "command"},       {10, 8, "red reply"},
                              {12, 8, "yellow reply"}, {3, 8, "green reply"},
                              {13, 8, "blue reply"},   {16, 1, "sent line"},
                              {17, 1, "received line"}};
        for (const Pair& p : pairs) {
            const QColor text(kLogColours[p.text]), back(kLogColours[p.back]);
            const QColor drawn = readable_on(text, back);
            QVERIFY2(contrast_ratio(drawn, back) >= 4.5,
                     qPrintable(QString("%1: %2").arg(p.what).arg(contrast_ratio(drawn, back))));
            // A shade of the same colour: hue kept, and unchanged when it
            // read well already.
            if (text.hsvHue() >= 0) QVERIFY2(qAbs(drawn.hsvHue() - text.hsvHue()) <= 2, p.what);
            if (contrast_ratio(text, back) >= 4.5) QCOMPARE(drawn, text);
        }
        // On a dark background a dark text goes lighter.
        const QColor navy(kLogColours[5]);
        QVERIFY(contrast_ratio(readable_on(navy, Qt::black), Qt::black) >= 4.5);
    }

    void init() {
        fake_.menus.clear();
        fake_.menu_answers.clear();
        box_ = new CRFIDListBox;
        box_->resize(320, 200);
        box_->set_log_writer(fixed_writer());
        box_->show();
        QVERIFY(QTest::qWaitForWindowExposed(box_));
        QVERIFY(dir_.isValid());
    }
    void cleanup() {
        delete box_;
        box_ = nullptr;
        QFile::remove(dir_.filePath("Tagwright.log"));
        QFile::remove(dir_.filePath("Tagwright_RMC.log"));
    }

    void line_breaks_become_spaces_in_list_and_file() {
        box_->SetLogPath(dir_.filePath("Tagwright.log"));
        {
            QFile earlier(box_->m_strLogPath());  // what the file held is kept
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("old\r\n");
        }
        QCOMPARE(box_->AddLine(QStringLiteral("a\r\nb"), 16, 1), 0);
        QCOMPARE(box_->GetText(0), QStringLiteral("a  b"));
        QCOMPARE(box_->AddLine(QStringLiteral("c\n"), 17, 1), 1);
        QCOMPARE(contents(box_->m_strLogPath()),
                 QByteArray("old\r\n2014/05/06 09:03:07:045[BENCH1] a  b\r\n"
                            "2014/05/06 09:03:07:045[BENCH1] c \r\n"));
    }

    void log_paths_data() {
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("second");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("in_first");
        QTest::addColumn<QByteArray>("in_second");
        const QByteArray line = "2014/05/06 09:03:07:045[BENCH1] >>> M0,54,0,2\r\n";
        QTest::newRow("both set: only the first")
            << true << true << ">>> M0,54,0,2" << line << QByteArray("<absent>");
        QTest::newRow("second only")
            << false << true << ">>> M0,54,0,2" << QByteArray("<absent>") << line;
        QTest::newRow("empty text writes nothing")
            << true << true << "" << QByteArray("<absent>") << QByteArray("<absent>");
    }
    void log_paths() {
        QFETCH(bool, first);
        QFETCH(bool, second);
        QFETCH(QString, text);
        QFETCH(QByteArray, in_first);
        QFETCH(QByteArray, in_second);
        if (first) box_->SetLogPath(dir_.filePath("Tagwright.log"));
        if (second) box_->SetLogPath2(dir_.filePath("Tagwright_RMC.log"));
        QCOMPARE(box_->AddLine(text, 17, 1), 0);
        QCOMPARE(box_->GetCount(), 1);  // an empty text is still a line
        QCOMPARE(contents(dir_.filePath("Tagwright.log")), in_first);
        QCOMPARE(contents(dir_.filePath("Tagwright_RMC.log")), in_second);
    }

    void unwritable_log_file_still_shows_the_line() {
        box_->SetLogPath(dir_.filePath("no-such-folder/Tagwright.log"));
        QCOMPARE(box_->AddLine(QStringLiteral("x"), 0, 1), 0);
        QCOMPARE(box_->GetText(0), QStringLiteral("x"));
    }

    void colour_indices_data() {
        QTest::addColumn<bool>("colours");
        QTest::addColumn<unsigned>("text_in");
        QTest::addColumn<int>("back_in");
        QTest::addColumn<int>("text_out");
        QTest::addColumn<int>("back_out");
        QTest::newRow("in range") << true << 17u << 8 << 17 << 8;
        QTest::newRow("text 18 draws black") << true << 18u << 1 << 0 << 1;
        QTest::newRow("text far out") << true << 4000000000u << 1 << 0 << 1;
        QTest::newRow("background unchecked") << true << 3u << 200 << 3 << 200;
        QTest::newRow("colours off") << false << 16u << 8 << 0 << 1;
    }
    void colour_indices() {
        QFETCH(bool, colours);
        QFETCH(unsigned, text_in);
        QFETCH(int, back_in);
        QFETCH(int, text_out);
        QFETCH(int, back_out);
        box_->SetColours(colours);
        box_->AddLine(QStringLiteral("line"), text_in, static_cast<unsigned char>(back_in));
        QCOMPARE(box_->GetLineTextColour(0), text_out);
        QCOMPARE(box_->GetLineBackColour(0), back_out);
        // No such line: the defaults.
        QCOMPARE(box_->GetLineTextColour(1), 0);
        QCOMPARE(box_->GetLineBackColour(-1), 1);
    }

    void copy_gives_crlf_lines_with_tabs_as_spaces() {
        box_->AddLine(QStringLiteral("a\tb"), 0, 1);
        box_->AddLine(QStringLiteral("not selected"), 0, 1);
        box_->AddLine(QStringLiteral("c"), 0, 1);
        box_->AddLine(QString(), 0, 1);  // empty lines are left out
        box_->AddLine(QStringLiteral("d\t\te"), 0, 1);
        for (int i : {0, 2, 3, 4}) box_->SetSel(i, true);
        fake_.clipboard = QStringLiteral("before");
        box_->CopySelected();
        QCOMPARE(fake_.clipboard, QStringLiteral("a b\r\nc\r\nd  e\r\n"));
        // Ctrl+C copies the same.
        fake_.clipboard.clear();
        QTest::keyClick(box_, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(fake_.clipboard, QStringLiteral("a b\r\nc\r\nd  e\r\n"));
        // Nothing selected: the clipboard keeps what it had.
        box_->SetSel(-1, false);
        box_->CopySelected();
        QCOMPARE(fake_.clipboard, QStringLiteral("a b\r\nc\r\nd  e\r\n"));
    }

    void delete_selected_removes_exactly_those() {
        add_numbered(*box_, 8);
        for (int i : {2, 5, 6}) box_->SetSel(i, true);
        box_->DeleteSelected();
        QCOMPARE(texts(*box_), QStringList({"0", "1", "3", "4", "7"}));
        QVERIFY(box_->GetSelItems().empty());
    }

    void context_menu_texts_and_commands() {
        add_numbered(*box_, 8);
        box_->SetContextMenu(IDR_LISTBOX_MENU);
        for (int i : {2, 5, 6}) box_->SetSel(i, true);
        fake_.menu_answers = {QStringLiteral("刪除(&D)")};
        open_menu();
        QCOMPARE(fake_.menus.size(), size_t(1));
        QCOMPARE(fake_.menus[0].owner, box_);
        QCOMPARE(fake_.menus[0].items, QStringList({"剪下(&T)", "複製(&C)", "刪除(&D)", "尋找(&F)",
                                                    "", "全選(&S)", "全部刪除(&A)"}));
        // The chosen command came back to the list.
        QCOMPARE(texts(*box_), QStringList({"0", "1", "3", "4", "7"}));
        // Each entry's command number, all enabled.
        std::unique_ptr<QMenu> menu(tagwright::controls::create_list_box_menu(143, nullptr));
        QList<int> commands;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            commands << action->data().toInt();
            QVERIFY(action->isEnabled());
        }
        QCOMPARE(commands, QList<int>({57635, 57634, 57632, 57636, 57642, 57633}));
        QCOMPARE(menu->objectName(), QStringLiteral("LISTBOX_MENU"));
    }

    void menu_key_and_shift_f10_open_the_context_menu() {
        add_numbered(*box_, 3);
        box_->SetContextMenu(IDR_LISTBOX_MENU);
        fake_.menu_answers = {QString(), QStringLiteral("全選(&S)")};
        QTest::keyClick(box_, Qt::Key_Menu);
        QCOMPARE(fake_.menus.size(), size_t(1));
        QCOMPARE(fake_.menus[0].owner, box_);
        QVERIFY(box_->GetSelItems().empty());  // dismissed
        QTest::keyClick(box_, Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(fake_.menus.size(), size_t(2));
        QCOMPARE(box_->GetSelItems().size(), size_t(3));
        // F10 alone is not the menu.
        QTest::keyClick(box_, Qt::Key_F10);
        QCOMPARE(fake_.menus.size(), size_t(2));
    }

    void cut_and_find_do_nothing() {
        add_numbered(*box_, 4);
        box_->SetSel(1, true);
        fake_.clipboard = QStringLiteral("kept");
        box_->OnCommand(ID_EDIT_CUT);
        box_->OnCommand(ID_EDIT_FIND);
        QCOMPARE(box_->GetCount(), 4);
        QCOMPARE(box_->GetSelItems(), std::vector<int>({1}));
        QCOMPARE(fake_.clipboard, QStringLiteral("kept"));
        box_->OnCommand(ID_EDIT_SELECT_ALL);
        QCOMPARE(box_->GetSelItems().size(), size_t(4));
        box_->OnCommand(ID_EDIT_CLEAR_ALL);
        QCOMPARE(box_->GetCount(), 0);
    }

    void no_menu_without_a_resource() {
        add_numbered(*box_, 2);
        QCOMPARE(box_->m_nContextMenu(), -1);
        open_menu();
        box_->SetContextMenu(999);  // no such menu
        open_menu();
        QVERIFY(fake_.menus.empty());
    }

    void one_digit_gutter_clips_wide_numbers() {
        box_->SetGutterChars(1);
        box_->SetGutterColour(QColor(0, 0, 255));
        box_->SetLineNumberColour(QColor(255, 255, 0));
        add_numbered(*box_, 12);
        box_->Redraw();
        const int gutter = box_->GutterWidth();
        QCOMPARE(gutter, box_->fontMetrics().horizontalAdvance(QLatin1Char('9')) + 6);
        const QImage image = shot(*box_);
        const int rows =
            qMin(box_->GetCount() - box_->GetTopIndex(), image.height() / box_->GetItemHeight());
        const int height = rows * box_->GetItemHeight();
        int number_pixels = 0;
        for (int y = 0; y < height; ++y) {
            // The 2-pixel insets stay pure gutter even for "10" and "11".
            for (int x : {0, 1, gutter - 2, gutter - 1})
                QCOMPARE(QColor(image.pixel(x, y)), box_->m_crGutter());
            for (int x = 2; x < gutter - 2; ++x)
                if (QColor(image.pixel(x, y)) != box_->m_crGutter()) ++number_pixels;
        }
        QVERIFY(number_pixels > 0);
        // Below the last line the gutter strip goes on.
        box_->DeleteAll();
        box_->AddLine("x", 0, 10);
        box_->Redraw();
        const QImage below = shot(*box_);
        QCOMPARE(QColor(below.pixel(0, below.height() - 2)), box_->m_crGutter());
    }

    void line_numbers_off_paints_no_gutter() {
        box_->SetLineNumbers(false);
        box_->SetGutterColour(QColor(0, 0, 255));
        box_->AddLine(QStringLiteral("text"), 1, 10);  // white on red
        box_->Redraw();
        const QImage image = shot(*box_);
        const int item = box_->GetItemHeight();
        QCOMPARE(QColor(image.pixel(0, item / 2)), QColor(255, 0, 0));
        QCOMPARE(QColor(image.pixel(1, item / 2)), QColor(255, 0, 0));
        QCOMPARE(QColor(image.pixel(0, image.height() - 2)), box_->palette().color(QPalette::Base));
        // The text begins 2 pixels in.
        int first_text_x = -1;
        for (int x = 0; x < 40 && first_text_x < 0; ++x)
            for (int y = 0; y < item; ++y)
                if (QColor(image.pixel(x, y)) != QColor(255, 0, 0)) {
                    first_text_x = x;
                    break;
                }
        QVERIFY2(first_text_x >= 2, qPrintable(QString::number(first_text_x)));
        QVERIFY(first_text_x < 6);
    }

    void selected_lines_draw_in_highlight() {
        box_->AddLine(QStringLiteral(""), 0, 10);
        box_->AddLine(QStringLiteral(""), 0, 10);
        box_->SetSel(1, true);
        box_->Redraw();
        const QImage image = shot(*box_);
        const int x = box_->GutterWidth() + 10;
        const int item = box_->GetItemHeight();
        QCOMPARE(QColor(image.pixel(x, item / 2)), QColor(255, 0, 0));
        QCOMPARE(QColor(image.pixel(x, item + item / 2)),
                 box_->palette().color(QPalette::Active, QPalette::Highlight));
    }

    void adding_at_the_cap_drops_the_oldest_twenty() {
        box_->set_line_cap(50);
        add_numbered(*box_, 50);
        box_->SetSel(45, true);
        QCOMPARE(box_->AddLine(QStringLiteral("50"), 0, 1), 30);
        QCOMPARE(box_->GetCount(), 31);
        QCOMPARE(box_->GetText(0), QStringLiteral("20"));
        QCOMPARE(box_->GetText(30), QStringLiteral("50"));
        QVERIFY(box_->GetSelItems().empty());
        QVERIFY(box_->updatesEnabled());
        // Below the cap nothing more is dropped.
        QCOMPARE(box_->AddLine(QStringLiteral("51"), 0, 1), 31);
        QCOMPARE(box_->GetText(0), QStringLiteral("20"));
    }

    void small_cap_keeps_the_newest_line() {
        box_->set_line_cap(5);
        add_numbered(*box_, 6);  // the 6th drops all but one
        QCOMPARE(texts(*box_), QStringList({"4", "5"}));
        box_->set_line_cap(0);  // a cap below 2 could never make room
        QCOMPARE(box_->line_cap(), 2);
    }

    void adding_scrolls_to_the_new_line_and_clears_selection() {
        add_numbered(*box_, 200);
        const int rows = box_->viewport()->height() / box_->GetItemHeight();
        QCOMPARE(box_->GetTopIndex(), 200 - rows);
        // The scroll bar follows with the next paint.
        QTRY_COMPARE(box_->verticalScrollBar()->value(), 200 - rows);
        QCOMPARE(box_->verticalScrollBar()->maximum(), 200 - rows);
        // Moving the bar moves the list.
        box_->verticalScrollBar()->setValue(10);
        QCOMPARE(box_->GetTopIndex(), 10);
        box_->SetSel(3, true);
        QCOMPARE(box_->AddLine(QStringLiteral("200"), 0, 1), 200);
        QVERIFY(box_->GetSelItems().empty());
        QCOMPARE(box_->GetTopIndex(), 201 - rows);
    }

    void extended_selection_by_mouse_and_keys() {
        add_numbered(*box_, 10);
        box_->verticalScrollBar()->setValue(0);
        const int h = box_->GetItemHeight();
        auto row_point = [h](int row) { return QPoint(60, row * h + h / 2); };
        QWidget* view = box_->viewport();
        QTest::mouseClick(view, Qt::LeftButton, {}, row_point(1));
        QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, row_point(3));
        QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, row_point(6));
        QCOMPARE(box_->GetSelItems(), std::vector<int>({1, 2, 3, 6}));
        QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, row_point(2));
        QCOMPARE(box_->GetSelItems(), std::vector<int>({1, 3, 6}));
        QTest::mouseClick(view, Qt::LeftButton, {}, row_point(4));
        QTest::keyClick(box_, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(box_, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(box_->GetSelItems(), std::vector<int>({4, 5, 6}));
        QTest::keyClick(box_, Qt::Key_Home);
        QCOMPARE(box_->GetSelItems(), std::vector<int>({0}));
        QCOMPARE(box_->GetCaretIndex(), 0);
    }

    void horizontal_extent_only_grows_until_delete_all() {
        box_->AddLine(QString(80, QLatin1Char('W')), 0, 1);
        box_->verticalScrollBar()->setValue(0);
        box_->Redraw();
        const int widest = box_->m_nMaxExtent();
        const int text = box_->fontMetrics().horizontalAdvance(QString(80, QLatin1Char('W')));
        QVERIFY(widest >= text);
        QCOMPARE(box_->GetHorizontalExtent(), widest + widest / 32);
        QVERIFY(box_->horizontalScrollBar()->maximum() > 0);
        box_->SetSel(0, true);
        box_->DeleteSelected();
        box_->AddLine(QStringLiteral("short"), 0, 1);
        box_->Redraw();
        QCOMPARE(box_->m_nMaxExtent(), widest);
        box_->DeleteAll();
        QCOMPARE(box_->m_nMaxExtent(), 0);
        QCOMPARE(box_->GetHorizontalExtent(), 0);
        QCOMPARE(box_->horizontalScrollBar()->maximum(), 0);
    }

    void ring_keeps_order_and_bounds_its_arena() {
        LineRing ring;
        const std::string text(100, 'x');
        for (int i = 0; i < 20000; ++i) {
            ring.push_back(text + std::to_string(i), 1, 2);
            if (ring.size() > 1000) ring.pop_front(20);
        }
        QVERIFY(ring.size() <= 1000);
        QVERIFY(ring.arena_bytes() < 3 * 1000 * 110 + 64 * 1024);
        QCOMPARE(ring.text(ring.size() - 1), std::string_view(text + "19999"));
        // Removing from the middle keeps the rest in order and the arena bound.
        const std::string before(ring.text(9)), after(ring.text(600));
        ring.erase(10, 590);
        QCOMPARE(std::string(ring.text(9)), before);
        QCOMPARE(std::string(ring.text(10)), after);
        QVERIFY(ring.arena_bytes() < 2 * ring.size() * 110 + 64 * 1024 + 1);
        QCOMPARE(ring.back_colour(0), std::uint8_t(2));
    }

  private:
    // Right-click on the first line.
    void open_menu() {
        const QPoint at(20, box_->GetItemHeight() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, box_->viewport()->mapToGlobal(at));
        QApplication::sendEvent(box_->viewport(), &event);
    }

    gui::testing::InstalledRecordingServices fake_;
    CRFIDListBox* box_ = nullptr;
    QTemporaryDir dir_;
};

QTEST_MAIN(ListBoxTest)
#include "rfid_list_box_test.moc"
