#include "platform/exit_cleanup.h"

#include "interrupt_internal.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

namespace {

// Never destroyed: the signal thread may still use them while the program
// ends normally.
std::mutex& g_mutex = *new std::mutex;
std::string& g_folder = *new std::string;  // guarded by g_mutex
std::atomic<bool> g_hold{false};
std::atomic<int> g_held{0};

// Every signal a user may send to end a program (kill, Ctrl+C, Ctrl+\, a
// closed terminal): none may leave the folder behind.
constexpr struct {
    int number;
    const char* name;
} kEndingSignals[] = {{SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"},
                      {SIGQUIT, "SIGQUIT"}, {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"}};

sigset_t ending_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (const auto& s : kEndingSignals) sigaddset(&set, s.number);
    return set;
}

// The run's last line says how it ended; written at once, past any buffer.
void say_ended_by(int sig) {
    for (const auto& s : kEndingSignals) {
        if (s.number != sig) continue;
        const std::string line = std::string("ended by ") + s.name + "\n";
        [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    }
}

}  // namespace

void start_signal_cleanup() {
    const sigset_t set = ending_signals();
    // Threads started later (the simulated reader's) inherit the mask.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    std::thread([set] {
        int sig = 0;
        // A program that holds the signals or catches interrupts ends at its
        // own safe point.
        for (;;) {
            if (sigwait(&set, &sig) != 0) return;
            if (g_hold.load()) {
                ++g_held;
                continue;
            }
            if (!detail::call_interrupt_handler()) break;
        }
        {
            std::lock_guard lock(g_mutex);
            std::error_code ignored;
            if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ignored);
        }
        say_ended_by(sig);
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

void hold_ending_signals(bool hold) {
    g_hold = hold;
}

int ending_signals_held() {
    return g_held.load();
}

void set_cleanup_folder(const std::string& path) {
    std::lock_guard lock(g_mutex);
    g_folder = path;
}

}  // namespace platform
