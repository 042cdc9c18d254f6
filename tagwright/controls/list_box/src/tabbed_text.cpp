#include "tabbed_text.h"

#include <QFontMetrics>
#include <QPainter>

namespace tagwright::controls {

namespace {

int next_stop(int x, int tab_origin, int stop, int space) {
    if (stop <= 0) return x + space;  // no stops: a tab is one blank wide
    const int relative = x - tab_origin;
    const int k = relative < 0 ? 0 : relative / stop + 1;
    return tab_origin + k * stop;
}

template <typename Segment>
int walk(const QFontMetrics& metrics, QStringView text, int x, int tab_origin, int stop,
         Segment&& segment) {
    const int start = x;
    const int space = metrics.horizontalAdvance(QLatin1Char(' '));
    qsizetype from = 0;
    while (from <= text.size()) {
        qsizetype tab = text.indexOf(QLatin1Char('\t'), from);
        if (tab < 0) tab = text.size();
        const QStringView piece = text.mid(from, tab - from);
        if (!piece.isEmpty()) {
            segment(piece, x);
            x += metrics.horizontalAdvance(piece.toString());
        }
        if (tab == text.size()) break;
        x = next_stop(x, tab_origin, stop, space);
        from = tab + 1;
    }
    return x - start;
}

}  // namespace

int tabbed_text_width(const QFontMetrics& metrics, QStringView text, int x, int tab_origin,
                      int stop) {
    return walk(metrics, text, x, tab_origin, stop, [](QStringView, int) {});
}

int draw_tabbed_text(QPainter& painter, QStringView text, int x, int y, int tab_origin, int stop) {
    const QFontMetrics metrics = painter.fontMetrics();
    const int ascent = metrics.ascent();
    return walk(metrics, text, x, tab_origin, stop, [&](QStringView piece, int at) {
        painter.drawText(at, y + ascent, piece.toString());
    });
}

}  // namespace tagwright::controls
