// hid_hold: another program for the tests of one-program-at-a-time.
//   hid_hold PATH         opens the HID device
//   hid_hold --node FILE  takes the lock of a device node on FILE
// prints "held" or "refused <error>" and then waits for SIGTERM.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/hid.h"
#include "platform/system.h"
#include "program_lock.h"

int main(int argc, char** argv) {
    platform::hid::DevicePtr device;
    std::shared_ptr<platform::hid::ProgramLock> lock;
    bool held = false;
    if (argc == 3 && std::strcmp(argv[1], "--node") == 0) {
        lock = platform::hid::hold_for_program(argv[2]);
        held = lock != nullptr;
    } else if (argc == 2) {
        device.reset(platform::hid::open(argv[1]));
        held = device != nullptr;
    } else {
        std::fprintf(stderr, "usage: hid_hold PATH | hid_hold --node FILE\n");
        return 1;
    }
    if (held)
        std::printf("held\n");
    else
        std::printf("refused %u\n", static_cast<unsigned>(platform::last_error()));
    std::fflush(stdout);
    for (;;) ::pause();
}
