#include "rfid_list_box.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>
#include <QTimerEvent>
#include <algorithm>
#include <memory>

#include "gui/accessible_events.h"
#include "gui/services.h"
#include "list_box_menu.h"
#include "log_line_delegate.h"
#include "log_line_model.h"
#include "log_list_accessible.h"

using tagwright::controls::LogLineDelegate;
using tagwright::controls::LogLineModel;

const QRgb kLogColours[18] = {
    qRgb(0, 0, 0),       qRgb(255, 255, 255), qRgb(128, 0, 0),   qRgb(0, 128, 0),
    qRgb(128, 128, 0),   qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128),
    qRgb(192, 192, 192), qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),
    qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255),
    qRgb(255, 128, 0),   qRgb(0, 64, 128),
};

namespace {

constexpr unsigned kColourCount = 18;
constexpr int kLinesDroppedAtCap = 20;
// Lines added in a burst are drawn together, at most once a display frame.
constexpr int kAddPaintDelayMs = 15;

}  // namespace

CRFIDListBox::CRFIDListBox(QWidget* parent)
    : QAbstractItemView(parent),
      lines_(new LogLineModel(this)),
      delegate_(new LogLineDelegate(this)) {
    tagwright::controls::install_log_list_accessible();
    setModel(lines_);
    setItemDelegate(delegate_);
    // A screen reader hears of added (and, at the cap, dropped) lines once
    // per burst (timerEvent), not once per line as the view would tell it.
    if (metaObject()->indexOfSlot("_q_rowsInserted(QModelIndex,int,int)") >= 0)
        disconnect(lines_, SIGNAL(rowsInserted(QModelIndex, int, int)), this,
                   SLOT(_q_rowsInserted(QModelIndex, int, int)));
    if (metaObject()->indexOfSlot("_q_rowsRemoved(QModelIndex,int,int)") >= 0)
        disconnect(lines_, SIGNAL(rowsRemoved(QModelIndex, int, int)), this,
                   SLOT(_q_rowsRemoved(QModelIndex, int, int)));
    connect(lines_, &QAbstractItemModel::rowsRemoved, this, [this] { update_vertical_range(); });
    // The top index is ours; the scroll bar shows it, and moving the bar moves it.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (syncing_ || value == top_) return;
        top_ = value;
        viewport()->update();
    });
    // The view's own reaction to scrolling only fetches more rows (the model
    // has them all) and moves a hover mark this list does not draw, at the
    // price of a repaint per added line.
    disconnect(verticalScrollBar(), SIGNAL(valueChanged(int)), this,
               SLOT(verticalScrollbarValueChanged(int)));
    disconnect(horizontalScrollBar(), SIGNAL(valueChanged(int)), this,
               SLOT(horizontalScrollbarValueChanged(int)));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAutoScroll(true);
    setTabKeyNavigation(false);
    setAccessibleName(QStringLiteral("Communication log"));
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    highlight_ = palette().color(QPalette::Active, QPalette::Highlight);
    highlight_text_ = palette().color(QPalette::Active, QPalette::HighlightedText);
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

QModelIndex CRFIDListBox::row_index(int row) const {
    return lines_->index(row, 0);
}

int CRFIDListBox::AddLine(const QString& text, unsigned text_colour, unsigned char back_colour) {
    unsigned fore = text_colour;
    unsigned back = back_colour;
    if (!colours_) {
        fore = 0;
        back = 1;
    } else if (fore >= kColourCount) {
        fore = 0;
    }
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray bytes = shown.toUtf8();
    const std::string_view stored(bytes.constData(), static_cast<std::size_t>(bytes.size()));

    if (!stored.empty() && (!log_path_.isEmpty() || !log_path2_.isEmpty())) {
        log_writer_.write(stored, QFile::encodeName(log_path_).toStdString(),
                          QFile::encodeName(log_path2_).toStdString());
    }

    adding_ = true;
    int index = -1;
    if (GetCount() < line_cap_) {
        index = lines_->append(stored, static_cast<std::uint8_t>(fore),
                               static_cast<std::uint8_t>(back));
    } else {
        // Out of room: drop the oldest lines with painting held off, then add.
        const int count = GetCount();
        if (count < 2) {
            adding_ = false;
            return -1;
        }
        const bool was_enabled = updatesEnabled();
        setUpdatesEnabled(false);
        lines_->remove(0, std::min(kLinesDroppedAtCap, count - 1));
        burst_renumbered_ = true;
        if (GetCount() < line_cap_)
            index = lines_->append(stored, static_cast<std::uint8_t>(fore),
                                   static_cast<std::uint8_t>(back));
        setUpdatesEnabled(was_enabled);
    }
    if (index >= 0) {
        set_top_index(index);
        selectionModel()->clearSelection();
    }
    adding_ = false;
    if (index >= 0 && burst_first_ < 0) burst_first_ = index;
    // A basic timer, not a QTimer child: the list adds no timer object to
    // the page that owns it.
    if (!paint_timer_.isActive()) paint_timer_.start(kAddPaintDelayMs, this);
    return index;
}

