#include "platform/exit_cleanup.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// Never destroyed: the signal thread may still use them while the program
// ends normally.
std::mutex& g_mutex = *new std::mutex;
std::string& g_folder = *new std::string;  // guarded by g_mutex
std::atomic<void (*)()> g_interrupt{nullptr};

sigset_t ending_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

void start_signal_cleanup() {
    const sigset_t set = ending_signals();
    // Threads started later (the simulated reader's) inherit the mask.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    std::thread([set] {
        int sig = 0;
        for (;;) {
            if (sigwait(&set, &sig) != 0) return;
            void (*handler)() = sig == SIGINT ? g_interrupt.exchange(nullptr) : nullptr;
            if (!handler) break;
            handler();
        }
        {
            std::lock_guard lock(g_mutex);
            std::error_code ignored;
            if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ignored);
        }
        // End as the signal would have, so the caller sees which one it was.
        ::signal(sig, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, sig);
        pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
        ::raise(sig);
    }).detach();
}

void end_by_broken_pipe() {
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
    ::raise(SIGPIPE);
    std::_Exit(141);  // SIGPIPE held off by the caller: the shell's code for it
}

void set_interrupt_handler(void (*handler)()) {
    g_interrupt = handler;
}

void set_cleanup_folder(const std::string& path) {
    std::lock_guard lock(g_mutex);
    g_folder = path;
}

}  // namespace platform
