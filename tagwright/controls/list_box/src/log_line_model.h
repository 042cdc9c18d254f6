// The lines of a log list as a list model: each row the stored string of one
// line, its text colour index and its background colour index.
#pragma once

#include <QAbstractListModel>
#include <string_view>

#include "line_ring.h"

namespace tagwright::controls {

class LogLineModel : public QAbstractListModel {
    Q_OBJECT

  public:
    enum Role {
        TextColourRole = Qt::UserRole + 1,  // int, 0..17 (18 and above never stored)
        BackColourRole,                     // int, the byte as given
        StoredRole,  // QByteArray: text colour + 1, background + 1, then the text
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Appends one line (text in UTF-8); returns its row.
    int append(std::string_view text, std::uint8_t text_colour, std::uint8_t back_colour);
    // Removes `count` rows from `first` on.
    void remove(int first, int count);
    void clear();

    int size() const { return static_cast<int>(lines_.size()); }
    std::string_view text(int row) const { return lines_.text(static_cast<std::size_t>(row)); }
    std::uint8_t text_colour(int row) const {
        return lines_.text_colour(static_cast<std::size_t>(row));
    }
    std::uint8_t back_colour(int row) const {
        return lines_.back_colour(static_cast<std::size_t>(row));
    }
    const LineRing& lines() const { return lines_; }

  private:
    LineRing lines_;
};

}  // namespace tagwright::controls
