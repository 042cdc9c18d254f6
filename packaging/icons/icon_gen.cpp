// Draws the desktop icons of the window programs into a hicolor tree:
//   icon_gen OUT_DIR
// writes OUT_DIR/<size>x<size>/apps/<program>.png for every size. The reader
// utility's icon is its own program icon when its resources are linked in;
// the other two are drawn here from shapes alone, so no font is needed.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {

constexpr int kSizes[] = {32, 48, 64, 128, 256};

using Painter = std::function<void(QPainter&)>;  // draws into a 256 x 256 canvas

void paint_ferrow(QPainter& p) {
    // A terminal screen with a prompt, over a serial plug.
    QLinearGradient body(0, 16, 0, 200);
    body.setColorAt(0, QColor(0x4a, 0x55, 0x60));
    body.setColorAt(1, QColor(0x22, 0x28, 0x30));
    p.setPen(QPen(QColor(0x15, 0x18, 0x1c), 6));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(16, 20, 224, 168), 22, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0c, 0x14, 0x10));
    p.drawRoundedRect(QRectF(34, 38, 188, 132), 10, 10);
    p.setPen(QPen(QColor(0x39, 0xe0, 0x72), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath chevron;
    chevron.moveTo(60, 72);
    chevron.lineTo(96, 104);
    chevron.lineTo(60, 136);
    p.drawPath(chevron);
    p.drawLine(QPointF(112, 138), QPointF(168, 138));
    // The serial plug: a D-shaped shell with two rows of pins.
    QPainterPath shell;
    shell.moveTo(64, 202);
    shell.lineTo(192, 202);
    shell.lineTo(178, 244);
    shell.lineTo(78, 244);
    shell.closeSubpath();
    p.setPen(QPen(QColor(0x5f, 0x6b, 0x78), 5));
    p.setBrush(QColor(0xc8, 0xcf, 0xd6));
    p.drawPath(shell);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x38, 0x40));
    for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(86 + i * 21, 215), 5, 5);
    for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(96 + i * 21, 232), 5, 5);
}

void paint_waves(QPainter& p, QPointF centre, QColor colour, double width) {
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 3; ++i) {
        const double r = 22.0 * i;
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 20 * 16, 50 * 16);
    }
}

void paint_tmx(QPainter& p) {
    // A desk reader with a card on it, radio waves and a settings gear.
    QLinearGradient body(0, 90, 0, 240);
    body.setColorAt(0, QColor(0x2f, 0x6f, 0xc4));
    body.setColorAt(1, QColor(0x16, 0x3a, 0x78));
    p.setPen(QPen(QColor(0x10, 0x2a, 0x58), 6));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(20, 110, 216, 124), 26, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x7c, 0xe0, 0x5a));
    p.drawEllipse(QPointF(200, 206), 9, 9);
    // The card, tilted over the reader.
    p.save();
    p.translate(104, 112);
    p.rotate(-12);
    p.setPen(QPen(QColor(0x90, 0x98, 0xa4), 4));
    p.setBrush(QColor(0xfb, 0xfb, 0xfd));
    p.drawRoundedRect(QRectF(-70, -46, 140, 88), 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe8, 0xb8, 0x2e));
    p.drawRoundedRect(QRectF(-52, -24, 34, 26), 5, 5);
    p.setBrush(QColor(0xb8, 0xc2, 0xd0));
    p.drawRect(QRectF(-52, 16, 100, 8));
    p.restore();
    paint_waves(p, QPointF(150, 70), QColor(0x2f, 0x6f, 0xc4), 10);
    // Gear: a ring of teeth around a hub.
    p.save();
    p.translate(68, 190);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0xf2, 0xf5));
    for (int i = 0; i < 8; ++i) {
        p.drawRect(QRectF(-7, -30, 14, 16));
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 20, 20);
    p.setBrush(QColor(0x16, 0x3a, 0x78));
    p.drawEllipse(QPointF(0, 0), 8, 8);
    p.restore();
}

void paint_tagwright_fallback(QPainter& p) {
    // A UHF tag: inlay with chip and dipole antenna, with waves.
    p.setPen(QPen(QColor(0x8a, 0x6d, 0x1f), 6));
    p.setBrush(QColor(0xf6, 0xe7, 0xb4));
    p.drawRoundedRect(QRectF(16, 120, 224, 96), 18, 18);
    p.setPen(QPen(QColor(0xb0, 0x6a, 0x10), 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(40, 168), QPointF(112, 168));
    p.drawLine(QPointF(144, 168), QPointF(216, 168));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x20, 0x24));
    p.drawRect(QRectF(110, 154, 36, 28));
    paint_waves(p, QPointF(128, 120), QColor(0x2f, 0x6f, 0xc4), 10);
}

QImage render(const Painter& paint, int size) {
    QImage canvas(size, size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    paint(p);
    return canvas;
}

bool write_icon(const QString& root, const QString& name, const std::function<QImage(int)>& make,
                int max_size = 256) {
    for (int size : kSizes) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        if (size > max_size) {
            // Never scale a picture up; nor leave a picture of an earlier build there.
            QFile::remove(dir + "/" + name + ".png");
            continue;
        }
        if (!QDir().mkpath(dir) || !make(size).save(dir + "/" + name + ".png")) {
            std::fprintf(stderr, "icon_gen: cannot write %s\n", qPrintable(dir));
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_gen OUT_DIR\n");
        return 1;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QImage own(QStringLiteral(":/tagwright/icon128.png"));
    auto tagwright = [&](int size) {
        if (own.isNull()) return render(paint_tagwright_fallback, size);
        return own.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    };
    bool ok = write_icon(root, "tagwright", tagwright, own.isNull() ? 256 : own.width());
    ok = write_icon(root, "tmx410b-config", [](int s) { return render(paint_tmx, s); }) && ok;
    ok = write_icon(root, "ferrow", [](int s) { return render(paint_ferrow, s); }) && ok;
    return ok ? 0 : 1;
}
