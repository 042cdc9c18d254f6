// Interrupt requests for long commands: Ctrl+C and a request to end the
// program (SIGINT, SIGTERM and SIGHUP on POSIX; Ctrl+C, Ctrl+Break and the closing
// of the console on Windows) call a handler instead of ending the program.
#pragma once

namespace platform {

// From now on those requests call `handler`, which may run in a signal
// handler or on a thread of the system's: it should only set a flag (an
// atomic that is always lock-free) or do as little.
void catch_interrupts(void (*handler)());

}  // namespace platform
