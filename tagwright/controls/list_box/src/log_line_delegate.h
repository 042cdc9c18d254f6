// Draws one log line: the gutter with its right-aligned line number, the
// line's background and text colours (the highlight pair when selected), the
// text with its tabs expanded, and the focus rectangle.
#pragma once

#include <QAbstractItemDelegate>

#include "tabbed_text.h"

class CRFIDListBox;

namespace tagwright::controls {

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
