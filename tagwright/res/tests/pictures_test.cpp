// The built-in pictures: present after a plain link, of the sizes the pages
// draw with, the panel frame where the page expects it, and every key inside
// the shared mask.
#include <QImage>
#include <QtTest>

#include "tagwright/res/pictures.h"

int tagwright_res_probe();

using tagwright::res::bitmap_path;

namespace {

const QList<int> kKeyBitmaps = {149, 150, 151, 155, 156, 157, 158, 159, 160, 161,
                                162, 163, 164, 165, 166, 167, 168, 169, 170, 171,
                                172, 173, 174, 175, 176, 177, 178, 179, 180, 181};

bool is_white(QRgb c) {
    return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255;
}

}  // namespace

class PicturesTest : public QObject {
    Q_OBJECT
  private slots:
    void sizes_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("program icon") << tagwright::res::kProgramIcon << QSize(64, 64);
        QTest::newRow("reader tab") << tagwright::res::kReaderTabIcon << QSize(16, 16);
        QTest::newRow("tag tab") << tagwright::res::kTagTabIcon << QSize(16, 16);
        QTest::newRow("panel") << bitmap_path(145) << QSize(480, 455);
        QTest::newRow("mask") << bitmap_path(153) << QSize(48, 48);
        for (int id : kKeyBitmaps)
            QTest::newRow(qPrintable(QString("key %1").arg(id)))
                << bitmap_path(id) << QSize(48, 48);
    }
    void sizes() {
        QCOMPARE(tagwright_res_probe(), 1);
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const QImage img(path);
        QVERIFY2(!img.isNull(), qPrintable(path));
        QCOMPARE(img.size(), size);
    }

    void unknown_numbers_have_no_path() {
        for (int id : {0, 148, 152, 154, 182}) QVERIFY(bitmap_path(id).isEmpty());
    }

    // The two grey lines of each side, with white between and inside and the
    // page colour outside.
    void panel_frame() {
        const QImage bg(bitmap_path(145));
        const QRgb grey = qRgb(128, 128, 128), page = qRgb(236, 233, 216),
                   white = qRgb(255, 255, 255);
        struct Probe {
            int x, y;
            QRgb colour;
        };
        const Probe probes[] = {
            {135, 200, page},  {136, 200, grey},  {137, 200, white}, {138, 200, grey},
            {139, 200, white}, {337, 200, white}, {338, 200, grey},  {339, 200, white},
            {340, 200, grey},  {341, 200, page},  {200, 25, page},   {200, 26, grey},
            {200, 27, white},  {200, 28, grey},   {200, 29, white},  {200, 391, grey},
            {200, 392, white}, {200, 393, grey},  {200, 394, page},  {0, 0, page},
            {479, 454, page},  {136, 26, grey},   {340, 393, grey},  {138, 391, grey},
        };
        for (const Probe& p : probes)
            QVERIFY2((bg.pixel(p.x, p.y) & 0xFFFFFF) == (p.colour & 0xFFFFFF),
                     qPrintable(QString("pixel %1,%2").arg(p.x).arg(p.y)));
        // Each line runs its whole length.
        for (int y = 26; y <= 393; ++y) QCOMPARE(bg.pixel(136, y), grey);
        for (int x = 138; x <= 338; ++x) QCOMPARE(bg.pixel(x, 391), grey);
    }

    void mask_is_a_disc_on_white() {
        const QImage mask(bitmap_path(153));
        QVERIFY(is_white(mask.pixel(0, 0)) && is_white(mask.pixel(47, 47)));
        QCOMPARE(mask.pixel(24, 24) & 0xFFFFFF, 0u);
        QCOMPARE(mask.pixel(24, 1) & 0xFFFFFF, 0u);
        QCOMPARE(mask.pixel(1, 24) & 0xFFFFFF, 0u);
        // Symmetric, so a key looks the same from every side.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                QCOMPARE(is_white(mask.pixel(x, y)), is_white(mask.pixel(47 - x, y)));
    }

    // Drawing through the mask shows a key only where the mask is dark, so a
    // key must be plain white wherever the mask is.
    void keys_stay_inside_the_mask() {
        const QImage mask(bitmap_path(153));
        for (int id : kKeyBitmaps) {
            const QImage key(bitmap_path(id));
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 48; ++x)
                    if (is_white(mask.pixel(x, y)))
                        QVERIFY2(is_white(key.pixel(x, y)),
                                 qPrintable(QString("key %1 at %2,%3").arg(id).arg(x).arg(y)));
        }
    }

    void three_looks_differ() {
        const int triples[][3] = {
            {179, 181, 180}, {151, 149, 150}, {158, 160, 159}, {161, 163, 162}, {173, 175, 174},
            {176, 178, 177}, {167, 169, 168}, {170, 172, 171}, {164, 166, 165}, {155, 157, 156}};
        for (const auto& t : triples) {
            const QImage n(bitmap_path(t[0])), p(bitmap_path(t[1])), h(bitmap_path(t[2]));
            QVERIFY(n != p && n != h && p != h);
        }
    }
};

QTEST_GUILESS_MAIN(PicturesTest)
#include "pictures_test.moc"
