#include "accessible_event_log.h"

#include "gui/accessible_events.h"

namespace gui::testing {

AccessibleEventLog::AccessibleEventLog() {
    gui::set_accessible_event_observer([this](const QAccessibleEvent& e) {
        entries.push_back({e.type(), e.object()});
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
