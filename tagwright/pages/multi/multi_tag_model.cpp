#include "multi_tag_model.h"

#include <algorithm>

CMultiTagModel::CMultiTagModel(QObject* parent) : QAbstractTableModel(parent) {}

void CMultiTagModel::MergeReply(std::string_view reply) {
    const std::size_t before = table_.size();
    const std::vector<std::size_t> touched = table_.merge_reply(reply);
    if (touched.empty()) return;

    std::size_t first_old = before, last_old = 0;
    for (std::size_t row : touched) {
        if (row < before) {
            first_old = std::min(first_old, row);
            last_old = std::max(last_old, row);
        }
    }
    if (first_old < before) {
        emit dataChanged(index(static_cast<int>(first_old), kCount),
                         index(static_cast<int>(last_old), kCount), {Qt::DisplayRole});
    }
    if (table_.size() > before) {
        beginInsertRows({}, shown_rows_, static_cast<int>(table_.size()) - 1);
        shown_rows_ = static_cast<int>(table_.size());
        endInsertRows();
    }
}

void CMultiTagModel::Clear() {
    beginResetModel();
    table_.clear();
    shown_rows_ = 0;
    endResetModel();
}

int CMultiTagModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_rows_;
}

int CMultiTagModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant CMultiTagModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shown_rows_) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role != Qt::DisplayRole) return {};
    const auto& row = table_.rows()[static_cast<std::size_t>(index.row())];
    if (index.column() == kTag)
        return QString::fromLatin1(row.tag.data(), static_cast<int>(row.tag.size()));
    return QString::number(row.count);
}

QVariant CMultiTagModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role != Qt::DisplayRole) return {};
    return section == kTag ? QStringLiteral("TAG") : QStringLiteral("Count");
}
