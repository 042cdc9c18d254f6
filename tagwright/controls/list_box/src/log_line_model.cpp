#include "log_line_model.h"

#include <QByteArray>
#include <QString>

namespace tagwright::controls {

int LogLineModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : size();
}

QVariant LogLineModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= size()) return {};
    const int row = index.row();
    switch (role) {
        case Qt::DisplayRole: {
            const std::string_view t = text(row);
            return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
        }
        case TextColourRole:
            return int(text_colour(row));
        case BackColourRole:
            return int(back_colour(row));
        case StoredRole: {
            const std::string_view t = text(row);
            QByteArray stored;
            stored.reserve(static_cast<qsizetype>(t.size()) + 2);
            stored.append(char(text_colour(row) + 1));
            stored.append(char(back_colour(row) + 1));
            stored.append(t.data(), static_cast<qsizetype>(t.size()));
            return stored;
        }
        default:
            return {};
    }
}

int LogLineModel::append(std::string_view text, std::uint8_t text_colour,
                         std::uint8_t back_colour) {
    const int row = size();
    beginInsertRows(QModelIndex(), row, row);
    lines_.push_back(text, text_colour, back_colour);
    endInsertRows();
    return row;
}

void LogLineModel::remove(int first, int count) {
    if (first < 0 || count <= 0 || first >= size()) return;
    count = std::min(count, size() - first);
    beginRemoveRows(QModelIndex(), first, first + count - 1);
    lines_.erase(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
    endRemoveRows();
}

void LogLineModel::clear() {
    beginResetModel();
    lines_.clear();
    endResetModel();
}

}  // namespace tagwright::controls
