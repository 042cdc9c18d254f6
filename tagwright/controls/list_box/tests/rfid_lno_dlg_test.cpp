// The line-number options dialog and the colour picker, through real widgets.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include "gui/controls.h"
#include "page_check.h"
#include "recording_services.h"
#include "rfid_colour_picker.h"
#include "rfid_lno_dlg.h"
#include "up_down_control.h"

namespace {

struct Note {
    int message;
    QRgb colour;
    int param;
    bool operator==(const Note& o) const {
        return message == o.message &&
               qRgb(qRed(colour), qGreen(colour), qBlue(colour)) ==
                   qRgb(qRed(o.colour), qGreen(o.colour), qBlue(o.colour)) &&
               param == o.param;
    }
};

char* describe(const std::vector<Note>& notes) {
    QString out;
    for (const Note& n : notes)
        out += QStringLiteral("(%1 %2 %3) ")
                   .arg(n.message)
                   .arg(n.colour & 0xFFFFFF, 6, 16)
                   .arg(n.param);
    return qstrdup(qPrintable(out));
}

void send_mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons = {}) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

QColor pixel(QWidget* w, QPoint at) {
    return QColor(w->grab().toImage().pixel(at));
}

}  // namespace

namespace QTest {
template <>
char* toString(const std::vector<Note>& notes) {
    return describe(notes);
}
}  // namespace QTest

class LnoDlgTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        dlg_ = new CRFIDLNODlg;
        dlg_->m_bEnable = 1;
        dlg_->m_nGutterWidth = 5;
        dlg_->m_crGutterColour = QColor(192, 192, 192);
        dlg_->m_crNumberColour = QColor(173, 216, 230);
        dlg_->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg_));
        notes_.clear();
        for (auto* p : {dlg_->gutter_picker(), dlg_->number_picker()})
            connect(p, &CRFIDColourPicker::notify, this, [this](int m, QRgb c, int id) {
                notes_.push_back({m, c, id});
            });
    }
    void cleanup() {
        delete dlg_;
        dlg_ = nullptr;
    }

    // Every label, box and button whole, no colon under the control beside it.
    void texts_fit_their_controls() {
        QStringList cut =
            gui::testing::unnamed_controls(dlg_) + gui::testing::controls_outside(dlg_);
        for (auto* label : dlg_->findChildren<QLabel*>())
            if (QString p = gui::testing::text_fit_problem(label, label->text()); !p.isEmpty())
                cut << p;
        for (auto* button : dlg_->findChildren<QAbstractButton*>())
            if (!button->text().isEmpty())
                if (QString p = gui::testing::text_fit_problem(button, button->text());
                    !p.isEmpty())
                    cut << p;
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }

    void template_and_start_values() {
        QCOMPARE(dlg_->windowTitle(), QStringLiteral(" Line Number Options"));
        QCOMPARE(gui::dialog_item_text(dlg_, 1053), QStringLiteral("Enable Line Numbers"));
        QCOMPARE(gui::dialog_item_text(dlg_, 1057), QStringLiteral("5"));
        QCOMPARE(gui::find_control_as<QLineEdit>(dlg_, 1057)->maxLength(), 1);
        QCOMPARE(gui::find_control(dlg_, 1057)->accessibleName(), QStringLiteral("Gutter width"));
        QCOMPARE(gui::find_control(dlg_, 1060)->accessibleName(), QStringLiteral("Gutter Color"));
        QCOMPARE(dlg_->gutter_picker()->m_crColour, QColor(192, 192, 192));
        QCOMPARE(dlg_->number_picker()->m_crColour, QColor(173, 216, 230));
        QVERIFY(gui::find_control_as<QPushButton>(dlg_, 1)->isDefault());
        // The up-down control sits at the edit's right edge, inside it.
        const QRect edit = gui::find_control(dlg_, 1057)->geometry();
        const QRect updown = gui::find_control(dlg_, 1063)->geometry();
        QCOMPARE(updown.x(), edit.x() + edit.width());
    }

    void unchecking_disables_the_group_and_shows_silver() {
        auto* check = gui::find_control_as<QCheckBox>(dlg_, 1053);
        dlg_->number_picker()->LoadColour(QColor(10, 20, 30));
        check->click();
        for (int id : {1056, 1057, 1058, 3, 1060, 1061, 1062, 1063})
            QVERIFY2(!gui::find_control(dlg_, id)->isEnabled(), qPrintable(QString::number(id)));
        QVERIFY(check->isEnabled());
        QCOMPARE(dlg_->m_bEnable, 0);
        QCOMPARE(dlg_->number_picker()->m_crColour, QColor(192, 192, 192));
        check->click();
        QVERIFY(gui::find_control(dlg_, 1060)->isEnabled());
        QCOMPARE(dlg_->number_picker()->m_crColour, QColor(10, 20, 30));
        // The exchange at that click ran while the pickers showed silver; it
        // still reads their own colours, so Cancel now hands back real ones.
        gui::find_control_as<QPushButton>(dlg_, 2)->click();
        QCOMPARE(dlg_->result(), int(QDialog::Rejected));
        QCOMPARE(dlg_->m_bEnable, 1);
        QCOMPARE(dlg_->m_crNumberColour, QColor(10, 20, 30));
        QCOMPARE(dlg_->m_crGutterColour, QColor(192, 192, 192));
    }

    void cancel_after_unchecking_keeps_line_numbers_off() {
        gui::find_control_as<QCheckBox>(dlg_, 1053)->click();
        gui::find_control_as<QPushButton>(dlg_, 2)->click();
        QCOMPARE(dlg_->m_bEnable, 0);
    }

    void gutter_width_stays_one_to_nine() {
        auto* edit = gui::find_control_as<QLineEdit>(dlg_, 1057);
        auto* updown = dlg_->up_down();
        for (int i = 0; i < 6; ++i) updown->up_button()->click();
        QCOMPARE(edit->text(), QStringLiteral("9"));
        edit->setFocus();
        for (int i = 0; i < 12; ++i) QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(edit->text(), QStringLiteral("1"));
        QTest::keyClick(edit, Qt::Key_Up);
        QCOMPARE(edit->text(), QStringLiteral("2"));
        edit->clear();
        QTest::keyClicks(edit, "x7");  // digits only
        QCOMPARE(edit->text(), QStringLiteral("7"));
        gui::find_control_as<QPushButton>(dlg_, 1)->click();
        QCOMPARE(dlg_->m_nGutterWidth, 7);
    }

    void ok_with_empty_or_zero_width_gives_one_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("zero") << QStringLiteral("0");
    }
    void ok_with_empty_or_zero_width_gives_one() {
        QFETCH(QString, text);
        gui::find_control_as<QLineEdit>(dlg_, 1057)->setText(text);
        gui::find_control_as<QPushButton>(dlg_, 1)->click();
        QCOMPARE(dlg_->result(), int(QDialog::Accepted));
        QCOMPARE(dlg_->m_nGutterWidth, 1);
        QCOMPARE(dlg_->m_bEnable, 1);
    }

    void picker_draws_its_colour_and_nothing_when_disabled() {
        CRFIDColourPicker* picker = dlg_->number_picker();
        const QPoint inside = picker->swatch_rect().center();
        QCOMPARE(pixel(picker, inside), QColor(173, 216, 230));
        QCOMPARE(pixel(picker, picker->swatch_rect().topLeft()), QColor(Qt::black));
        // The arrow lies right of the swatch, 7 pixels or more at its top.
        QVERIFY(picker->arrow_first_line().x() > picker->swatch_rect().right());
        QVERIFY(picker->arrow_first_line().width() >= 7);
        QVERIFY(picker->arrow_first_line().width() % 2 == 1);
        picker->setEnabled(false);
        QVERIFY(pixel(picker, inside) != QColor(173, 216, 230));
    }

    void opening_marks_the_matching_cell() {
        CRFIDColourPopup* popup = open(dlg_->number_picker());
        QCOMPARE(popup->m_nSelRow, -1);  // no palette entry is 173,216,230
        QCOMPARE(popup->m_nSelColumn, -1);
        QCOMPARE(notes_, std::vector<Note>({{WM_COLOUR_DROPDOWN, qRgb(173, 216, 230), 1062}}));
        QTest::keyClick(popup, Qt::Key_Escape);
        QTRY_VERIFY(dlg_->number_picker()->popup() == nullptr);

        popup = open(dlg_->gutter_picker());
        QCOMPARE(popup->m_nSelRow, 6);  // "Silver"
        QCOMPARE(popup->m_nSelColumn, 3);
        QCOMPARE(CRFIDColourPopup::entry_name(6, 3), QStringLiteral("Silver"));
        QCOMPARE(popup->width(), 8 * 18 + 2 * popup->margin());
        QCOMPARE(popup->height(), 13 * 18 + 2 * popup->margin());
        QCOMPARE(popup->pos(),
                 dlg_->gutter_picker()->mapToGlobal(QPoint(0, dlg_->gutter_picker()->height())));
        QTest::keyClick(popup, Qt::Key_Escape);
    }

    void choosing_a_cell_with_the_mouse() {
        CRFIDColourPicker* picker = dlg_->number_picker();
        CRFIDColourPopup* popup = open(picker);
        notes_.clear();
        QVector<QRgb> previews;
        connect(popup, &CRFIDColourPopup::notify, this, [&](int m, QRgb c, int) {
            if (m == WM_COLOUR_PREVIEW) previews << (c & 0xFFFFFF);
        });
        const QPoint red = popup->cell_rect(0, 2).center();
        send_mouse(popup, QEvent::MouseMove, red);
        QCOMPARE(popup->m_nHotRow, 0);
        QCOMPARE(popup->m_nHotColumn, 2);
        send_mouse(popup, QEvent::MouseMove, popup->cell_rect(10, 0).center());  // "Custom..."
        send_mouse(popup, QEvent::MouseMove, red);
        QCOMPARE(previews, QVector<QRgb>({0xFF0000, 0xADD8E6, 0xFF0000}));
        send_mouse(popup, QEvent::MouseButtonRelease, red);
        QTRY_VERIFY(picker->popup() == nullptr);
        QCOMPARE(picker->m_crColour, QColor(255, 0, 0));
        QCOMPARE(picker->m_crSaved, QColor(255, 0, 0));
        QCOMPARE(notes_, std::vector<Note>({{WM_COLOUR_CLOSEUP, qRgb(255, 0, 0), 1062},
                                            {WM_COLOUR_CHOSEN, qRgb(255, 0, 0), 1062},
                                            {WM_COLOUR_PREVIEW, qRgb(255, 0, 0), 1062}}));
        // The dialog's exchange takes it.
        gui::find_control_as<QPushButton>(dlg_, 1)->click();
        QCOMPARE(dlg_->m_crNumberColour, QColor(255, 0, 0));
    }

    void separator_keeps_open_and_outside_cancels() {
        CRFIDColourPicker* picker = dlg_->number_picker();
        CRFIDColourPopup* popup = open(picker);
        const QPoint separator = popup->cell_rect(9, 0).center();
        send_mouse(popup, QEvent::MouseMove, separator);
        QCOMPARE(popup->m_nHotRow, 9);
        send_mouse(popup, QEvent::MouseButtonRelease, separator);
        QVERIFY(picker->popup() == popup);
        QVERIFY(popup->isVisible());
        // Hover a colour, then let go outside: a cancel, and the picker keeps
        // the colour it had.
        send_mouse(popup, QEvent::MouseMove, popup->cell_rect(3, 1).center());
        notes_.clear();
        send_mouse(popup, QEvent::MouseButtonRelease, QPoint(-30, popup->height() + 40));
        QTRY_VERIFY(picker->popup() == nullptr);
        QCOMPARE(picker->m_crColour, QColor(173, 216, 230));
        QCOMPARE(notes_, std::vector<Note>({{WM_COLOUR_CLOSEUP, qRgb(173, 216, 230), 1062},
                                            {WM_COLOUR_CANCEL, qRgb(173, 216, 230), 1062}}));
    }

    void tooltips_name_the_cells() {
        CRFIDColourPopup* popup = open(dlg_->number_picker());
        auto tip_at = [popup](QPoint at) {
            QToolTip::hideText();
            QHelpEvent help(QEvent::ToolTip, at, popup->mapToGlobal(at));
            QApplication::sendEvent(popup, &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // The separator has none (asked first: a shown tip fades out slowly).
        QCOMPARE(tip_at(popup->cell_rect(9, 0).center()), QString());
        QCOMPARE(tip_at(popup->cell_rect(0, 0).center()), QStringLiteral("Light Maroon"));
        QCOMPARE(tip_at(popup->cell_rect(6, 3).center()), QStringLiteral("Silver"));
        QCOMPARE(tip_at(popup->cell_rect(8, 7).center()), QStringLiteral("Desktop"));
        QCOMPARE(tip_at(popup->cell_rect(12, 7).center()), QStringLiteral("Custom color 16"));
        QCOMPARE(tip_at(popup->cell_rect(10, 0).center()),
                 QStringLiteral("Selects a custom color"));
        QTest::keyClick(popup, Qt::Key_Escape);
    }

    void keyboard_moves_and_wraps() {
        CRFIDColourPopup* popup = open(dlg_->number_picker());  // no cell selected
        auto hot = [&popup] { return QPoint(popup->m_nHotRow, popup->m_nHotColumn); };
        QTest::keyClick(popup, Qt::Key_Left);  // from no cell: the last one
        QCOMPARE(hot(), QPoint(12, 7));
        QTest::keyClick(popup, Qt::Key_Down);  // row 12 wraps to 0
        QCOMPARE(hot(), QPoint(0, 7));
        QTest::keyClick(popup, Qt::Key_Right);  // column 7 wraps to 0
        QCOMPARE(hot(), QPoint(0, 0));
        QTest::keyClick(popup, Qt::Key_Left);
        QCOMPARE(hot(), QPoint(0, 7));
        QTest::keyClick(popup, Qt::Key_Up);  // row 0 wraps to 12
        QCOMPARE(hot(), QPoint(12, 7));
        for (int i = 0; i < 3; ++i) QTest::keyClick(popup, Qt::Key_Up);  // 11, 10, then 8
        QCOMPARE(hot(), QPoint(8, 7));
        QTest::keyClick(popup, Qt::Key_Down);  // over the separator to "Custom..."
        QCOMPARE(hot(), QPoint(10, 7));
        QTest::keyClick(popup, Qt::Key_Up);
        QCOMPARE(hot(), QPoint(8, 7));
        QTest::keyClick(popup, Qt::Key_Escape);
        QTRY_VERIFY(dlg_->number_picker()->popup() == nullptr);
        QCOMPARE(notes_.back(), (Note{WM_COLOUR_CANCEL, qRgb(173, 216, 230), 1062}));

        popup = open(dlg_->number_picker());
        QTest::keyClick(popup, Qt::Key_Right);  // from no cell: the first one
        QCOMPARE(hot(), QPoint(0, 0));
        QTest::keyClick(popup, Qt::Key_Return);
        QTRY_VERIFY(dlg_->number_picker()->popup() == nullptr);
        QCOMPARE(dlg_->number_picker()->m_crColour, QColor(128, 0, 64));  // "Light Maroon"
    }

    void custom_colour_from_the_colour_dialog() {
        gui::testing::InstalledRecordingServices fake;
        fake.colour_answers = {QColor(12, 34, 56)};
        std::array<QRgb, 16> custom;
        custom.fill(qRgb(255, 255, 255));
        custom[0] = qRgb(12, 34, 56);
        fake.custom_answers = {custom};
        CRFIDColourPicker* picker = dlg_->number_picker();
        CRFIDColourPopup* popup = open(picker);
        const QPoint entry = popup->cell_rect(10, 0).center();
        send_mouse(popup, QEvent::MouseMove, entry);
        send_mouse(popup, QEvent::MouseButtonRelease, entry);
        QCOMPARE(fake.colour_requests.size(), size_t(1));
        QCOMPARE(fake.colour_requests[0].initial, QColor(173, 216, 230));
        QCOMPARE(fake.colour_requests[0].custom[0], qRgb(255, 255, 255));
        QVERIFY(picker->popup() == popup);  // stays open
        QVERIFY(popup->isVisible());
        QCOMPARE(CRFIDColourPopup::entry_colour(11, 0) & 0xFFFFFF, 0x0C2238u);
        QTest::keyClick(popup, Qt::Key_Return);
        QTRY_VERIFY(picker->popup() == nullptr);
        QCOMPARE(picker->m_crColour, QColor(12, 34, 56));
        QCOMPARE(picker->m_crCustom[0] & 0xFFFFFF, 0x0C2238u);

        // Cancel in the colour dialog changes nothing.
        popup = open(picker);
        send_mouse(popup, QEvent::MouseMove, entry);
        send_mouse(popup, QEvent::MouseButtonRelease, entry);  // no answer left: cancel
        QVERIFY(popup->isVisible());
        QTest::keyClick(popup, Qt::Key_Return);
        QTRY_VERIFY(picker->popup() == nullptr);
        QCOMPARE(picker->m_crColour, QColor(12, 34, 56));
    }

  private:
    CRFIDColourPopup* open(CRFIDColourPicker* picker) {
        picker->click();
        CRFIDColourPopup* popup = picker->popup();
        if (popup != nullptr) (void)QTest::qWaitForWindowExposed(popup);
        return popup;
    }

    CRFIDLNODlg* dlg_ = nullptr;
    std::vector<Note> notes_;
};

QTEST_MAIN(LnoDlgTest)
#include "rfid_lno_dlg_test.moc"
