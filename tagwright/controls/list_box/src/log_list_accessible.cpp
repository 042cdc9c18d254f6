#include "log_list_accessible.h"

#include <QMenu>

#include <QPointer>

#include "rfid_list_box.h"

namespace tagwright::controls {

namespace {

// One log line as a list item.
class LogRowAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
  public:
    LogRowAccessible(CRFIDListBox* list, int row) : list_(list), row_(row) {}

    bool isValid() const override { return list_ && row_ >= 0 && row_ < list_->GetCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return list_ ? QAccessible::queryAccessibleInterface(list_) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value)) return {};
        return list_->GetText(row_);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.multiSelectable = true;
        s.extSelectable = true;
        s.focusable = true;
        s.selected = list_->GetSel(row_);
        s.focused = list_->hasFocus() && list_->GetCaretIndex() == row_;
        const QRect r = list_->visualRect(list_->model()->index(row_, 0));
        s.invisible = !list_->viewport()->rect().intersects(r);
        s.offscreen = s.invisible;
        return s;
    }
    QRect rect() const override {
        if (!isValid()) return {};
        QRect r = list_->visualRect(list_->model()->index(row_, 0));
        if (!list_->viewport()->rect().intersects(r)) return {};
        return QRect(list_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override { return isValid() && list_->GetSel(row_); }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

  private:
    QPointer<CRFIDListBox> list_;
    int row_;
};

QAccessibleInterface* factory(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String("CRFIDListBox") && object && object->isWidgetType())
        return new LogListAccessible(static_cast<CRFIDListBox*>(object));
    return nullptr;
}

}  // namespace

void install_log_list_accessible() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

LogListAccessible::LogListAccessible(CRFIDListBox* list)
    : QAccessibleWidget(list, QAccessible::List) {}

LogListAccessible::~LogListAccessible() {
    forget_rows();
}

CRFIDListBox* LogListAccessible::list() const {
    return static_cast<CRFIDListBox*>(widget());
}

void* LogListAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QMenu* LogListAccessible::open_menu() const {
    for (QMenu* m : list()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        if (m->isVisible()) return m;
    return nullptr;
}

int LogListAccessible::childCount() const {
    return rowCount() + (open_menu() ? 1 : 0);
}

QAccessibleInterface* LogListAccessible::child(int index) const {
    if (index == rowCount())
        if (QMenu* menu = open_menu()) return QAccessible::queryAccessibleInterface(menu);
    return cellAt(index, 0);
}

int LogListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (child && child->object() && child->object() == open_menu()) return rowCount();
    if (!child || child->role() != QAccessible::ListItem) return -1;
    auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    return cell && cell->table() == this ? cell->rowIndex() : -1;
}

QAccessibleInterface* LogListAccessible::childAt(int x, int y) const {
    const QPoint p = list()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = list()->indexAt(p);
    return index.isValid() ? cellAt(index.row(), 0) : nullptr;
}

QAccessibleInterface* LogListAccessible::cellAt(int row, int column) const {
    if (column != 0 || row < 0 || row >= rowCount()) return nullptr;
    if (auto it = rows_.constFind(row); it != rows_.constEnd())
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(*it)) return known;
    if (rows_.size() >= kMaxRows) const_cast<LogListAccessible*>(this)->forget_rows();
    auto* item = new LogRowAccessible(list(), row);
    rows_.insert(row, QAccessible::registerAccessibleInterface(item));
    return item;
}

int LogListAccessible::rowCount() const {
    return list()->GetCount();
}

int LogListAccessible::selectedRowCount() const {
    return int(list()->GetSelItems().size());
}

int LogListAccessible::selectedCellCount() const {
    return selectedRowCount();
}

QList<int> LogListAccessible::selectedRows() const {
    QList<int> rows;
    for (int r : list()->GetSelItems()) rows << r;
    return rows;
}

QList<QAccessibleInterface*> LogListAccessible::selectedCells() const {
    QList<QAccessibleInterface*> cells;
    for (int r : list()->GetSelItems()) cells << cellAt(r, 0);
    return cells;
}

bool LogListAccessible::isRowSelected(int row) const {
    return list()->GetSel(row);
}

bool LogListAccessible::selectRow(int row) {
    if (row < 0 || row >= rowCount()) return false;
    list()->SetSel(row, true);
    return true;
}

bool LogListAccessible::unselectRow(int row) {
    if (row < 0 || row >= rowCount()) return false;
    list()->SetSel(row, false);
    return true;
}

void LogListAccessible::modelChange(QAccessibleTableModelChangeEvent* event) {
    // Lines are only appended at the end; anything else renumbers the rows.
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::RowsInserted) forget_rows();
}

void LogListAccessible::forget_rows() {
    for (QAccessible::Id id : std::as_const(rows_))
        if (QAccessible::accessibleInterface(id)) QAccessible::deleteAccessibleInterface(id);
    rows_.clear();
}

}  // namespace tagwright::controls
