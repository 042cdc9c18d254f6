// The multi-read page's tag table as a model for its list view: column 0 the
// tag text, column 1 its count, both centred. Merging looks each tag up in
// the table's index, so a reply costs the same with ten rows as with ten
// thousand.
#pragma once

#include <QAbstractTableModel>
#include <string_view>

#include "tagwright/protocol/tag_table.h"

class CMultiTagModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { kTag = 0, kCount = 1 };

    explicit CMultiTagModel(QObject* parent = nullptr);

    // Counts the tags of one inventory reply; new tags are appended at the
    // end. A reply without tag records changes nothing.
    void MergeReply(std::string_view reply);
    void Clear();

    const tagwright::protocol::TagTable& table() const { return table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    tagwright::protocol::TagTable table_;
    // Rows the views know of: the table grows first, then the views are told.
    int shown_rows_ = 0;
};
