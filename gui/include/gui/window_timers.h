// Numbered window timers: set(id, ms) starts or restarts timer id, which then
// fires every ms until kill(id); each firing calls the handler with its id.
// Periods go through services().timer_interval(), so a test can run them fast.
#pragma once

#include <QObject>
#include <functional>
#include <map>

class QTimer;

namespace gui {

class WindowTimers {
  public:
    using Handler = std::function<void(int id)>;

    // The timers are children of owner and end with it.
    WindowTimers(QObject* owner, Handler handler);

    void set(int id, int ms);
    void kill(int id);
    bool active(int id) const;

  private:
    QObject* owner_;
    Handler handler_;
    std::map<int, QTimer*> timers_;
};

}  // namespace gui
