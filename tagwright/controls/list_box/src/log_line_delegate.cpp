#include "log_line_delegate.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "log_line_model.h"
#include "rfid_list_box.h"
#include "tabbed_text.h"

namespace tagwright::controls {

namespace {

// One sRGB channel, linear (WCAG 2.1's relative luminance).
double channel(int c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(QColor c) {
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

constexpr double kReadableContrast = 4.5;

// Indices outside the table draw in the given fallback (white backgrounds,
// black text), like the pages' usual colours.
QColor table_colour(int index, QRgb fallback) {
    return QColor(index >= 0 && index < 18 ? kLogColours[index] : fallback);
}

}  // namespace

double contrast_ratio(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readable_on(QColor text, QColor back) {
    if (contrast_ratio(text, back) >= kReadableContrast) return text;
    // On a light background the text goes darker (all channels scaled
    // alike), on a dark one lighter (mixed towards white).
    const bool light_back = contrast_ratio(back, Qt::black) >= contrast_ratio(back, Qt::white);
    QColor c = text;
    for (int step = 1; step <= 100; ++step) {
        const double t = step / 100.0;
        if (light_back)
            c = QColor::fromRgbF(text.redF() * (1 - t), text.greenF() * (1 - t),
                                 text.blueF() * (1 - t));
        else
            c = QColor::fromRgbF(text.redF() + (1 - text.redF()) * t,
                                 text.greenF() + (1 - text.greenF()) * t,
                                 text.blueF() + (1 - text.blueF()) * t);
        if (contrast_ratio(c, back) >= kReadableContrast) break;
    }
    return c.toRgb();
}

LogLineDelegate::LogLineDelegate(CRFIDListBox* view) : QAbstractItemDelegate(view), view_(view) {}

QSize LogLineDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(view_->GetHorizontalExtent(), view_->GetItemHeight());
}

void LogLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const auto* model = static_cast<const LogLineModel*>(index.model());
    const int row = index.row();
    const QRect item = option.rect;
    const QFontMetrics metrics(painter->font());
    const int stop = metrics.horizontalAdvance(QLatin1Char('c')) * view_->m_nTabChars();

    int text_left = item.left();
    if (view_->m_bLineNumbers()) {
        const int gutter = view_->paint_gutter_;
        painter->fillRect(QRect(item.left(), item.top(), gutter, item.height()),
                          view_->m_crGutter());
        // Inset by 2 on both sides; a number too wide for it loses its left.
        const QRect number(item.left() + 2, item.top(), std::max(0, gutter - 4), item.height());
        painter->save();
        painter->setClipRect(number, Qt::IntersectClip);
        painter->setPen(view_->m_crLineNumber());
        pieces_.draw_number_right(*painter, row + 1, number.right() + 1, item.top());
        painter->restore();
        text_left += gutter;
    }

    const bool selected = option.state & QStyle::State_Selected;
    const QColor back =
        selected ? view_->highlight_ : table_colour(model->back_colour(row), kLogColours[1]);
    const QColor fore = selected ? view_->highlight_text_
                                 : readable_on(table_colour(model->text_colour(row), 0), back);
    const QRect area(text_left, item.top(), std::max(0, item.right() - text_left + 1),
                     item.height());
    painter->fillRect(area, back);
    const std::string_view bytes = model->text(row);
    if (!bytes.empty()) {
        const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        painter->setPen(fore);
        const int extent =
            pieces_.draw_tabbed(*painter, text, area.left() + 2, item.top(), item.left(), stop);
        view_->note_extent(extent +
                           view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_));
    }

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = QRect(0, item.top(), view_->viewport()->width(), item.height());
        focus.backgroundColor = back;
        view_->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, view_);
    }
}

}  // namespace tagwright::controls