int CRFIDListBox::GetLineTextColour(int index) const {
    if (index < 0 || index >= GetCount()) return 0;
    return lines_->text_colour(index);
}

int CRFIDListBox::GetLineBackColour(int index) const {
    if (index < 0 || index >= GetCount()) return 1;
    return lines_->back_colour(index);
}

int CRFIDListBox::GetCount() const {
    return lines_->size();
}

QString CRFIDListBox::GetText(int index) const {
    if (index < 0 || index >= GetCount()) return QString();
    const std::string_view text = lines_->text(index);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool CRFIDListBox::GetSel(int index) const {
    return index >= 0 && index < GetCount() && selectionModel()->isRowSelected(index);
}

void CRFIDListBox::SetSel(int index, bool select) {
    const auto command = select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    if (index == -1) {
        if (GetCount() > 0)
            selectionModel()->select(QItemSelection(row_index(0), row_index(GetCount() - 1)),
                                     command);
    } else if (index >= 0 && index < GetCount()) {
        selectionModel()->select(row_index(index), command);
    }
}

std::vector<int> CRFIDListBox::GetSelItems() const {
    std::vector<int> items;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row) items.push_back(row);
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    return items;
}

int CRFIDListBox::GetTopIndex() const {
    return top_;
}

int CRFIDListBox::GetCaretIndex() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : 0;
}

void CRFIDListBox::CopySelected() {
    QString result;
    for (int row : GetSelItems()) {
        const std::string_view bytes = lines_->text(row);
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
    // Runs of selected rows, removed from the last: the same lines go as
    // deleting the i-th selected at its index minus i, one removal per run.
    const std::vector<int> rows = GetSelItems();
    std::size_t end = rows.size();
    while (end > 0) {
        std::size_t begin = end - 1;
        while (begin > 0 && rows[begin - 1] == rows[begin] - 1) --begin;
        lines_->remove(rows[begin], static_cast<int>(end - begin));
        end = begin;
    }
    update_scroll_ranges();
    if (!rows.empty()) announce_renumbered();
}

void CRFIDListBox::DeleteAll() {
    lines_->clear();
    max_extent_ = 0;
    horizontal_extent_ = 0;
    update_scroll_ranges();
    viewport()->update();
    announce_renumbered();
}

void CRFIDListBox::SelectAll() {
    SetSel(-1, true);
}

void CRFIDListBox::SetListFont(const QFont& list_font) {
    setFont(list_font);  // changeEvent takes the item height
    char_width_ = QFontMetrics(font()).horizontalAdvance(QLatin1Char('9'));
    max_extent_ = 0;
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

void CRFIDListBox::SetTabChars(int chars) {
    tab_chars_ = chars;
    Redraw();
}

void CRFIDListBox::SetColours(bool on) {
    colours_ = on;
    Redraw();
}

void CRFIDListBox::SetGutterChars(int chars) {
    gutter_chars_ = chars;
    Redraw();
}

void CRFIDListBox::SetGutterColour(const QColor& colour) {
    gutter_colour_ = colour;
    Redraw();
}

void CRFIDListBox::SetLineNumberColour(const QColor& colour) {
    number_colour_ = colour;
    Redraw();
}

void CRFIDListBox::SetLineNumbers(bool on) {
    line_numbers_ = on;
    Redraw();
}

void CRFIDListBox::SetContextMenu(int menu) {
    context_menu_ = menu;
}

void CRFIDListBox::SetLogPath(const QString& path) {
    log_path_ = path;
}

void CRFIDListBox::SetLogPath2(const QString& path) {
    log_path2_ = path;
}

void CRFIDListBox::Redraw() {
    viewport()->repaint();
}

int CRFIDListBox::GutterWidth() const {
    if (!line_numbers_) return 0;
    const QFontMetrics metrics(font());
    const int digits = gutter_chars_ > 0 ? gutter_chars_ : 1;
    return metrics.horizontalAdvance(QString(digits, QLatin1Char('9'))) + 6;
}

// ------------------------------------------------------------ geometry

int CRFIDListBox::full_rows() const {
    return std::max(1, viewport()->height() / item_height_);
}

int CRFIDListBox::max_top() const {
    return std::max(0, GetCount() - full_rows());
}

void CRFIDListBox::update_vertical_range() {
    top_ = std::clamp(top_, 0, max_top());
    // While lines are being added the bar follows with the next paint.
    if (!adding_) sync_vertical_bar();
}

void CRFIDListBox::sync_vertical_bar() {
    QScrollBar* v = verticalScrollBar();
    const int rows = full_rows();
    syncing_ = true;
    if (v->maximum() != max_top() || v->minimum() != 0) v->setRange(0, max_top());
    if (v->pageStep() != rows) v->setPageStep(rows);
    if (v->value() != top_) v->setValue(top_);
    syncing_ = false;
}

void CRFIDListBox::update_scroll_ranges() {
    update_vertical_range();
    verticalScrollBar()->setSingleStep(1);
    QScrollBar* h = horizontalScrollBar();
    const int width = viewport()->width();
    h->setRange(0, std::max(0, horizontal_extent_ - width));
    h->setPageStep(std::max(1, width));
    h->setSingleStep(std::max(1, char_width_));
}

void CRFIDListBox::updateGeometries() {
    QAbstractItemView::updateGeometries();
    update_scroll_ranges();
}

void CRFIDListBox::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    update_vertical_range();
    // Rows below the last full one are not on screen: no repaint for them.
    // Rows added by AddLine are drawn by its paint timer.
    if (!adding_ && start <= GetTopIndex() + full_rows()) viewport()->update();
}

void CRFIDListBox::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    viewport()->update();
}

