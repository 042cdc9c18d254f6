// Whether a standard stream is a terminal (a console on Windows): live status
// lines go only where a person watches, never into files or pipes.
#pragma once

namespace platform {

enum class StandardStream { Input, Output, Error };

bool is_terminal(StandardStream stream);

// The width of the terminal in columns; 0 when the stream is no terminal or
// its width is not known.
int terminal_columns(StandardStream stream);

}  // namespace platform
