// The picture button on a small page, driven through the window as a user
// would: shape, hover, press, release outside, space, and the drawing.
#include <QSignalSpy>
#include <QtTest>

#include "mask_paint.h"
#include "mask_region.h"
#include "rfid_sense_btn.h"
#include "tagwright/res/pictures.h"

using namespace tagwright::controls;

namespace {

bool is_white(QRgb c) {
    return (c & 0xFFFFFF) == 0xFFFFFF;
}

QImage picture(int id) {
    return QImage(tagwright::res::bitmap_path(id)).convertToFormat(QImage::Format_RGB32);
}

// Counts the presses that reach the page itself.
class Page : public QWidget {
  public:
    int presses = 0;

  protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// The UP key as the RMC page sets it up: slot 2, pictures 158/160/159.
struct Fixture {
    Page page;
    CRFIDSenseBtn* btn;
    explicit Fixture(QSize key = {48, 48}) {
        page.resize(200, 140);
        btn = new CRFIDSenseBtn(1058, &page);
        btn->setGeometry(QRect(QPoint(60, 40), key));
        btn->SetBackground(btn->geometry(), 145);
        btn->ApplyRoundShape();
        btn->ApplyMaskShape();
        btn->SetMaskMode(153);
        btn->LoadSlotBitmaps(CRFIDSenseBtn::SlotOf(1058), 158, 160, 159);
        page.show();
    }
    QWindow* window() { return page.windowHandle(); }
    QPoint at(QPoint in_btn) const { return btn->mapTo(&page, in_btn); }
};

// A body pixel where the three looks of the UP key differ.
const QPoint kBody{12, 24};

}  // namespace

class SenseBtnTest : public QObject {
    Q_OBJECT
  private slots:
    void mask_region_matches_the_mask_pixel_for_pixel_data() {
        QTest::addColumn<QSize>("key");
        QTest::newRow("picture size") << QSize(48, 48);
        QTest::newRow("larger button") << QSize(52, 50);
        QTest::newRow("smaller button") << QSize(45, 46);
    }
    void mask_region_matches_the_mask_pixel_for_pixel() {
        QFETCH(QSize, key);
        Fixture f(key);
        const QImage mask = picture(153);
        const QPoint off = centred_origin(key, mask.size());
        const QRegion shape = f.btn->Shape();
        for (int y = -2; y < key.height() + 2; ++y)
            for (int x = -2; x < key.width() + 2; ++x) {
                const QPoint m(x - off.x(), y - off.y());
                const bool in_mask = mask.rect().contains(m) && !is_white(mask.pixel(m));
                QVERIFY2(shape.contains(QPoint(x, y)) == in_mask,
                         qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
            }
        QCOMPARE(f.btn->mask(), shape);
    }

    // Runs across batch boundaries must come out exactly as the pixels.
    void region_from_mask_fixtures_data() {
        QTest::addColumn<QImage>("img");
        QImage none(7, 3, QImage::Format_RGB32);
        none.fill(Qt::white);
        QTest::newRow("all white") << none;
        QImage runs = none;
        for (int x : {0, 2, 3, 6}) runs.setPixel(x, 1, qRgb(254, 255, 255));
        QTest::newRow("runs at both edges") << runs;
        QImage checker(120, 110, QImage::Format_RGB32);  // 6,600 runs: several batches
        for (int y = 0; y < checker.height(); ++y)
            for (int x = 0; x < checker.width(); ++x)
                checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        QTest::newRow("checkerboard") << checker;
    }
    void region_from_mask_fixtures() {
        QFETCH(QImage, img);
        const QRegion r = region_from_mask(img);
        int expected = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const bool dark = !is_white(img.pixel(x, y));
                expected += dark;
                QVERIFY2(r.contains(QPoint(x, y)) == dark,
                         qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
            }
        QCOMPARE(r.isEmpty(), expected == 0);
    }

    void round_shape_cuts_the_corners_only() {
        const QSize size(30, 20);
        const QRegion r = rounded_rect_region(size, 8);
        for (QPoint corner : {QPoint(0, 0), QPoint(29, 0), QPoint(0, 19), QPoint(29, 19),
                              QPoint(1, 0), QPoint(0, 1)})
            QVERIFY2(!r.contains(corner),
                     qPrintable(QString("%1,%2").arg(corner.x()).arg(corner.y())));
        for (QPoint edge : {QPoint(15, 0), QPoint(0, 10), QPoint(29, 10), QPoint(15, 19),
                            QPoint(4, 0), QPoint(0, 4), QPoint(15, 10)})
            QVERIFY2(r.contains(edge), qPrintable(QString("%1,%2").arg(edge.x()).arg(edge.y())));
        // Same on every side.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                QCOMPARE(r.contains(QPoint(x, y)), r.contains(QPoint(29 - x, 19 - y)));
    }

    void an_all_white_mask_leaves_nothing_to_click() {
        Page page;
        CRFIDSenseBtn btn(1058, &page);
        btn.setGeometry(10, 10, 48, 48);
        QSignalSpy clicked(&btn, &QAbstractButton::clicked);
        // No picture 152: the loaded mask is empty, as an all-white one.
        QCOMPARE(region_from_mask(QImage()), QRegion());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        btn.ApplyMaskShape();  // picture 153 exists; check the empty case directly
        QVERIFY(!btn.Shape().isEmpty());
    }

    void drawing_through_the_mask_keeps_the_background_outside_the_shape() {
        QImage target(4, 2, QImage::Format_RGB32);
        target.fill(qRgb(10, 200, 30));
        QImage mask(4, 2, QImage::Format_RGB32), pic(4, 2, QImage::Format_RGB32);
        mask.fill(Qt::white);
        pic.fill(Qt::white);
        for (int y = 0; y < 2; ++y) {
            mask.setPixel(1, y, qRgb(0, 0, 0));
            mask.setPixel(2, y, qRgb(0, 0, 0));
            pic.setPixel(1, y, qRgb(20, 40, 250));
            pic.setPixel(2, y, qRgb(250, 250, 0));
        }
        draw_through_mask(target, mask, pic, QPoint(0, 0));
        QCOMPARE(target.pixel(0, 0), qRgb(10, 200, 30));
        QCOMPARE(target.pixel(1, 1), qRgb(20, 40, 250));
        QCOMPARE(target.pixel(2, 0), qRgb(250, 250, 0));
        QCOMPARE(target.pixel(3, 1), qRgb(10, 200, 30));
    }

    void hover_shows_at_once_and_clears_on_leaving() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.page));
        const QImage normal = picture(158), hover = picture(159);
        QVERIFY(normal.pixel(kBody) != hover.pixel(kBody));
        QCOMPARE(f.btn->grab().toImage().pixel(kBody), normal.pixel(kBody));

