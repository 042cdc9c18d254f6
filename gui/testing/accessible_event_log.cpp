#include "accessible_event_log.h"

#include "gui/accessible_events.h"

namespace gui::testing {

AccessibleEventLog::AccessibleEventLog() {
    gui::set_accessible_event_observer([this](const QAccessibleEvent& e) {
        // An item of a view (a list's row) has no object: its view stands in.
        QObject* object = e.object();
        QAccessibleInterface* iface = object ? nullptr : e.accessibleInterface();
        while (!object && iface) {
            object = iface->object();
            iface = iface->parent();
        }
        entries.push_back({e.type(), object});
    });
}

AccessibleEventLog::~AccessibleEventLog() {
    gui::set_accessible_event_observer({});
}

int AccessibleEventLog::count(QObject* object, QAccessible::Event type) const {
    int n = 0;
    for (const Entry& e : entries)
        if (e.object == object && e.type == type) ++n;
    return n;
}

}  // namespace gui::testing
