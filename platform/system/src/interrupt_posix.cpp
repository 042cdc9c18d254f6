// Interrupt requests on POSIX: SIGINT, SIGTERM and SIGHUP (the terminal
// closing is a request to end, not a reason to die mid-step).
#include <signal.h>

#include <atomic>

#include "interrupt_internal.h"
#include "platform/interrupt.h"

namespace platform {

namespace {

std::atomic<void (*)()> g_handler{nullptr};
static_assert(std::atomic<void (*)()>::is_always_lock_free, "read in a signal handler");

void on_signal(int) {
    if (auto handler = g_handler.load()) handler();
}

}  // namespace

namespace detail {

bool call_interrupt_handler() {
    auto handler = g_handler.load();
    if (!handler) return false;
    handler();
    return true;
}

}  // namespace detail

void catch_interrupts(void (*handler)()) {
    g_handler = handler;
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

}  // namespace platform