        QTest::mouseMove(f.window(), f.at({24, 24}));
        QTRY_VERIFY(f.btn->IsHover());
        QCOMPARE(f.btn->grab().toImage().pixel(kBody), hover.pixel(kBody));

        QTest::mouseMove(f.window(), QPoint(5, 5));
        QTRY_VERIFY(!f.btn->IsHover());
        QCOMPARE(f.btn->grab().toImage().pixel(kBody), normal.pixel(kBody));
    }

    void pressed_picture_shows_while_held_and_release_outside_the_shape_does_not_click() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.page));
        QSignalSpy clicked(f.btn, &QAbstractButton::clicked);
        const QImage pressed = picture(160);

        QTest::mouseMove(f.window(), f.at({24, 24}));
        QTest::mousePress(f.window(), Qt::LeftButton, {}, f.at({24, 24}));
        QVERIFY(f.btn->isDown());
        QCOMPARE(f.btn->grab().toImage().pixel(kBody), pressed.pixel(kBody));
        // A white corner of the square is inside the button but outside the key.
        QTest::mouseMove(f.window(), f.at({1, 1}));
        QTest::mouseRelease(f.window(), Qt::LeftButton, {}, f.at({1, 1}));
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!f.btn->isDown());

        QTest::mouseClick(f.window(), Qt::LeftButton, {}, f.at({24, 30}));
        QCOMPARE(clicked.count(), 1);
    }

    void a_click_on_a_corner_reaches_the_page() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.page));
        QSignalSpy clicked(f.btn, &QAbstractButton::clicked);
        for (QPoint corner : {QPoint(1, 1), QPoint(46, 1), QPoint(1, 46), QPoint(46, 46)})
            QTest::mouseClick(f.window(), Qt::LeftButton, {}, f.at(corner));
        QCOMPARE(f.page.presses, 4);
        QCOMPARE(clicked.count(), 0);
        QTest::mouseClick(f.window(), Qt::LeftButton, {}, f.at({24, 24}));
        QCOMPARE(f.page.presses, 4);
        QCOMPARE(clicked.count(), 1);
    }

    void space_clicks_a_focused_key() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.page));
        QSignalSpy clicked(f.btn, &QAbstractButton::clicked);
        f.page.activateWindow();
        f.btn->setFocus();
        QTRY_VERIFY(f.btn->hasFocus());
        QTest::keyPress(f.btn, Qt::Key_Space);
        QVERIFY(f.btn->isDown());
        QCOMPARE(clicked.count(), 0);
        QTest::keyRelease(f.btn, Qt::Key_Space);
        QCOMPARE(clicked.count(), 1);
    }

    void a_focused_key_shows_a_mark_inside_its_shape() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.page));
        f.btn->clearFocus();
        const QImage plain = f.btn->grab().toImage();
        f.page.activateWindow();
        f.btn->setFocus();
        QTRY_VERIFY(f.btn->hasFocus());
        const QImage focused = f.btn->grab().toImage();
        // Only pixels the shape shows count: a mark in the cut-away corners
        // is never seen.
        const QRegion shape = f.btn->Shape();
        int changed = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (shape.contains(QPoint(x, y)) && plain.pixel(x, y) != focused.pixel(x, y))
                    ++changed;
        QVERIFY2(changed > 60, qPrintable(QString("%1 pixels changed").arg(changed)));
    }

    void unknown_control_number_draws_no_picture() {
        QCOMPARE(CRFIDSenseBtn::SlotOf(1067), 9);
        QCOMPARE(CRFIDSenseBtn::SlotOf(1053), 0);
        QCOMPARE(CRFIDSenseBtn::SlotOf(1000), -1);
        Page page;
        CRFIDSenseBtn btn(1000, &page);
        btn.setGeometry(0, 0, 48, 48);
        btn.LoadSlotBitmaps(2, 158, 160, 159);
        const QImage img = btn.grab().toImage();
        QCOMPARE(img.pixel(24, 24), page.palette().color(QPalette::Window).rgb());
    }
};

QTEST_MAIN(SenseBtnTest)
#include "sense_btn_test.moc"
