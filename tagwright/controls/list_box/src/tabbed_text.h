// Text with tabs expanded to fixed stops: stop k (from 0) lies at
// (k + 1) x stop pixels from the tab origin.
#pragma once

#include <QStringView>

class QFontMetrics;
class QPainter;

namespace tagwright::controls {

// Width of the text drawn from x, tabs expanded.
int tabbed_text_width(const QFontMetrics& metrics, QStringView text, int x, int tab_origin,
                      int stop);

// Draws the text with its top at y from x; returns its width.
int draw_tabbed_text(QPainter& painter, QStringView text, int x, int y, int tab_origin, int stop);

}  // namespace tagwright::controls
