#include "gui/window_timers.h"

#include <QTimer>

#include "gui/services.h"

namespace gui {

WindowTimers::WindowTimers(QObject* owner, Handler handler)
    : owner_(owner), handler_(std::move(handler)) {}

void WindowTimers::set(int id, int ms) {
    QTimer*& timer = timers_[id];
    if (!timer) {
        timer = new QTimer(owner_);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, owner_, [this, id] { handler_(id); });
    }
    timer->start(services().timer_interval(ms));
}

void WindowTimers::kill(int id) {
    auto it = timers_.find(id);
    if (it != timers_.end()) it->second->stop();
}

bool WindowTimers::active(int id) const {
    auto it = timers_.find(id);
    return it != timers_.end() && it->second->isActive();
}

}  // namespace gui
