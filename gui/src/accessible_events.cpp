#include "gui/accessible_events.h"

#include <QAccessible>

namespace gui {

namespace {

AccessibleEventObserver& observer() {
    static AccessibleEventObserver o;
    return o;
}

}  // namespace

void raise_accessible_event(QAccessibleEvent& event, bool qt_raises_it) {
    if (observer()) observer()(event);
    if (!qt_raises_it) QAccessible::updateAccessibility(&event);
}

bool accessible_events_wanted() {
    return QAccessible::isActive() || bool(observer());
}

void set_accessible_event_observer(AccessibleEventObserver o) {
    observer() = std::move(o);
}

}  // namespace gui
