// Leaving nothing behind when a signal ends the program: a simulator's
// private folder (with its registrations) goes on every exit.
#pragma once

#include <string>

namespace platform {

// Call first in main, before any thread starts: SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGUSR1 and SIGUSR2 are blocked in every thread and taken by a
// thread of their own, which removes the folder, says "ended by SIGxxx" on
// standard error and then ends the program by the same signal. SIGPIPE is
// ignored, so a closed output shows as a failed write. Once the program
// catches interrupts (platform/interrupt.h), the signals go to its handler
// and the program ends by itself.
void start_signal_cleanup();

// While held, an ending signal no longer ends the program: it is counted,
// and the program ends itself once it has saved what it can (records a
// broker has not taken yet). Released, the next one ends the program again.
void hold_ending_signals(bool hold);
// How many ending signals came while they were held.
int ending_signals_held();

// The folder to remove if a signal comes; empty for none.
void set_cleanup_folder(const std::string& path);

// Ends the program as a write to a closed pipe would have, for a program in
// a pipeline whose reader went away.
[[noreturn]] void end_by_broken_pipe();

}  // namespace platform