void CRFIDListBox::set_top_index(int index) {
    const int top = std::clamp(index, 0, max_top());
    if (top == top_) return;
    top_ = top;
    if (!adding_) {
        sync_vertical_bar();
        viewport()->update();
    }
}

void CRFIDListBox::note_extent(int extent) {
    if (extent <= max_extent_) return;
    max_extent_ = extent;
    horizontal_extent_ = extent + extent / 32;
    update_scroll_ranges();
}

QRect CRFIDListBox::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != lines_) return QRect();
    const int y = (index.row() - GetTopIndex()) * item_height_;
    const int left = -horizontalScrollBar()->value();
    const int width = std::max(viewport()->width() - left, horizontal_extent_);
    return QRect(left, y, width, item_height_);
}

void CRFIDListBox::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid()) return;
    const int row = index.row();
    const int top = GetTopIndex();
    const int rows = full_rows();
    switch (hint) {
        case PositionAtTop:
            set_top_index(row);
            break;
        case PositionAtBottom:
            set_top_index(row - rows + 1);
            break;
        case PositionAtCenter:
            set_top_index(row - rows / 2);
            break;
        case EnsureVisible:
            if (row < top)
                set_top_index(row);
            else if (row >= top + rows)
                set_top_index(row - rows + 1);
            break;
    }
}

QModelIndex CRFIDListBox::indexAt(const QPoint& point) const {
    if (point.y() < 0) return QModelIndex();
    const int row = GetTopIndex() + point.y() / item_height_;
    return row < GetCount() ? row_index(row) : QModelIndex();
}

QModelIndex CRFIDListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int count = GetCount();
    if (count == 0) return QModelIndex();
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    int next = row;
    switch (action) {
        case MoveUp:
        case MovePrevious:
        case MoveLeft:
            next = row - 1;
            break;
        case MoveDown:
        case MoveNext:
        case MoveRight:
            next = row + 1;
            break;
        case MovePageUp:
            next = row - full_rows();
            break;
        case MovePageDown:
            next = row + full_rows();
            break;
        case MoveHome:
            next = 0;
            break;
        case MoveEnd:
            next = count - 1;
            break;
    }
    if (!current.isValid()) next = action == MoveEnd ? count - 1 : 0;
    return row_index(std::clamp(next, 0, count - 1));
}

int CRFIDListBox::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

int CRFIDListBox::verticalOffset() const {
    return GetTopIndex() * item_height_;
}

bool CRFIDListBox::isIndexHidden(const QModelIndex&) const {
    return false;
}

void CRFIDListBox::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    const int count = GetCount();
    if (count == 0) return;
    const QRect r = rect.normalized();
    const int top = GetTopIndex();
    const int first = std::clamp(top + (r.top() < 0 ? -1 : r.top() / item_height_), 0, count - 1);
    const int last =
        std::clamp(top + (r.bottom() < 0 ? -1 : r.bottom() / item_height_), 0, count - 1);
    selectionModel()->select(QItemSelection(row_index(first), row_index(last)), command);
}

QRegion CRFIDListBox::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const int top = GetTopIndex();
    const int bottom = top + full_rows();
    for (const QItemSelectionRange& range : selection) {
        const int first = std::max(range.top(), top);
        const int last = std::min(range.bottom(), bottom);
        if (first > last) continue;
        region += QRect(0, (first - top) * item_height_, viewport()->width(),
                        (last - first + 1) * item_height_);
    }
    return region;
}

