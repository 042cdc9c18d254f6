#include "uhf_test/programs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace uhf_test {

namespace {

// The inherited environment with the setup's entries in place of their names.
std::vector<std::string> environment(const ProgramSetup& setup) {
    std::vector<std::string> env = setup.env;
    auto replaced = [&](const std::string& entry) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        for (const auto& e : setup.env)
            if (e.compare(0, name.size(), name) == 0) return true;
        return false;
    };
    for (char** e = environ; *e != nullptr; ++e)
        if (!replaced(*e)) env.emplace_back(*e);
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> p;
    for (auto& t : texts) p.push_back(t.data());
    p.push_back(nullptr);
    return p;
}

// A file in the temporary folder that goes with the object.
class TempFile {
  public:
    TempFile() {
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir && *dir ? dir : "/tmp") + "/uhf-test-XXXXXX";
        const int fd = ::mkstemp(path_.data());
        if (fd >= 0) ::close(fd);
    }
    ~TempFile() { ::unlink(path_.c_str()); }
    const std::string& path() const { return path_; }
    std::string text() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    std::string path_;
};

void set_result(int status, ProgramRun& r) {
    if (WIFEXITED(status)) {
        r.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.signal = WTERMSIG(status);
    }
}

pid_t spawn(const std::string& program, std::vector<std::string> args, const ProgramSetup& setup,
            posix_spawn_file_actions_t& actions) {
    args.insert(args.begin(), program);
    auto argv = pointers(args);
    auto env_text = environment(setup);
    auto envp = pointers(env_text);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    return pid;
}

}  // namespace

ProgramRun run_program(const std::string& command_line) {
    ProgramRun r;
    FILE* p = ::popen((command_line + " 2>/dev/null").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    set_result(::pclose(p), r);
    return r;
}

ProgramRun run_program(const std::string& program, std::vector<std::string> args,
                       const ProgramSetup& setup) {
    // Files rather than pipes: nothing to interleave, and no pipe can fill up.
    TempFile out, err, in;
    if (setup.input) std::ofstream(in.path(), std::ios::binary) << *setup.input;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, setup.input ? in.path().c_str() : "/dev/null",
                                     O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.path().c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.path().c_str(), O_WRONLY | O_TRUNC, 0);
    ProgramRun r;
    const pid_t pid = spawn(program, std::move(args), setup, actions);
    posix_spawn_file_actions_destroy(&actions);
    if (pid > 0) {
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid) set_result(status, r);
    }
    r.out = out.text();
    r.err = err.text();
    return r;
}

RunningProgram::RunningProgram(const std::string& program, std::vector<std::string> args,
                               const ProgramSetup& setup) {
    int out[2] = {-1, -1};
    if (setup.out_path.empty() && ::pipe(out) != 0) return;
    TempFile in;
    if (setup.input) std::ofstream(in.path(), std::ios::binary) << *setup.input;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (setup.out_path.empty()) {
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, setup.out_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    if (setup.input) posix_spawn_file_actions_addopen(&actions, 0, in.path().c_str(), O_RDONLY, 0);
    if (!setup.err_path.empty())
        posix_spawn_file_actions_addopen(&actions, 2, setup.err_path.c_str(),
                                         O_WRONLY | O_NOCTTY | O_CREAT | O_APPEND, 0600);
    else if (setup.err_fd >= 0)
        posix_spawn_file_actions_adddup2(&actions, setup.err_fd, 2);
    pid_ = spawn(program, std::move(args), setup, actions);
    posix_spawn_file_actions_destroy(&actions);
    if (out[1] >= 0) ::close(out[1]);
    if (out[0] >= 0) output_ = ::fdopen(out[0], "r");
    // The input file is open in the child by now; its name may go.
}

RunningProgram::~RunningProgram() {
    if (running()) {
        if (end_with(SIGTERM, std::chrono::seconds(5)) < 0) end_with(SIGKILL);
    }
    close_output();
}

int RunningProgram::output_fd() const {
    return output_ ? ::fileno(output_) : -1;
}

void RunningProgram::close_output() {
    if (output_) std::fclose(output_);
    output_ = nullptr;
}

std::string RunningProgram::next_line() {
    char line[512];
    if (!output_ || !std::fgets(line, sizeof line, output_)) return {};
    return line;
}

std::string RunningProgram::read_until(const std::string& text) {
    std::string got;
    const int fd = output_fd();
    char buf[512];
    while (fd >= 0 && got.find(text) == std::string::npos) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

bool RunningProgram::running() {
    if (pid_ <= 0 || ended_) return false;
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return !ended_;
}

int RunningProgram::wait() {
    if (pid_ <= 0) return -1;
    if (!ended_ && ::waitpid(pid_, &status_, 0) == pid_) ended_ = true;
    if (!ended_) return -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

bool RunningProgram::wait_for_end(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return pid_ > 0 && ended_;
}

int RunningProgram::end_with(int sig, std::chrono::milliseconds limit) {
    if (pid_ <= 0) return -1;
    if (!ended_) ::kill(pid_, sig);
    if (!wait_for_end(limit)) return -1;
    if (WIFEXITED(status_)) return WEXITSTATUS(status_);
    return 128 + WTERMSIG(status_);
}

int RunningProgram::stop() {
    if (pid_ <= 0) return -1;
    if (!ended_) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, &status_, 0);
        ended_ = true;
    }
    const int code = WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    pid_ = -1;
    return code;
}

}  // namespace uhf_test
