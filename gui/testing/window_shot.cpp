#include "window_shot.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <cstdio>

namespace gui::testing {

namespace {

bool save_png(const QPixmap& picture, const QString& path) {
    if (picture.save(path, "PNG")) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

QPixmap window_shot(QWidget* window, const QIcon& icon) {
    const QPixmap body = window->grab();
    const int bar = QFontMetrics(window->font()).height() + 10;
    QPixmap shot(body.width() + 2, body.height() + bar + 1);
    shot.fill(QColor(0x1f, 0x3f, 0x7a));
    QPainter p(&shot);
    const QIcon shown = icon.isNull() ? window->windowIcon() : icon;
    int title_left = 8;
    if (!shown.isNull()) {
        p.drawPixmap(4, 4, shown.pixmap(bar - 8, bar - 8));
        title_left = bar;
    }
    p.setPen(Qt::white);
    QFont title = window->font();
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(title_left, 0, body.width() - title_left, bar), Qt::AlignVCenter,
               window->windowTitle());
    p.drawPixmap(1, bar, body);
    p.end();
    return shot;
}

bool save_window_shot(QWidget* window, const QString& path, const QIcon& icon) {
    return save_png(window_shot(window, icon), path);
}

bool save_widget_shot(QWidget* widget, const QString& path) {
    return save_png(widget->grab(), path);
}

}  // namespace gui::testing
