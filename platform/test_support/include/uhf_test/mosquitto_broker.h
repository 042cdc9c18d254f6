// A real Mosquitto broker for tests and benches: on a free localhost port,
// with a configuration of its own in a folder the caller owns; it can be
// stopped and started again on the same port during a test.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace uhf_test {

struct MosquittoOptions {
    // Users the broker accepts (mosquitto_passwd makes the file); none:
    // anonymous clients are welcome.
    std::vector<std::pair<std::string, std::string>> users;
    // Keeps sessions and queued messages across a restart, for a subscriber
    // that must not miss what was published while the broker was away.
    bool persistence = false;
    // TLS listener: the server's certificate and key (PEM).
    std::string tls_certfile;
    std::string tls_keyfile;
    // More configuration lines, as mosquitto.conf(5) has them.
    std::string extra_config;
};

// A certificate authority (ca.pem) and a server certificate for 127.0.0.1
// (server.pem, server.key) made by openssl in `folder`, for a TLS listener;
// false when openssl is missing or fails.
inline bool make_test_certificates(const std::string& folder) {
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const std::string script =
        "cd '" + folder + "' && openssl req -x509" + ec +
        " -keyout ca.key -out ca.pem -subj /CN=TestCA -days 2"
        " && openssl req" +
        ec +
        " -keyout server.key -out server.csr -subj /CN=127.0.0.1"
        " && printf 'subjectAltName=IP:127.0.0.1\\n' > ext"
        " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial"
        " -out server.pem -days 2 -extfile ext";
    return std::system(("(" + script + ") >/dev/null 2>&1").c_str()) == 0;
}

class MosquittoBroker {
  public:
    // `folder` holds the configuration, the password file, the log and the
    // persistence file.
    explicit MosquittoBroker(std::string folder, MosquittoOptions options = {})
        : folder_(std::move(folder)), options_(std::move(options)) {}
    ~MosquittoBroker() { stop(); }
    MosquittoBroker(const MosquittoBroker&) = delete;
    MosquittoBroker& operator=(const MosquittoBroker&) = delete;

    static std::string program() {
        for (const char* p : {"/usr/sbin/mosquitto", "/usr/local/sbin/mosquitto"}) {
            if (::access(p, X_OK) == 0) return p;
        }
        return {};
    }

    // Starts the broker (on the port of the first start when started again)
    // and waits until it takes connections. False with the reason in `error`.
    bool start(std::string* error = nullptr) {
        if (program().empty())
            return fail(error, "mosquitto is not installed (scripts/install-deps.sh)");
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (port_ == 0 || !fixed_port_) port_ = free_port();
            if (!write_config()) return fail(error, "cannot write the configuration in " + folder_);
            std::vector<std::string> args = {program(), "-c", config_path()};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
            const std::string out = folder_ + "/mosquitto.out";
            posix_spawn_file_actions_addopen(&actions, 1, out.c_str(),
                                             O_WRONLY | O_CREAT | O_APPEND, 0600);
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
            const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
            posix_spawn_file_actions_destroy(&actions);
            if (rc != 0) {
                pid_ = -1;
                return fail(error, "cannot start mosquitto");
            }
            if (wait_until_listening()) {
                fixed_port_ = true;  // a restart comes back where clients look for it
                return true;
            }
            stop();
            if (fixed_port_) break;  // the port of the first start is taken now
        }
        return fail(error, "mosquitto did not take connections; see " + folder_ + "/mosquitto.out");
    }

    // Ends the broker as an administrator would (SIGTERM: it saves its
    // persistence file and closes every connection) and waits for it.
    void stop() { end(SIGTERM); }
    // Ends it at once, without saving anything.
    void kill() { end(SIGKILL); }
    bool running() const { return pid_ > 0; }

    uint16_t port() const { return port_; }
    std::string url(const std::string& prefix, const std::string& user = {}) const {
        return std::string(options_.tls_certfile.empty() ? "mqtt://" : "mqtts://") +
               (user.empty() ? "" : user + "@") + "127.0.0.1:" + std::to_string(port_) + "/" +
               prefix;
    }

  private:
    static bool fail(std::string* error, const std::string& text) {
        if (error) *error = text;
        return false;
    }
    std::string config_path() const { return folder_ + "/mosquitto.conf"; }

    static uint16_t free_port() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        uint16_t port = 0;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
        if (fd >= 0) ::close(fd);
        return port;
    }

    bool write_config() {
        std::ofstream conf(config_path(), std::ios::trunc);
        // As root it would become user "mosquitto", who may not write here.
        if (::geteuid() == 0) conf << "user root\n";
        conf << "listener " << port_ << " 127.0.0.1\n";
        if (!options_.tls_certfile.empty()) {
            conf << "certfile " << options_.tls_certfile << "\n";
            conf << "keyfile " << options_.tls_keyfile << "\n";
        }
        if (options_.users.empty()) {
            conf << "allow_anonymous true\n";
        } else {
            conf << "allow_anonymous false\npassword_file " << folder_ << "/passwords\n";
        }
        if (options_.persistence) {
            conf << "persistence true\npersistence_location " << folder_ << "/\n";
            conf << "autosave_interval 0\n";
        }
        // Collectors keep every message for a subscriber that falls behind.
        conf << "max_queued_messages 0\n";
        conf << options_.extra_config;
        conf << "log_dest file " << folder_ << "/mosquitto.log\n";
        conf << "log_type error\nlog_type warning\nlog_type notice\n";
        if (!conf) return false;
        conf.close();
        if (!options_.users.empty()) {
            const std::string passwords = folder_ + "/passwords";
            ::unlink(passwords.c_str());
            std::ofstream(passwords).close();
            for (const auto& [user, password] : options_.users) {
                std::vector<std::string> args = {"/usr/bin/mosquitto_passwd", "-b", passwords, user,
                                                 password};
                std::vector<char*> argv;
                for (auto& a : args) argv.push_back(a.data());
                argv.push_back(nullptr);
                pid_t pid = -1;
                if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
                    return false;
                int status = 0;
                ::waitpid(pid, &status, 0);
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
            }
        }
        return true;
    }

    bool wait_until_listening() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;  // ended: the port was taken, or a bad configuration
                return false;
            }
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            addr.sin_port = htons(port_);
            const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
            ::close(fd);
            if (up) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    void end(int signal) {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    std::string folder_;
    MosquittoOptions options_;
    uint16_t port_ = 0;
    bool fixed_port_ = false;
    pid_t pid_ = -1;
};

}  // namespace uhf_test
