// One program at a time on a device: the first open of a path in this
// process takes an exclusive lock on it, later opens of the same path in the
// same process share that lock, and the last close releases it. A second
// program is refused while the first holds it; the kernel releases the lock
// when its process ends, also when it is killed.
#pragma once

#include <memory>
#include <string>

namespace platform::hid {

class ProgramLock;

// The hold on `path`, or null with last_error() set: kSharingViolation when
// another program holds it, else why the path could not be opened.
std::shared_ptr<ProgramLock> hold_for_program(const std::string& path);

}  // namespace platform::hid
