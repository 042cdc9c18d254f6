#include "rfid_list_box.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>

#include "gui/services.h"
#include "line_ring.h"
#include "list_box_menu.h"
#include "tabbed_text.h"

using tagwright::controls::LineRing;

const QRgb kLogColours[18] = {
    qRgb(0, 0, 0),       qRgb(255, 255, 255), qRgb(128, 0, 0),   qRgb(0, 128, 0),
    qRgb(128, 128, 0),   qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128),
    qRgb(192, 192, 192), qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),
    qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255),
    qRgb(255, 128, 0),   qRgb(0, 64, 128),
};

namespace {

constexpr int kColourCount = 18;
constexpr int kLinesDroppedAtCap = 20;

// Background indices outside the table draw white, like the pages' usual
// background.
QColor table_colour(int index, QRgb fallback) {
    return QColor(index >= 0 && index < kColourCount ? kLogColours[index] : fallback);
}

}  // namespace

CRFIDListBox::CRFIDListBox(QWidget* parent)
    : QAbstractScrollArea(parent), lines_(std::make_unique<LineRing>()) {
    highlight_ = palette().color(QPalette::Active, QPalette::Highlight);
    highlight_text_ = palette().color(QPalette::Active, QPalette::HighlightedText);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAccessibleName(QStringLiteral("Communication log"));
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    const QFontMetrics metrics(font());
    item_height_ = std::max(1, metrics.height());
    char_width_ = metrics.horizontalAdvance(QLatin1Char('c'));
    update_scroll_ranges();
}

CRFIDListBox::~CRFIDListBox() = default;

void CRFIDListBox::set_line_cap(int cap) {
    line_cap_ = std::max(2, cap);
}

void CRFIDListBox::set_log_writer(tagwright::protocol::LogFileWriter writer) {
    log_writer_ = std::move(writer);
}

