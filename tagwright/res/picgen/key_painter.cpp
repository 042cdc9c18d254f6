#include "key_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace tagwright::picgen {
namespace {

constexpr QPointF kCentre{24.0, 24.0};
constexpr double kOuterRadius = 23.5;  // the disc touches the square's edges
constexpr double kBodyRadius = 21.8;
constexpr double kLabelWidth = 33.0;

QColor muted(const QColor& c) {
    float h = 0, s = 0, v = 0, a = 0;
    c.getHsvF(&h, &s, &v, &a);
    return QColor::fromHsvF(h, s * 0.62f, v * 0.80f);
}

QColor body_colour(const KeyLook& look, KeyState state) {
    switch (state) {
        case KeyState::Normal:
            return muted(look.body);
        case KeyState::Hover:
            return look.body;
        case KeyState::Pressed:
            return look.body.lighter(118);
    }
    return look.body;
}

QColor label_colour(const KeyLook& look, KeyState state) {
    switch (state) {
        case KeyState::Normal:
            return look.label_normal;
        case KeyState::Hover:
            return look.label_hover;
        case KeyState::Pressed:
            return look.label_pressed;
    }
    return look.label_normal;
}

QFont label_font(const QString& text) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    for (int px = 12; px > 6; --px) {
        font.setPixelSize(px);
        if (QFontMetricsF(font).horizontalAdvance(text) <= kLabelWidth) break;
    }
    return font;
}

void paint_body(QPainter& p, const QColor& body, bool pressed) {
    // Dark rim, then the dome lit from the upper left (from below when pressed,
    // so the key looks pushed in).
    p.setPen(Qt::NoPen);
    QRadialGradient rim(kCentre, kOuterRadius);
    rim.setColorAt(0.85, body.darker(170));
    rim.setColorAt(1.0, body.darker(240));
    p.setBrush(rim);
    p.drawEllipse(kCentre, kOuterRadius, kOuterRadius);

    const QPointF focal = pressed ? QPointF(27.0, 31.0) : QPointF(19.0, 15.0);
    QRadialGradient dome(kCentre, kBodyRadius, focal);
    dome.setColorAt(0.0, body.lighter(pressed ? 130 : 165));
    dome.setColorAt(0.55, body);
    dome.setColorAt(1.0, body.darker(pressed ? 165 : 140));
    p.setBrush(dome);
    p.drawEllipse(kCentre, kBodyRadius, kBodyRadius);
}

void paint_gloss(QPainter& p, bool pressed) {
    // Glassy highlight over the upper half and a faint reflection at the foot.
    const QRectF upper(10.0, 6.0, 28.0, 14.5);
    QLinearGradient shine(upper.topLeft(), upper.bottomLeft());
    shine.setColorAt(0.0, QColor(255, 255, 255, pressed ? 120 : 185));
    shine.setColorAt(1.0, QColor(255, 255, 255, 12));
    p.setBrush(shine);
    p.drawEllipse(upper);

    const QRectF foot(13.0, 36.0, 22.0, 7.5);
    QLinearGradient glow(foot.bottomLeft(), foot.topLeft());
    glow.setColorAt(0.0, QColor(255, 255, 255, pressed ? 30 : 70));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(glow);
    p.drawEllipse(foot);
}

void paint_mark(QPainter& p) {
    // The small light triangle every key carries at its top.
    QPainterPath tri;
    tri.moveTo(24.0, 3.6);
    tri.lineTo(20.6, 8.4);
    tri.lineTo(27.4, 8.4);
    tri.closeSubpath();
    p.setBrush(QColor(255, 255, 240, 235));
    p.drawPath(tri);
}

void paint_label(QPainter& p, const QString& text, const QColor& colour, bool pressed) {
    p.setFont(label_font(text));
    const QRectF box(0.0, pressed ? 18.0 : 17.0, 48.0, 20.0);
    const bool dark = colour.lightness() < 110;
    p.setPen(dark ? QColor(255, 255, 255, 90) : QColor(0, 0, 0, 120));
    p.drawText(box.translated(0.0, 1.0), Qt::AlignCenter, text);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

QImage paint_key(const KeyLook& look, KeyState state) {
    QImage img(kKeySize, kKeySize, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const bool pressed = state == KeyState::Pressed;
        paint_body(p, body_colour(look, state), pressed);
        paint_gloss(p, pressed);
        paint_mark(p);
        paint_label(p, QString::fromLatin1(look.label), label_colour(look, state), pressed);
    }
    return img.convertToFormat(QImage::Format_RGB888);
}

QImage paint_key_mask() {
    QImage img(kKeySize, kKeySize, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(kCentre, kOuterRadius, kOuterRadius);
    }
    return img.convertToFormat(QImage::Format_RGB888);
}

}  // namespace tagwright::picgen
