// Interrupt requests on POSIX: SIGINT and SIGTERM.
#include <signal.h>

#include <atomic>

#include "platform/interrupt.h"

namespace platform {

namespace {

std::atomic<void (*)()> g_handler{nullptr};
static_assert(std::atomic<void (*)()>::is_always_lock_free, "read in a signal handler");

void on_signal(int) {
    if (auto handler = g_handler.load()) handler();
}

}  // namespace

void catch_interrupts(void (*handler)()) {
    g_handler = handler;
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace platform
