#include "app_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tagwright::app {

namespace {

// A reader with radio waves.
QPixmap draw_program_icon(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2a, 0x5d, 0x8f));
    p.drawRoundedRect(QRectF(3, 12, 14, 17), 2, 2);
    p.setBrush(QColor(0xd8, 0xe6, 0xf3));
    p.drawRect(QRectF(6, 15, 8, 5));
    QPen wave(QColor(0xe0, 0x7b, 0x00), 2.2);
    wave.setCapStyle(Qt::RoundCap);
    p.setPen(wave);
    p.setBrush(Qt::NoBrush);
    for (int r = 0; r < 3; ++r) {
        const double d = 7 + r * 5;
        p.drawArc(QRectF(17 - d / 2, 12 - d / 2, d, d), 0 * 16, 90 * 16);
    }
    return pm;
}

// A tag: a card with an antenna coil and a chip.
QPixmap draw_tag_icon() {
    QPixmap pm(16, 16);
    pm.fill(QColor(236, 233, 216));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 1.5, 1.5);
    p.setPen(QPen(QColor(0xc0, 0x70, 0x10), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3.5, 5.5, 9, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    p.drawRect(QRectF(7, 7, 2, 2));
    return pm;
}

// A remote control with keys.
QPixmap draw_remote_icon() {
    QPixmap pm(16, 16);
    pm.fill(QColor(236, 233, 216));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    p.setBrush(QColor(0x50, 0x50, 0x58));
    p.drawRoundedRect(QRectF(4.5, 0.5, 7, 15), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd0, 0x30, 0x30));
    p.drawEllipse(QRectF(6.5, 2, 3, 3));
    p.setBrush(QColor(0xe8, 0xe8, 0xe8));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) p.drawRect(QRectF(6 + col * 2.5, 7 + row * 2.5, 1.5, 1.5));
    return pm;
}

QIcon from_resources(int number) {
#ifdef TAGWRIGHT_HAVE_RES
    const QIcon icon(QStringLiteral(":/tagwright/icon%1.png").arg(number));
    if (!icon.availableSizes().isEmpty()) return icon;
#else
    (void)number;
#endif
    return {};
}

}  // namespace

QIcon icon_by_number(int number) {
    QIcon icon = from_resources(number);
    if (!icon.isNull()) return icon;
    switch (number) {
        case 128:
            icon.addPixmap(draw_program_icon(16));
            icon.addPixmap(draw_program_icon(32));
            icon.addPixmap(draw_program_icon(64));
            break;
        case 135:
            icon.addPixmap(draw_tag_icon());
            break;
        case 136:
            icon.addPixmap(draw_remote_icon());
            break;
        default:
            break;
    }
    return icon;
}

}  // namespace tagwright::app
