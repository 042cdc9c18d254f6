#include "gui/group_controls.h"

#include <QGroupBox>

namespace gui {

void EnableGroupControls(QWidget* group, bool enable) {
    auto* box = qobject_cast<QGroupBox*>(group);
    if (box == nullptr || box->parentWidget() == nullptr) return;
    // Edges as exclusive coordinates, the way a window rectangle has them.
    const QRect g = box->geometry();
    const int left = g.x(), top = g.y(), right = g.x() + g.width(), bottom = g.y() + g.height();
    for (QObject* child : box->parentWidget()->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w == nullptr || w == box || w->isWindow()) continue;
        const QRect r = w->geometry();
        if (r.x() > left && r.y() > top && r.x() + r.width() < right && r.y() + r.height() < bottom)
            w->setEnabled(enable);
    }
}

}  // namespace gui
