// Resource paths of the reader utility's pictures (built by tagwright_picgen).
#pragma once

#include <QString>

namespace tagwright::res {

inline const QString kProgramIcon = QStringLiteral(":/tagwright/icon128.png");
inline const QString kReaderTabIcon = QStringLiteral(":/tagwright/icon135.png");
inline const QString kTagTabIcon = QStringLiteral(":/tagwright/icon136.png");
inline const QString kPanelBackground = QStringLiteral(":/tagwright/bg145.png");
inline const QString kKeyMask = QStringLiteral(":/tagwright/mask153.png");

// Path of a picture by its bitmap number: 145, 153 and the key bitmaps
// 149 to 181 (empty for a number that has no picture).
inline QString bitmap_path(int id) {
    if (id == 145) return kPanelBackground;
    if (id == 153) return kKeyMask;
    if (id >= 149 && id <= 181 && id != 152 && id != 154)
        return QStringLiteral(":/tagwright/bmp%1.png").arg(id);
    return {};
}

}  // namespace tagwright::res
