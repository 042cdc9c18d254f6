#include "xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

extern char** environ;

namespace tollan_test {

std::string find_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

namespace {

// Reads what Xvfb writes to its -displayfd pipe once it accepts clients.
std::string read_display_number(int fd, int timeout_ms) {
    std::string text;
    pollfd waiter{fd, POLLIN, 0};
    while (text.find('\n') == std::string::npos && poll(&waiter, 1, timeout_ms) > 0) {
        char chunk[16];
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0) break;
        text.append(chunk, static_cast<size_t>(got));
    }
    if (text.find('\n') == std::string::npos) return {};
    return text.substr(0, text.find('\n'));
}

void stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace

std::unique_ptr<XvfbServer> XvfbServer::start(std::string* why) {
    std::string program = find_on_path("Xvfb");
    if (program.empty()) {
        *why = "Xvfb is not installed";
        return nullptr;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        *why = "cannot make a pipe";
        return nullptr;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);

    std::string display_fd = std::to_string(fds[1]);
    std::vector<std::string> args{program, "-displayfd", display_fd,  "-screen",
                                  "0",     "800x600x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        *why = "cannot start Xvfb";
        return nullptr;
    }

    std::string number = read_display_number(fds[0], 20000);
    close(fds[0]);
    if (number.empty()) {
        stop(pid);
        *why = "Xvfb did not report a display";
        return nullptr;
    }
    return std::unique_ptr<XvfbServer>(new XvfbServer(pid, ":" + number));
}

XvfbServer::~XvfbServer() {
    stop(pid_);
}

}  // namespace tollan_test
