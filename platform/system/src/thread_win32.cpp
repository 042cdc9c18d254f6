// Thread priorities on Windows.
#include <windows.h>

#include "platform/system.h"

namespace platform {

bool raise_thread_priority() {
    return SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL) != 0;
}

}  // namespace platform
