// Who besides its owner may read a file: a file that holds a secret (a
// password) and is open to others is worth a warning.
#pragma once

#include <string>

namespace platform {

struct FileAccess {
    bool others_may_read = false;  // group or others on POSIX
    unsigned mode = 0;             // the permission bits, for the message (0644)
};

// What the system says of `path`; nothing open to others where it cannot
// tell (Windows keeps access in lists, not in bits).
FileAccess file_access(const std::string& path);

}  // namespace platform
