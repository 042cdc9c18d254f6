#include <cstdio>
#include <cstring>

#include "platform/exit_cleanup.h"
#include "tagwright_app.h"

int main(int argc, char** argv) {
    // Help needs no display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(tagwright_usage(), stdout);
            return 0;
        }
    }
    // Before any thread: a signal that ends the program removes the
    // simulated reader's folder with its registration.
    platform::start_signal_cleanup();
    CTagwrightApp theApp(argc, argv);
    return theApp.run();
}
