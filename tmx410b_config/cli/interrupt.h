// Ctrl+C and SIGTERM during a long command (test, Read All, Write All, a
// firmware download): the command ends at its next safe point, says where
// it stopped, and exits 130.
#pragma once

#include <atomic>

namespace tmx::cli {

constexpr int kExitInterrupted = 130;

// From now on SIGINT and SIGTERM set the flag (and ask a running download
// to stop at its next block boundary) instead of ending the program.
void catch_interrupts();
const std::atomic<bool>& interrupted();

}  // namespace tmx::cli
