#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system.h"

namespace platform {

bool raise_thread_priority() {
    // On Linux the priority of PRIO_PROCESS with a thread id is that thread's.
    auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    int current = ::getpriority(PRIO_PROCESS, tid);
    if (current == -1 && errno != 0) return false;
    return ::setpriority(PRIO_PROCESS, tid, current - 2) == 0;
}

}  // namespace platform
