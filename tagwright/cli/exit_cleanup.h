// Leaving nothing behind when a signal ends the program: the simulated
// reader's private folder (with its port registration) goes on every exit.
#pragma once

#include <string>

namespace tagwright::cli {

// Call first in main, before any thread starts: SIGINT, SIGTERM and SIGHUP
// are blocked in every thread and taken by a thread of their own, which
// removes the folder and then ends the program by the same signal. SIGPIPE is
// ignored, so a closed output shows as a failed write (see output_error()).
void start_signal_cleanup();

// The folder to remove if a signal comes; empty for none.
void set_cleanup_folder(const std::string& path);

// The errno of the first failed write to the output, 0 while none failed.
void note_output_error(int error);
int output_error();

}  // namespace tagwright::cli