int CRFIDListBox::AddLine(const QString& text, unsigned text_colour, unsigned char back_colour) {
    unsigned fore = text_colour;
    unsigned back = back_colour;
    if (!m_bColours) {
        fore = 0;
        back = 1;
    } else if (fore >= kColourCount) {
        fore = 0;
    }
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray bytes = shown.toUtf8();

    if (!bytes.isEmpty() && (!m_strLogPath.isEmpty() || !m_strLogPath2.isEmpty())) {
        log_writer_.write(std::string_view(bytes.constData(), bytes.size()),
                          QFile::encodeName(m_strLogPath).toStdString(),
                          QFile::encodeName(m_strLogPath2).toStdString());
    }

    const std::string_view stored(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (GetCount() >= line_cap_) {
        const int count = GetCount();
        if (count < 2) return -1;
        // Out of room: drop the oldest lines with painting held off, then add.
        const bool was_enabled = updatesEnabled();
        setUpdatesEnabled(false);
        const int drop = std::min(kLinesDroppedAtCap, count - 1);
        lines_->pop_front(static_cast<std::size_t>(drop));
        caret_ = std::max(0, caret_ - drop);
        anchor_ = std::max(0, anchor_ - drop);
        lines_->push_back(stored, static_cast<std::uint8_t>(fore), static_cast<std::uint8_t>(back));
        setUpdatesEnabled(was_enabled);
    } else {
        lines_->push_back(stored, static_cast<std::uint8_t>(fore), static_cast<std::uint8_t>(back));
    }
    const int index = GetCount() - 1;
    update_scroll_ranges();
    set_top_index(index);
    lines_->clear_selection();
    viewport()->update();
    return index;
}

int CRFIDListBox::GetLineTextColour(int index) const {
    if (index < 0 || index >= GetCount()) return 0;
    return lines_->text_colour(static_cast<std::size_t>(index));
}

int CRFIDListBox::GetLineBackColour(int index) const {
    if (index < 0 || index >= GetCount()) return 1;
    return lines_->back_colour(static_cast<std::size_t>(index));
}

int CRFIDListBox::GetCount() const {
    return static_cast<int>(lines_->size());
}

QString CRFIDListBox::GetText(int index) const {
    if (index < 0 || index >= GetCount()) return QString();
    const std::string_view text = lines_->text(static_cast<std::size_t>(index));
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool CRFIDListBox::GetSel(int index) const {
    return index >= 0 && index < GetCount() && lines_->selected(static_cast<std::size_t>(index));
}

void CRFIDListBox::SetSel(int index, bool select) {
    if (index == -1) {
        if (select)
            select_range(0, GetCount() - 1, false);
        else
            lines_->clear_selection();
    } else if (index >= 0 && index < GetCount()) {
        lines_->set_selected(static_cast<std::size_t>(index), select);
    }
    viewport()->update();
}

std::vector<int> CRFIDListBox::GetSelItems() const {
    std::vector<int> items;
    if (lines_->selected_count() == 0) return items;
    items.reserve(lines_->selected_count());
    for (int i = 0; i < GetCount(); ++i) {
        if (lines_->selected(static_cast<std::size_t>(i))) items.push_back(i);
    }
    return items;
}

int CRFIDListBox::GetTopIndex() const {
    return verticalScrollBar()->value();
}

int CRFIDListBox::GetCaretIndex() const {
    return caret_;
}

void CRFIDListBox::CopySelected() {
    QString result;
    for (int i = 0; i < GetCount(); ++i) {
        if (!lines_->selected(static_cast<std::size_t>(i))) continue;
        const std::string_view bytes = lines_->text(static_cast<std::size_t>(i));
        if (bytes.empty()) continue;
        QString line = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        // Stored lines hold no line breaks, but the trim keeps copy correct
        // for any text.
        qsizetype first = 0;
        qsizetype last = line.size();
        auto is_break = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
        while (first < last && is_break(line.at(first))) ++first;
        while (last > first && is_break(line.at(last - 1))) --last;
        line = line.mid(first, last - first);
        if (!line.contains(QLatin1Char('\n'))) line += QStringLiteral("\r\n");
        line.replace(QLatin1Char('\t'), QLatin1Char(' '));
        result += line;
    }
    if (!result.isEmpty()) gui::services().set_clipboard_text(result);
}

void CRFIDListBox::DeleteSelected() {
    // Removing every selected line at once is what deleting the i-th selected
    // at its index minus i comes to, without a pass per line.
    if (lines_->selected_count() == 0) return;
    lines_->erase_selected();
    after_lines_removed();
}

void CRFIDListBox::DeleteAll() {
    lines_->clear();
    m_nMaxExtent = 0;
    horizontal_extent_ = 0;
    after_lines_removed();
}

void CRFIDListBox::SelectAll() {
    if (GetCount() == 0) return;
    select_range(0, GetCount() - 1, false);
    viewport()->update();
}

void CRFIDListBox::SetListFont(const QFont& list_font) {
    setFont(list_font);  // changeEvent takes the item height and digit width
    char_width_ = QFontMetrics(font()).horizontalAdvance(QLatin1Char('9'));
    m_nMaxExtent = 0;
}

void CRFIDListBox::OnCommand(int command) {
    switch (command) {
        case ID_EDIT_CLEAR:
            DeleteSelected();
            break;
        case ID_EDIT_COPY:
            CopySelected();
            break;
        case ID_EDIT_CLEAR_ALL:
            DeleteAll();
            break;
        case ID_EDIT_SELECT_ALL:
            SelectAll();
            break;
        case ID_EDIT_CUT:   // offered, does nothing
        case ID_EDIT_FIND:  // not handled
        default:
            break;
    }
}

void CRFIDListBox::Redraw() {
    viewport()->repaint();
}

int CRFIDListBox::GutterWidth() const {
    if (!m_bLineNumbers) return 0;
    const QFontMetrics metrics(font());
    const int digits = m_nGutterChars > 0 ? m_nGutterChars : 1;
    return metrics.horizontalAdvance(QString(digits, QLatin1Char('9'))) + 6;
}

void CRFIDListBox::after_lines_removed() {
    const int count = GetCount();
    caret_ = std::clamp(caret_, 0, std::max(0, count - 1));
    anchor_ = std::clamp(anchor_, 0, std::max(0, count - 1));
    update_scroll_ranges();
    viewport()->update();
}

int CRFIDListBox::full_rows() const {
    return std::max(1, viewport()->height() / item_height_);
}

int CRFIDListBox::row_at(int y) const {
    if (y < 0) return -1;
    const int row = GetTopIndex() + y / item_height_;
    return row < GetCount() ? row : -1;
}

void CRFIDListBox::update_scroll_ranges() {
    QScrollBar* v = verticalScrollBar();
    const int rows = full_rows();
    v->setRange(0, std::max(0, GetCount() - rows));
    v->setPageStep(rows);
    v->setSingleStep(1);
    QScrollBar* h = horizontalScrollBar();
    const int width = viewport()->width();
    h->setRange(0, std::max(0, horizontal_extent_ - width));
    h->setPageStep(std::max(1, width));
    h->setSingleStep(std::max(1, char_width_));
}

void CRFIDListBox::set_top_index(int index) {
    verticalScrollBar()->setValue(index);  // clamped to the range
}

void CRFIDListBox::note_extent(int extent) {
    if (extent <= m_nMaxExtent) return;
    m_nMaxExtent = extent;
    horizontal_extent_ = extent + extent / 32;
    update_scroll_ranges();
}

void CRFIDListBox::select_range(int from, int to, bool clear_others) {
    if (clear_others) lines_->clear_selection();
    if (from > to) std::swap(from, to);
    from = std::max(0, from);
    to = std::min(GetCount() - 1, to);
    for (int i = from; i <= to; ++i) lines_->set_selected(static_cast<std::size_t>(i), true);
}

void CRFIDListBox::ensure_visible(int index) {
    const int top = GetTopIndex();
    const int rows = full_rows();
    if (index < top)
        set_top_index(index);
    else if (index >= top + rows)
        set_top_index(index - rows + 1);
}

void CRFIDListBox::move_caret(int index, Qt::KeyboardModifiers modifiers) {
    if (GetCount() == 0) return;
    caret_ = std::clamp(index, 0, GetCount() - 1);
    if (modifiers & Qt::ShiftModifier) {
        select_range(anchor_, caret_, !(modifiers & Qt::ControlModifier));
    } else if (!(modifiers & Qt::ControlModifier)) {
        anchor_ = caret_;
        select_range(caret_, caret_, true);
    }
    ensure_visible(caret_);
    viewport()->update();
}

void CRFIDListBox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    update_scroll_ranges();
}

void CRFIDListBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        const QFontMetrics metrics(font());
        item_height_ = std::max(1, metrics.height());
        char_width_ = metrics.horizontalAdvance(QLatin1Char('c'));
        update_scroll_ranges();
        viewport()->update();
    }
    QAbstractScrollArea::changeEvent(event);
}

