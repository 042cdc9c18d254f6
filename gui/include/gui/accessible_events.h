// Accessible events that our own code raises (a status that changed, rows
// appended to a log list), through one function so tests can see them:
// offscreen, Qt has no accessibility bridge and drops every event.
#pragma once

#include <functional>

class QAccessibleEvent;

namespace gui {

// Hands the event to the screen reader. `qt_raises_it`: Qt raises the same
// event itself while a screen reader listens (QLabel::setText,
// QLineEdit::setText), so only the observer sees ours and the reader hears
// one announcement.
void raise_accessible_event(QAccessibleEvent& event, bool qt_raises_it = false);

// Whether anybody listens: a screen reader's bridge or the observer below.
// Work done only to raise an event can be skipped otherwise.
bool accessible_events_wanted();

// Sees every event raised above (tests: gui::testing::AccessibleEventLog).
using AccessibleEventObserver = std::function<void(const QAccessibleEvent&)>;
void set_accessible_event_observer(AccessibleEventObserver observer);

}  // namespace gui
