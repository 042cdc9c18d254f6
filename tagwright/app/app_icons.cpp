#include "app_icons.h"

#include <QString>

namespace tagwright::app {

QIcon icon_by_number(int number) {
    // The pictures of tagwright_res (tagwright/res/picgen draws them).
    const QIcon icon(QStringLiteral(":/tagwright/icon%1.png").arg(number));
    return icon.availableSizes().isEmpty() ? QIcon() : icon;
}

}  // namespace tagwright::app
