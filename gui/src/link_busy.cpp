#include "gui/link_busy.h"

#include <algorithm>

namespace gui {

LinkBusyState& LinkBusyState::instance() {
    static LinkBusyState state;
    return state;
}

void LinkBusyState::add(QWidget* control) {
    if (!control) return;
    for (const auto& c : controls_)
        if (c == control) return;
    controls_.erase(std::remove(controls_.begin(), controls_.end(), nullptr), controls_.end());
    controls_.emplace_back(control);
    if (busy()) hold(control);
}

void LinkBusyState::hold(QWidget* control) {
    // Only what its page left enabled: a control its page turned off stays
    // off afterwards too.
    if (control->testAttribute(Qt::WA_ForceDisabled)) return;
    held_.push_back({control, control->toolTip()});
    control->setEnabled(false);
    control->setToolTip(reason_);
}

void LinkBusyState::begin(const QString& reason) {
    if (depth_++ > 0) return;
    reason_ = reason;
    for (const auto& c : controls_)
        if (c) hold(c);
    emit changed(true);
}

void LinkBusyState::end() {
    if (--depth_ > 0) return;
    for (const Held& h : held_) {
        if (!h.control) continue;
        h.control->setEnabled(true);
        h.control->setToolTip(h.tool_tip);
    }
    held_.clear();
    reason_.clear();
    emit changed(false);
}

void uses_link(QWidget* control) {
    LinkBusyState::instance().add(control);
}

LinkBusyHold::LinkBusyHold(const QString& reason) {
    LinkBusyState::instance().begin(reason);
}

LinkBusyHold::~LinkBusyHold() {
    LinkBusyState::instance().end();
}

}  // namespace gui
