#include "icon_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tagwright::picgen {
namespace {

const QColor kCopper{232, 150, 40};
const QColor kWave{255, 190, 50};
const QColor kCase{52, 58, 70};
const QColor kScreen{130, 226, 170};

QImage blank(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// A white inlay with a chip in the middle and a meandering antenna each side.
void paint_tag(QPainter& p, const QRectF& r, double line) {
    p.setPen(QPen(QColor(40, 70, 140), line));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, r.height() * 0.18, r.height() * 0.18);
    const double cy = r.center().y();
    const double amp = r.height() * 0.22;
    p.setPen(QPen(kCopper, line, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    for (int side : {-1, 1}) {
        QPainterPath meander;
        const double x0 = r.center().x() + side * r.width() * 0.12;
        const double x1 = r.center().x() + side * r.width() * 0.42;
        const int steps = 4;
        meander.moveTo(x0, cy);
        for (int i = 1; i <= steps; ++i) {
            const double x = x0 + (x1 - x0) * i / steps;
            const double y = cy + ((i % 2) ? -amp : amp);
            meander.lineTo(x0 + (x1 - x0) * (i - 0.5) / steps, y);
            meander.lineTo(x, y);
        }
        p.drawPath(meander);
    }
    const double chip = r.height() * 0.30;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 24));
    p.drawRect(QRectF(r.center().x() - chip / 2, cy - chip / 2, chip, chip));
}

void paint_waves(QPainter& p, const QPointF& from, double step, double width, int count) {
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= count; ++i) {
        const double rad = step * i;
        p.setPen(QPen(kWave, width, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(from.x() - rad, from.y() - rad, 2 * rad, 2 * rad), 5 * 16, 80 * 16);
    }
}

}  // namespace

QImage paint_program_icon(int size) {
    QImage img = blank(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);

    QLinearGradient tile(0, 2, 0, 62);
    tile.setColorAt(0.0, QColor(52, 130, 214));
    tile.setColorAt(1.0, QColor(18, 58, 128));
    p.setPen(QPen(QColor(12, 40, 96), 1.5));
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    // Handheld reader at the lower left.
    QLinearGradient body(8, 0, 30, 0);
    body.setColorAt(0.0, kCase.lighter(150));
    body.setColorAt(1.0, kCase);
    p.setPen(QPen(QColor(20, 22, 28), 1.2));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(9, 27, 21, 31), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(kScreen);
    p.drawRoundedRect(QRectF(12.5, 31, 14, 9), 1.5, 1.5);
    p.setBrush(QColor(230, 230, 235));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawEllipse(QPointF(14.5 + col * 5, 46 + row * 5), 1.6, 1.6);

    paint_waves(p, QPointF(24, 30), 7.0, 3.0, 3);
    paint_tag(p, QRectF(34, 8, 24, 15), 1.4);
    return img;
}

QImage paint_reader_icon() {
    QImage img = blank(16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 22, 28), 1.0));
    p.setBrush(kCase.lighter(120));
    p.drawRoundedRect(QRectF(1.5, 6.5, 7, 9), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kScreen);
    p.drawRect(QRectF(3, 8, 4, 2.5));
    paint_waves(p, QPointF(6, 7), 3.2, 1.4, 3);
    return img;
}

QImage paint_tag_icon() {
    QImage img = blank(16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paint_tag(p, QRectF(0.5, 4.5, 15, 9), 1.0);
    return img;
}

}  // namespace tagwright::picgen
