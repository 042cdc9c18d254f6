#include "interrupt.h"

#include "dfu/dfu.h"
#include "platform/interrupt.h"

namespace tmx::cli {

namespace {

std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void on_interrupt() {
    g_interrupted = true;
    DFU_Cancel();  // only sets the library's flag
}

}  // namespace

void catch_interrupts() {
    platform::catch_interrupts(on_interrupt);
}

const std::atomic<bool>& interrupted() {
    return g_interrupted;
}

}  // namespace tmx::cli