// ------------------------------------------------------------- events

void CRFIDListBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        const QFontMetrics metrics(font());
        item_height_ = std::max(1, metrics.height());
        char_width_ = metrics.horizontalAdvance(QLatin1Char('c'));
        update_scroll_ranges();
        viewport()->update();
    }
    QAbstractItemView::changeEvent(event);
}

void CRFIDListBox::keyPressEvent(QKeyEvent* event) {
    // The view's own copy would take the current line alone, past the
    // services; the keys copy what the menu's "Copy" copies.
    if (event == QKeySequence::Copy) {
        CopySelected();
        event->accept();
        return;
    }
    // The menu key and Shift+F10 open the context menu.
    if ((event->key() == Qt::Key_Menu && !(event->modifiers() & ~Qt::KeypadModifier)) ||
        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        event->accept();
        OpenContextMenu(KeyboardMenuPos());
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

void CRFIDListBox::timerEvent(QTimerEvent* event) {
    if (event->timerId() != paint_timer_.timerId()) {
        QAbstractItemView::timerEvent(event);
        return;
    }
    paint_timer_.stop();
    sync_vertical_bar();
    viewport()->update();
    announce_burst();
}

void CRFIDListBox::announce_burst() {
    if (burst_first_ < 0 && !burst_renumbered_) return;
    const bool renumbered = burst_renumbered_;
    burst_first_ = -1;
    burst_renumbered_ = false;
    if (!gui::accessible_events_wanted()) return;
    auto* list = dynamic_cast<tagwright::controls::LogListAccessible*>(
        QAccessible::queryAccessibleInterface(this));
    if (!list) return;
    if (renumbered) list->forget_rows();
    if (GetCount() == 0) {
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        gui::raise_accessible_event(event);
        return;
    }
    // The screen reader's bridge tells of new children by the newest one; it
    // asks for the rest itself.
    QAccessibleEvent event(list->child(GetCount() - 1), QAccessible::ObjectCreated);
    gui::raise_accessible_event(event);
}

void CRFIDListBox::announce_renumbered() {
    burst_renumbered_ = true;
    if (!paint_timer_.isActive()) announce_burst();
}

void CRFIDListBox::scrollContentsBy(int, int) {
    if (!adding_) viewport()->update();
}

void CRFIDListBox::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard the menu opens at the current line, not where the
    // mouse pointer happens to be.
    if (event->reason() == QContextMenuEvent::Keyboard)
        OpenContextMenu(KeyboardMenuPos());
    else
        OpenContextMenu(event->globalPos());
}

QPoint CRFIDListBox::KeyboardMenuPos() const {
    const QModelIndex current = currentIndex();
    QRect at = current.isValid() ? visualRect(current) : QRect();
    if (!at.isValid() || !viewport()->rect().intersects(at)) at = QRect(0, 0, 1, 1);
    return viewport()->mapToGlobal(at.bottomLeft());
}

void CRFIDListBox::OpenContextMenu(const QPoint& global_pos) {
    if (context_menu_ == -1) return;
    // While open, the list's accessible interface shows the menu as its last
    // child, so a screen reader finds it and its entries.
    std::unique_ptr<QMenu> menu(tagwright::controls::create_list_box_menu(context_menu_, this));
    if (!menu) return;
    // The chosen command comes back here, as the menu's owner.
    if (QAction* chosen = gui::services().popup_menu(this, *menu, global_pos))
        OnCommand(chosen->data().toInt());
}

void CRFIDListBox::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    const QRect area = viewport()->rect();

    paint_gutter_ = GutterWidth();
    const int top = GetTopIndex();
    const int count = GetCount();
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int y = 0;
    for (int row = top; row < count && y < area.height(); ++row, y += item_height_) {
        const QModelIndex index = row_index(row);
        QStyleOptionViewItem item = option;
        item.rect = visualRect(index);
        item.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        if (selectionModel()->isRowSelected(row)) item.state |= QStyle::State_Selected;
        if (focused && index == current) item.state |= QStyle::State_HasFocus;
        delegate_->paint(&painter, item, index);
    }

    // Below the last line: the empty area, with the gutter strip running on.
    if (y < area.height()) {
        const QRect rest(0, y, area.width(), area.height() - y);
        painter.fillRect(rest, palette().color(QPalette::Base));
        if (line_numbers_)
            painter.fillRect(QRect(0, y, paint_gutter_, rest.height()), gutter_colour_);
    }

    // An empty list still shows where the focus is.
    if (focused && count == 0) {
        QStyleOptionFocusRect focus;
        focus.initFrom(viewport());
        focus.rect = QRect(0, 0, area.width(), item_height_);
        focus.backgroundColor = palette().color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, viewport());
    }
}
