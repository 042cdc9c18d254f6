// Whether a standard stream is a terminal (a console on Windows): live status
// lines go only where a person watches, never into files or pipes.
#pragma once

namespace platform {

enum class StandardStream { Input, Output, Error };

bool is_terminal(StandardStream stream);

}  // namespace platform
