#include "mask_region.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tagwright::controls {
namespace {

constexpr int kBatch = 2000;

class RunCollector {
  public:
    void add(int x0, int x1, int y) {
        rects_.emplace_back(x0, y, x1 - x0, 1);
        if (static_cast<int>(rects_.size()) == kBatch) flush();
    }
    QRegion finish() {
        flush();
        return result_;
    }

  private:
    void flush() {
        if (rects_.empty()) return;
        QRegion batch;
        // Runs come top to bottom and left to right without overlap, which is
        // the banded order setRects takes as is.
        batch.setRects(rects_.data(), static_cast<int>(rects_.size()));
        result_ = result_.united(batch);
        rects_.clear();
    }
    std::vector<QRect> rects_;
    QRegion result_;
};

}  // namespace

QRegion region_from_mask(const QImage& mask) {
    const QImage img = mask.convertToFormat(QImage::Format_RGB32);
    RunCollector runs;
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int x = 0;
        while (x < img.width()) {
            while (x < img.width() && (row[x] & 0xFFFFFF) == 0xFFFFFF) ++x;
            const int start = x;
            while (x < img.width() && (row[x] & 0xFFFFFF) != 0xFFFFFF) ++x;
            if (x > start) runs.add(start, x, y);
        }
    }
    return runs.finish();
}

QRegion rounded_rect_region(QSize size, int ellipse) {
    const double r = ellipse / 2.0;
    RunCollector runs;
    for (int y = 0; y < size.height(); ++y) {
        const double cy = y + 0.5;
        // Distance into the corner band from the nearer of top and bottom.
        const double dy = std::min(cy, size.height() - cy);
        int inset = 0;
        if (r > 0 && dy < r) {
            const double off = r - dy;
            inset =
                std::max(0, static_cast<int>(std::ceil(r - std::sqrt(r * r - off * off) - 0.5)));
        }
        if (size.width() - 2 * inset > 0) runs.add(inset, size.width() - inset, y);
    }
    return runs.finish();
}

}  // namespace tagwright::controls
