// Server side of virtual HID devices: listens on the registered socket and
// serves every connection on one thread.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/hid_virtual.h"
#include "platform/system.h"
#include "virtual_protocol.h"

namespace platform::hid {

namespace {

bool make_dir(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return true;
    return false;
}

bool make_dirs(const std::string& dir) {
    for (size_t at = dir.find('/', 1); at != std::string::npos; at = dir.find('/', at + 1))
        make_dir(dir.substr(0, at));
    return make_dir(dir);
}

bool write_file_atomically(const std::string& path, const std::string& text) {
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << text;
        if (!out.flush()) return false;
    }
    return ::rename(tmp.c_str(), path.c_str()) == 0;
}

bool live_registration_exists(const std::string& file) {
    std::ifstream in(file);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    auto reg = wire::parse_registration(text.str());
    return reg && (::kill(static_cast<pid_t>(reg->pid), 0) == 0 || errno == EPERM);
}

}  // namespace

struct VirtualDevice::Impl {
    Impl(const VirtualDeviceConfig& c, VirtualDeviceHandler& h) : config(c), handler(h) {}

    const VirtualDeviceConfig config;
    VirtualDeviceHandler& handler;
    std::string socket_path;
    std::string registration_path;
    int listen_fd = -1;
    int wake[2] = {-1, -1};
    std::thread server;
    std::atomic<bool> unplugged{false};
    mutable std::mutex mutex;  // guards clients and every send on them
    std::vector<int> clients;

    void serve();
    void accept_client();
    bool handle_message(int fd, const wire::Message& message);
    void drop_client(int fd);
    void send(int fd, uint8_t type, const std::vector<uint8_t>& payload) {
        std::lock_guard lock(mutex);
        wire::send_message(fd, type, payload.data(), payload.size());
    }
};

std::unique_ptr<VirtualDevice> VirtualDevice::create(const VirtualDeviceConfig& config,
                                                     VirtualDeviceHandler& handler) {
    if (!wire::is_valid_name(config.name)) {
        set_last_error(error::kInvalidParameter);
        return nullptr;
    }
    std::string dir = virtual_registration_dir();
    if (!make_dirs(dir)) {
        set_last_error_from_errno(errno);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(config, handler);
    impl->socket_path = dir + "/" + config.name + ".sock";
    impl->registration_path = dir + "/" + config.name + ".hid";
    if (live_registration_exists(impl->registration_path)) {
        set_last_error(error::kAccessDenied);
        return nullptr;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (impl->socket_path.size() >= sizeof addr.sun_path) {
        set_last_error(error::kInvalidParameter);
        return nullptr;
    }
    std::memcpy(addr.sun_path, impl->socket_path.c_str(), impl->socket_path.size() + 1);
    ::unlink(impl->socket_path.c_str());
    impl->listen_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (impl->listen_fd < 0 ||
        ::bind(impl->listen_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(impl->listen_fd, 16) != 0 || ::pipe2(impl->wake, O_CLOEXEC) != 0) {
        set_last_error_from_errno(errno);
        std::unique_ptr<VirtualDevice> cleanup(new VirtualDevice(std::move(impl)));
        return nullptr;
    }
    if (!write_file_atomically(impl->registration_path,
                               wire::format_registration(config, ::getpid()))) {
        set_last_error_from_errno(errno);
        std::unique_ptr<VirtualDevice> cleanup(new VirtualDevice(std::move(impl)));
        return nullptr;
    }
    Impl* raw = impl.get();
    impl->server = std::thread([raw] { raw->serve(); });
    return std::unique_ptr<VirtualDevice>(new VirtualDevice(std::move(impl)));
}

VirtualDevice::VirtualDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

VirtualDevice::~VirtualDevice() {
    unplug();
}

void VirtualDevice::unplug() {
    Impl& d = *impl_;
    if (d.unplugged.exchange(true)) return;
    // Gone from the list first, then the connections drop.
    if (!d.registration_path.empty()) ::unlink(d.registration_path.c_str());
    if (!d.socket_path.empty() && d.listen_fd >= 0) ::unlink(d.socket_path.c_str());
    if (d.wake[1] >= 0) {
        char byte = 0;
        [[maybe_unused]] ssize_t n = ::write(d.wake[1], &byte, 1);
    }
    if (d.server.joinable()) d.server.join();
    std::lock_guard lock(d.mutex);
    for (int fd : d.clients) ::close(fd);
    d.clients.clear();
    for (int* fd : {&d.listen_fd, &d.wake[0], &d.wake[1]}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void VirtualDevice::send_input_report(const uint8_t* report, size_t length) {
    Impl& d = *impl_;
    std::lock_guard lock(d.mutex);
    for (int fd : d.clients) wire::send_message(fd, wire::kInputReport, report, length);
}

size_t VirtualDevice::open_handles() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->clients.size();
}

const std::string& VirtualDevice::socket_path() const {
    return impl_->socket_path;
}

std::string VirtualDevice::path() const {
    return std::string("vhid:") + impl_->socket_path;
}

void VirtualDevice::Impl::serve() {
    while (!unplugged.load()) {
        std::vector<pollfd> fds{{wake[0], POLLIN, 0}, {listen_fd, POLLIN, 0}};
        {
            std::lock_guard lock(mutex);
            for (int fd : clients) fds.push_back({fd, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[0].revents != 0) return;
        if (fds[1].revents & POLLIN) accept_client();
        for (size_t i = 2; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            wire::Message message;
            if (!wire::read_message(fds[i].fd, message) || !handle_message(fds[i].fd, message))
                drop_client(fds[i].fd);
        }
    }
}

void VirtualDevice::Impl::accept_client() {
    int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    std::lock_guard lock(mutex);
    auto hello = wire::encode_hello(config);
    if (!wire::send_message(fd, wire::kHello, hello.data(), hello.size())) {
        ::close(fd);
        return;
    }
    clients.push_back(fd);
}

bool VirtualDevice::Impl::handle_message(int fd, const wire::Message& message) {
    switch (message.type) {
        case wire::kOutputReport:
            handler.on_output_report(message.payload.data(), message.payload.size());
            return true;
        case wire::kSetFeature: {
            bool ok = handler.on_set_feature(message.payload.data(), message.payload.size());
            send(fd, wire::kSetFeatureAck, {static_cast<uint8_t>(ok ? 0 : 1)});
            return true;
        }
        case wire::kGetFeature: {
            if (message.payload.size() != 3) return false;
            size_t length = static_cast<size_t>(message.payload[1] | (message.payload[2] << 8));
            std::vector<uint8_t> report(std::max<size_t>(length, 1), 0);
            report[0] = message.payload[0];
            if (!handler.on_get_feature(report)) report.clear();
            send(fd, wire::kFeatureReport, report);
            return true;
        }
        default:
            return false;  // a client that speaks something else is dropped
    }
}

void VirtualDevice::Impl::drop_client(int fd) {
    std::lock_guard lock(mutex);
    clients.erase(std::remove(clients.begin(), clients.end(), fd), clients.end());
    ::close(fd);
}

}  // namespace platform::hid
