#include "gui/dialog_units.h"

#include <QFontMetrics>

#include "gui/fonts.h"

namespace gui {

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics m(font);
    base_x_ = m.horizontalAdvance(
                  QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
              52.0;
    base_y_ = m.height();
}

int DialogUnits::x(int du) const {
    return static_cast<int>(du * base_x_ / 4.0 + (du < 0 ? -0.5 : 0.5));
}

int DialogUnits::y(int du) const {
    return static_cast<int>(du * base_y_ / 8.0 + (du < 0 ? -0.5 : 0.5));
}

QFont dialog_font(const QString& family, int point_size) {
    install_font_substitutes();
    QFont font(family);
    font.setPointSize(point_size);
    // A metric-compatible font stands in where the named one is missing
    // (gui/fonts.h); a sans-serif one where even that is missing.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace gui
