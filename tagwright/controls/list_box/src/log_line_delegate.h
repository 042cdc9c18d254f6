// Draws one log line: the gutter with its right-aligned line number, the
// line's background and text colours (the highlight pair when selected), the
// text with its tabs expanded, and the focus rectangle.
#pragma once

#include <QAbstractItemDelegate>
#include <QColor>

#include "tabbed_text.h"

class CRFIDListBox;

namespace tagwright::controls {

// The contrast ratio of two colours (1 to 21), by their relative luminance.
double contrast_ratio(QColor a, QColor b);
// A line's text colour as drawn on its background: the same colour when it
// reads well (a contrast of 4.5:1 or more), else a darker shade of it (a
// lighter one on a dark background) that does. Hue and saturation stay, so
// yellow still means what yellow means.
QColor readable_on(QColor text, QColor back);

class LogLineDelegate : public QAbstractItemDelegate {
    Q_OBJECT

  public:
    explicit LogLineDelegate(CRFIDListBox* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // Every line is one item height high.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    CRFIDListBox* view_;
    mutable TextPieces pieces_;
};

}  // namespace tagwright::controls
