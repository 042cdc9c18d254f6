// Window shapes of the picture button, built row by row from pixels.
#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>

namespace tagwright::controls {

// Every run of pixels that are not pure white becomes a one-row rectangle;
// the runs are united in batches so a large picture never needs one huge
// rectangle list. A picture without such pixels gives an empty region.
QRegion region_from_mask(const QImage& mask);

// A rectangle over `size` with rounded corners of `ellipse` x `ellipse`
// pixels: a pixel belongs to it when its centre lies inside the shape.
QRegion rounded_rect_region(QSize size, int ellipse);

}  // namespace tagwright::controls
