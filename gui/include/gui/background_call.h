// A blocking call, such as a device exchange, run so that the window keeps
// painting while it lasts.
#pragma once

#include <functional>

namespace gui {

// Runs work on a worker thread and returns when it is done. Meanwhile the GUI
// thread paints and runs its timers and queued calls; user input waits until
// the call is over, so no handler of the window runs in the middle of it and
// the order of texts and enabling stays that of the code. Without a
// QCoreApplication, or when called off the GUI thread, work runs in place.
void run_while_painting(const std::function<void()>& work);

// Runs fn on the GUI thread and waits for it: for a worker (see above) that
// must show a message box. On the GUI thread it runs in place.
void call_on_gui_thread(const std::function<void()>& fn);

}  // namespace gui
