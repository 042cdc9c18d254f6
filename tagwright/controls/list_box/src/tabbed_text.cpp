#include "tabbed_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtMath>

namespace tagwright::controls {

namespace {

int next_stop(int x, int tab_origin, int stop, int space) {
    if (stop <= 0) return x + space;  // no stops: a tab is one blank wide
    const int relative = x - tab_origin;
    const int k = relative < 0 ? 0 : relative / stop + 1;
    return tab_origin + k * stop;
}

}  // namespace

TextPieces::TextPieces(int capacity) : pieces_(capacity) {}

const TextPieces::Piece& TextPieces::piece(const QFont& font, const QString& text) {
    if (font != font_) {
        pieces_.clear();
        font_ = font;
        space_ = QFontMetrics(font).horizontalAdvance(QLatin1Char(' '));
    }
    if (Piece* hit = pieces_.object(text)) return *hit;
    auto* made = new Piece{QStaticText(text), 0};
    made->text.setTextFormat(Qt::PlainText);
    made->text.setPerformanceHint(QStaticText::AggressiveCaching);
    made->text.prepare(QTransform(), font);
    made->width = qCeil(made->text.size().width());
    pieces_.insert(text, made);
    return *made;
}

template <typename Segment>
int TextPieces::walk(const QFont& font, QStringView text, int x, int tab_origin, int stop,
                     Segment&& segment) {
    const int start = x;
    qsizetype from = 0;
    while (from <= text.size()) {
        qsizetype tab = text.indexOf(QLatin1Char('\t'), from);
        if (tab < 0) tab = text.size();
        if (tab > from) {
            const Piece& p = piece(font, text.mid(from, tab - from).toString());
            segment(p, x);
            x += p.width;
        }
        if (tab == text.size()) break;
        x = next_stop(x, tab_origin, stop, space_);
        from = tab + 1;
    }
    return x - start;
}

int TextPieces::draw_tabbed(QPainter& painter, QStringView text, int x, int y, int tab_origin,
                            int stop) {
    return walk(painter.font(), text, x, tab_origin, stop,
                [&](const Piece& p, int at) { painter.drawStaticText(at, y, p.text); });
}

int TextPieces::tabbed_width(const QFont& font, QStringView text, int x, int tab_origin, int stop) {
    return walk(font, text, x, tab_origin, stop, [](const Piece&, int) {});
}

int TextPieces::draw_number_right(QPainter& painter, int number, int right, int y) {
    const QString digits = QString::number(number);
    const QFont font = painter.font();
    int width = 0;
    for (QChar c : digits) width += piece(font, QString(c)).width;
    int x = right - width;
    for (QChar c : digits) {
        const Piece& p = piece(font, QString(c));
        painter.drawStaticText(x, y, p.text);
        x += p.width;
    }
    return width;
}

}  // namespace tagwright::controls