void CRFIDListBox::scrollContentsBy(int, int) {
    viewport()->update();
}

void CRFIDListBox::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CRFIDListBox::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void CRFIDListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const int row = row_at(event->position().toPoint().y());
    if (row < 0) return;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::ShiftModifier) {
        caret_ = row;
        select_range(anchor_, row, !(mods & Qt::ControlModifier));
    } else if (mods & Qt::ControlModifier) {
        caret_ = anchor_ = row;
        lines_->set_selected(static_cast<std::size_t>(row),
                             !lines_->selected(static_cast<std::size_t>(row)));
    } else {
        caret_ = anchor_ = row;
        select_range(row, row, true);
    }
    viewport()->update();
}

void CRFIDListBox::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const int y = std::clamp(event->position().toPoint().y(), 0, viewport()->height() - 1);
    int row = row_at(y);
    if (row < 0) row = GetCount() - 1;
    if (row < 0 || row == caret_) return;
    caret_ = row;
    select_range(anchor_, row, !(event->modifiers() & Qt::ControlModifier));
    ensure_visible(row);
    viewport()->update();
}

void CRFIDListBox::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void CRFIDListBox::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    switch (event->key()) {
        case Qt::Key_Up:
            move_caret(caret_ - 1, mods);
            break;
        case Qt::Key_Down:
            move_caret(caret_ + 1, mods);
            break;
        case Qt::Key_PageUp:
            move_caret(caret_ - full_rows(), mods);
            break;
        case Qt::Key_PageDown:
            move_caret(caret_ + full_rows(), mods);
            break;
        case Qt::Key_Home:
            move_caret(0, mods);
            break;
        case Qt::Key_End:
            move_caret(GetCount() - 1, mods);
            break;
        case Qt::Key_Space:
            if (GetCount() > 0) {
                const auto at = static_cast<std::size_t>(caret_);
                lines_->set_selected(at,
                                     (mods & Qt::ControlModifier) ? !lines_->selected(at) : true);
                anchor_ = caret_;
                viewport()->update();
            }
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    event->accept();
}

