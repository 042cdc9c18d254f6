#include "panel_painter.h"

#include <QPainter>

namespace tagwright::picgen {

QImage paint_panel() {
    QImage img(kPanelWidth, kPanelHeight, QImage::Format_RGB888);
    img.fill(QColor(236, 233, 216));
    QPainter p(&img);
    // White panel from the outer frame line inwards; lines drawn pixel-exact.
    p.fillRect(QRect(QPoint(136, 26), QPoint(340, 393)), Qt::white);
    p.setPen(QColor(128, 128, 128));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(136, 26), QPoint(340, 393)).adjusted(0, 0, -1, -1));
    p.drawRect(QRect(QPoint(138, 28), QPoint(338, 391)).adjusted(0, 0, -1, -1));
    return img;
}

}  // namespace tagwright::picgen
