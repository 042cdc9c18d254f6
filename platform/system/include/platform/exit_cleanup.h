// Leaving nothing behind when a signal ends the program: a simulator's
// private folder (with its registrations) goes on every exit.
#pragma once

#include <string>

namespace platform {

// Call first in main, before any thread starts: SIGINT, SIGTERM and SIGHUP
// are blocked in every thread and taken by a thread of their own, which
// removes the folder and then ends the program by the same signal. SIGPIPE is
// ignored, so a closed output shows as a failed write.
void start_signal_cleanup();

// While `handler` is set (not null), the first Ctrl+C (SIGINT) calls it
// instead of ending the program, for a command that ends between its steps;
// a second one ends the program as before. `handler` runs on the signal
// thread: it should only set an atomic flag. Null goes back to ending at once.
void set_interrupt_handler(void (*handler)());
// The folder to remove if a signal comes; empty for none.
void set_cleanup_folder(const std::string& path);

// Ends the program as a write to a closed pipe would have, for a program in
// a pipeline whose reader went away.
[[noreturn]] void end_by_broken_pipe();

}  // namespace platform
