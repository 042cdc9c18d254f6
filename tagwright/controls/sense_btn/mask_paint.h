// Drawing a key picture through its mask onto the picture under the button.
#pragma once

#include <QImage>
#include <QPoint>

namespace tagwright::controls {

// Lays `mask` at `at` over `target` with "inverted source OR destination"
// (dark mask pixels whiten the target, white ones keep it), then `picture` at
// the same place with "source AND destination". The picture thus shows
// inside the mask's shape and the target outside it. `target` must be a
// 32-bit RGB image; parts of the pictures beyond it are clipped.
void draw_through_mask(QImage& target, const QImage& mask, const QImage& picture, QPoint at);

// Top-left corner that centres a `picture` sized image in `area` (integer
// halves, as for a picture larger than its button).
QPoint centred_origin(QSize area, QSize picture);

}  // namespace tagwright::controls
