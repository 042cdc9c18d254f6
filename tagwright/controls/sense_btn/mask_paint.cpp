#include "mask_paint.h"

#include <QPainter>

namespace tagwright::controls {

void draw_through_mask(QImage& target, const QImage& mask, const QImage& picture, QPoint at) {
    QPainter p(&target);
    p.setCompositionMode(QPainter::RasterOp_NotSourceOrDestination);
    p.drawImage(at, mask.convertToFormat(QImage::Format_RGB32));
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.drawImage(at, picture.convertToFormat(QImage::Format_RGB32));
}

QPoint centred_origin(QSize area, QSize picture) {
    return {(area.width() - picture.width()) / 2, (area.height() - picture.height()) / 2};
}

}  // namespace tagwright::controls
