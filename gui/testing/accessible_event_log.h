// Records the accessible events our code raises while it lives (offscreen,
// Qt itself drops them): the kind and the object of each (for an item of a
// view, the view).
#pragma once

#include <QAccessible>
#include <QList>
#include <QObject>

namespace gui::testing {

class AccessibleEventLog {
  public:
    struct Entry {
        QAccessible::Event type;
        QObject* object;
    };

    AccessibleEventLog();
    ~AccessibleEventLog();
    AccessibleEventLog(const AccessibleEventLog&) = delete;
    AccessibleEventLog& operator=(const AccessibleEventLog&) = delete;

    QList<Entry> entries;
    // How many events of `type` were raised for `object`.
    int count(QObject* object, QAccessible::Event type) const;
    void clear() { entries.clear(); }
};

}  // namespace gui::testing
