// What the error module asks of each system backend.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The system's text for a code that is not one of the conventional ones
// (an errno behind kErrnoBase, or a Windows error number); empty if none.
std::string system_error_text(uint32_t code);

}  // namespace platform
