#include "interrupt.h"

#include <csignal>

#include "dfu/dfu.h"

namespace tmx::cli {

namespace {

std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void on_signal(int) {
    g_interrupted = true;
    DFU_Cancel();  // only sets the library's flag
}

}  // namespace

void catch_interrupts() {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

const std::atomic<bool>& interrupted() {
    return g_interrupted;
}

}  // namespace tmx::cli