void CRFIDListBox::contextMenuEvent(QContextMenuEvent* event) {
    if (m_nContextMenu == -1) return;
    std::unique_ptr<QMenu> menu(tagwright::controls::create_list_box_menu(m_nContextMenu, this));
    if (!menu) return;
    // The chosen command comes back here, as the menu's owner.
    if (QAction* chosen = gui::services().popup_menu(this, *menu, event->globalPos()))
        OnCommand(chosen->data().toInt());
}

void CRFIDListBox::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    const QRect area = viewport()->rect();
    const int gutter = GutterWidth();

    // Background, with the gutter strip running on below the last line.
    painter.fillRect(area, palette().color(QPalette::Base));
    if (m_bLineNumbers) painter.fillRect(QRect(0, 0, gutter, area.height()), m_crGutter);

    const QFontMetrics metrics(painter.font());
    const int char_width = metrics.horizontalAdvance(QLatin1Char('c'));
    const int left = -horizontalScrollBar()->value();
    const int width = std::max(area.width() - left, horizontal_extent_);
    const int top = GetTopIndex();
    const int count = GetCount();
    int y = 0;
    for (int index = top; index < count && y < area.height(); ++index, y += item_height_) {
        paint_line(painter, index, QRect(left, y, width, item_height_), left, char_width, gutter);
    }

    if (hasFocus()) {
        int focus_row = count == 0 ? 0 : caret_ - top;
        if (count == 0 || (focus_row >= 0 && focus_row * item_height_ < area.height())) {
            QStyleOptionFocusRect option;
            option.initFrom(viewport());
            option.rect = QRect(0, focus_row * item_height_, area.width(), item_height_);
            option.backgroundColor = palette().color(QPalette::Base);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, viewport());
        }
    }
}

void CRFIDListBox::paint_line(QPainter& painter, int index, const QRect& item, int tab_origin,
                              int char_width, int gutter) {
    const auto at = static_cast<std::size_t>(index);
    int text_left = item.left();
    if (m_bLineNumbers) {
        painter.fillRect(QRect(item.left(), item.top(), gutter, item.height()), m_crGutter);
        // Inset by 2 on both sides; a number too wide for it loses its left.
        const QRect number(item.left() + 2, item.top(), std::max(0, gutter - 4), item.height());
        painter.save();
        painter.setClipRect(number);
        painter.setPen(m_crLineNumber);
        painter.drawText(number, Qt::AlignRight | Qt::AlignTop, QString::number(index + 1));
        painter.restore();
        text_left += gutter;
    }
    const bool selected = lines_->selected(at);
    const QColor fore = selected ? highlight_text_ : table_colour(lines_->text_colour(at), 0);
    const QColor back =
        selected ? highlight_ : table_colour(lines_->back_colour(at), kLogColours[1]);
    const QRect text_area(text_left, item.top(), item.right() - text_left + 1, item.height());
    painter.fillRect(text_area, back);
    const std::string_view bytes = lines_->text(at);
    if (bytes.empty()) return;
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    painter.setPen(fore);
    const int extent = tagwright::controls::draw_tabbed_text(
        painter, text, text_area.left() + 2, item.top(), tab_origin, char_width * m_nTabChars);
    note_extent(extent + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
}
