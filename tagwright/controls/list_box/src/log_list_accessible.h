// What a screen reader reads of a CRFIDListBox: a list whose items are the
// log lines (each named by its text, selected or not), with the row count and
// the selection through the table interface; its context menu, while open,
// is its last child. Installed with
// QAccessible::installFactory by the first list built.
#pragma once

#include <QAccessibleWidget>
#include <QHash>

class CRFIDListBox;
class QMenu;

namespace tagwright::controls {

// Makes the factory known to Qt (once per process).
void install_log_list_accessible();

class LogListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    explicit LogListAccessible(CRFIDListBox* list);
    ~LogListAccessible() override;

    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // Table of one column.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override { return 1; }
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    CRFIDListBox* list() const;
    // Drops the row items made so far (after rows were dropped or deleted,
    // the rows are numbered anew).
    void forget_rows();

  private:
    QMenu* open_menu() const;

    // Row items made so far, by row (Qt owns them once registered); at most
    // kMaxRows, then they are made afresh.
    static constexpr int kMaxRows = 4096;
    mutable QHash<int, QAccessible::Id> rows_;
};

}  // namespace tagwright::controls
