// Dialog units: the coordinates of a dialog template. One unit across is a
// quarter of the average character width of the dialog's font, one unit down
// an eighth of its character height. Every Qt program converts here, once.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

namespace gui {

class DialogUnits {
  public:
    explicit DialogUnits(const QFont& font);

    int x(int du) const;
    int y(int du) const;
    QRect rect(int x, int y, int w, int h) const {
        return {this->x(x), this->y(y), this->x(w), this->y(h)};
    }
    QSize size(int w, int h) const { return {x(w), y(h)}; }

    // Average character width and character height in pixels.
    double base_x() const { return base_x_; }
    double base_y() const { return base_y_; }

  private:
    double base_x_;
    double base_y_;
};

// The font of a dialog template, such as "Arial" 9 pt.
QFont dialog_font(const QString& family, int point_size);

}  // namespace gui
