// Server side of virtual HID devices: listens on the registered socket and
// serves every connection on one thread.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/hid_virtual.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "virtual_protocol.h"

namespace platform::hid {

namespace {

bool live_registration_exists(const std::string& file) {
    const auto text = registry::read_entry(file);
    if (!text) return false;
    const auto reg = wire::parse_registration(*text);
    return reg && registry::process_alive(static_cast<uint64_t>(reg->pid));
}

// What the server keeps for one open handle.
struct Client {
    Client(int descriptor, pid_t owner) : fd(descriptor), pid(owner) {}
    const int fd;
    const pid_t pid;             // of the opener, from the socket's credentials
    std::vector<uint8_t> inbox;  // bytes of a message not yet whole; server thread only

    // Under the device mutex: messages the socket did not take yet, oldest
    // first; the front may be partly sent.
    struct Outgoing {
        std::vector<uint8_t> frame;
        bool input_report;  // may be dropped when the opener falls behind
    };
    std::deque<Outgoing> outbox;
    size_t front_sent = 0;
    size_t queued_input_reports = 0;
    bool broken = false;  // the socket failed; the server thread drops it
};

// Input reports kept per opener beyond what its socket holds. A full queue
// drops its oldest report, as the system's HID driver does for an opener
// that does not read; replies to feature requests are never dropped, but an
// opener that lets that many pile up is dropped itself.
constexpr size_t kMaxQueuedInputReports = 32;
constexpr size_t kMaxQueuedReplies = 64;

// How long the listener rests when a connection cannot be taken at all
// (no descriptor left even for the spare, or no memory).
constexpr int kAcceptBackoffMs = 100;

int open_spare_descriptor() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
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
    // Kept to take and drop a connection when the process is out of
    // descriptors; otherwise that connection keeps the listener readable
    // and the server thread spins. Server thread only.
    int spare_fd = -1;
    int64_t accept_resumes_at = 0;  // monotonic ms; the listener rests until then
    std::thread server;
    std::atomic<bool> unplugged{false};
    mutable std::mutex mutex;  // guards clients, their outboxes and the drop count
    std::vector<std::unique_ptr<Client>> clients;  // added and removed on the server thread
    uint64_t dropped_input_reports = 0;

    void serve();
    void accept_client();
    // False when the client is to be dropped.
    bool receive(Client& client);
    bool handle_message(Client& client, const wire::Message& message);
    void drop_client(Client* client);
    void wake_server() {
        char byte = 0;
        [[maybe_unused]] ssize_t n = ::write(wake[1], &byte, 1);
    }
    // Under mutex. Queues a message and sends what the socket takes without
    // waiting; true when the server thread must now watch the socket.
    bool queue(Client& client, std::vector<uint8_t> frame, bool input_report);
    void flush(Client& client);
    void reply(Client& client, uint8_t type, const std::vector<uint8_t>& payload) {
        std::lock_guard lock(mutex);
        queue(client, wire::encode_message(type, payload.data(), payload.size()), false);
    }
};

bool VirtualDevice::Impl::queue(Client& client, std::vector<uint8_t> frame, bool input_report) {
    if (client.broken) return false;
    bool was_idle = client.outbox.empty();
    if (input_report && client.queued_input_reports >= kMaxQueuedInputReports) {
        // The oldest report not yet begun on the socket goes.
        auto oldest = client.outbox.begin() + (client.front_sent > 0 ? 1 : 0);
        oldest = std::find_if(oldest, client.outbox.end(),
                              [](const Client::Outgoing& o) { return o.input_report; });
        if (oldest != client.outbox.end()) {
            client.outbox.erase(oldest);
            --client.queued_input_reports;
            ++dropped_input_reports;
        }
    }
    if (!input_report && client.outbox.size() - client.queued_input_reports >= kMaxQueuedReplies) {
        client.broken = true;
        return true;
    }
    client.outbox.push_back({std::move(frame), input_report});
    if (input_report) ++client.queued_input_reports;
    flush(client);
    return was_idle && (!client.outbox.empty() || client.broken);
}

void VirtualDevice::Impl::flush(Client& client) {
    while (!client.outbox.empty() && !client.broken) {
        Client::Outgoing& front = client.outbox.front();
        ssize_t n = ::send(client.fd, front.frame.data() + client.front_sent,
                           front.frame.size() - client.front_sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            client.broken = true;
            break;
        }
        client.front_sent += static_cast<size_t>(n);
        if (client.front_sent < front.frame.size()) return;
        if (front.input_report) --client.queued_input_reports;
        client.outbox.pop_front();
        client.front_sent = 0;
    }
    if (client.broken) {
        client.outbox.clear();
        client.queued_input_reports = 0;
        client.front_sent = 0;
    }
}

std::unique_ptr<VirtualDevice> VirtualDevice::create(const VirtualDeviceConfig& config,
                                                     VirtualDeviceHandler& handler) {
    if (!wire::is_valid_name(config.name) ||
        config.report_descriptor.size() > kMaxReportDescriptor) {
        set_last_error(error::kInvalidParameter);
        return nullptr;
    }
    const auto folder = registry::make_folder("hid");
    if (!folder) return nullptr;
    const std::string& dir = *folder;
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
        ::listen(impl->listen_fd, 16) != 0 || ::pipe2(impl->wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        set_last_error_from_errno(errno);
        std::unique_ptr<VirtualDevice> cleanup(new VirtualDevice(std::move(impl)));
        return nullptr;
    }
    if (!registry::write_entry(impl->registration_path,
                               wire::format_registration(config, ::getpid()))) {
        std::unique_ptr<VirtualDevice> cleanup(new VirtualDevice(std::move(impl)));
        return nullptr;
    }
    impl->spare_fd = open_spare_descriptor();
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
    // The server thread never waits on an opener, so this returns at once.
    if (d.wake[1] >= 0) d.wake_server();
    if (d.server.joinable()) d.server.join();
    std::lock_guard lock(d.mutex);
    for (auto& client : d.clients) ::close(client->fd);
    d.clients.clear();
    for (int* fd : {&d.listen_fd, &d.wake[0], &d.wake[1], &d.spare_fd}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

// Never waits on an opener: what its socket does not take is queued, and an
// opener that falls behind loses its oldest reports.
void VirtualDevice::send_input_report(const uint8_t* report, size_t length) {
    Impl& d = *impl_;
    std::vector<uint8_t> frame = wire::encode_message(wire::kInputReport, report, length);
    if (frame.empty()) return;
    bool wake = false;
    {
        std::lock_guard lock(d.mutex);
        for (auto& client : d.clients) wake |= d.queue(*client, frame, true);
    }
    if (wake) d.wake_server();
}

size_t VirtualDevice::open_handles() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->clients.size();
}

uint64_t VirtualDevice::dropped_input_reports() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->dropped_input_reports;
}

const std::string& VirtualDevice::socket_path() const {
    return impl_->socket_path;
}

std::string VirtualDevice::path() const {
    return std::string("vhid:") + impl_->socket_path;
}

void VirtualDevice::Impl::serve() {
    while (!unplugged.load()) {
        const int64_t now = monotonic_ms();
        const bool listening = now >= accept_resumes_at;
        // A negative descriptor is left out by poll.
        std::vector<pollfd> fds{{wake[0], POLLIN, 0}, {listening ? listen_fd : -1, POLLIN, 0}};
        std::vector<Client*> polled;
        std::vector<Client*> broken;
        {
            std::lock_guard lock(mutex);
            for (auto& client : clients) {
                if (client->broken) {
                    broken.push_back(client.get());
                    continue;
                }
                short events = POLLIN;
                if (!client->outbox.empty()) events |= POLLOUT;
                fds.push_back({client->fd, events, 0});
                polled.push_back(client.get());
            }
        }
        for (Client* client : broken) drop_client(client);
        const int wait_ms = listening ? -1 : static_cast<int>(accept_resumes_at - now);
        if (::poll(fds.data(), fds.size(), wait_ms) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[0].revents != 0) {
            char drain[64];
            while (::read(wake[0], drain, sizeof drain) > 0) {
            }
            if (unplugged.load()) return;
        }
        if (fds[1].revents & POLLIN) accept_client();
        for (size_t i = 0; i < polled.size(); ++i) {
            short revents = fds[i + 2].revents;
            Client* client = polled[i];
            if (revents & POLLOUT) {
                std::lock_guard lock(mutex);
                flush(*client);
            }
            if ((revents & (POLLIN | POLLHUP | POLLERR)) && !receive(*client)) drop_client(client);
        }
    }
}

void VirtualDevice::Impl::accept_client() {
    int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == EINTR || err == EAGAIN || err == EWOULDBLOCK || err == ECONNABORTED) return;
        if (err == EMFILE || err == ENFILE) {
            if (spare_fd < 0) spare_fd = open_spare_descriptor();
        }
        if ((err == EMFILE || err == ENFILE) && spare_fd >= 0) {
            // Out of descriptors: the spare makes room to take the connection
            // and close it, so its opener fails at once instead of waiting.
            ::close(spare_fd);
            int dropped = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (dropped >= 0) ::close(dropped);
            spare_fd = open_spare_descriptor();
            if (spare_fd >= 0) return;
        }
        accept_resumes_at = monotonic_ms() + kAcceptBackoffMs;
        return;
    }
    ucred peer{};
    socklen_t peer_size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peer_size) != 0) {
        ::close(fd);
        return;
    }
    auto client = std::make_unique<Client>(fd, peer.pid);
    std::lock_guard lock(mutex);
    // One program at a time, as an exclusive open of a real device: its own
    // further handles are welcome, another program is told and let go.
    // An opener that has just closed counts no more, though the server
    // thread has not dropped it yet.
    const bool held_by_other = std::any_of(clients.begin(), clients.end(), [&](const auto& c) {
        if (c->broken || c->pid == peer.pid) return false;
        pollfd p{c->fd, POLLRDHUP, 0};
        return ::poll(&p, 1, 0) == 0 || !(p.revents & (POLLRDHUP | POLLHUP | POLLERR));
    });
    if (held_by_other) {
        const auto busy = wire::encode_message(wire::kBusy, nullptr, 0);
        [[maybe_unused]] ssize_t n =
            ::send(fd, busy.data(), busy.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        ::close(fd);
        return;
    }
    auto hello = wire::encode_hello(config);
    queue(*client, wire::encode_message(wire::kHello, hello.data(), hello.size()), false);
    if (client->broken) {
        ::close(fd);
        return;
    }
    clients.push_back(std::move(client));
}

// Takes what the socket holds and handles every whole message in it. Bytes
// sent before the opener closed are handled before it is dropped.
bool VirtualDevice::Impl::receive(Client& client) {
    uint8_t buffer[4096];
    ssize_t n = ::recv(client.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0) return false;
    if (n < 0) return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK;
    client.inbox.insert(client.inbox.end(), buffer, buffer + n);
    wire::Message message;
    while (wire::take_message(client.inbox, message)) {
        if (!handle_message(client, message)) return false;
    }
    return true;
}

bool VirtualDevice::Impl::handle_message(Client& client, const wire::Message& message) {
    switch (message.type) {
        case wire::kOutputReport:
            handler.on_output_report(message.payload.data(), message.payload.size());
            return true;
        case wire::kSetFeature: {
            bool ok = handler.on_set_feature(message.payload.data(), message.payload.size());
            reply(client, wire::kSetFeatureAck, {static_cast<uint8_t>(ok ? 0 : 1)});
            return true;
        }
        case wire::kGetFeature: {
            if (message.payload.size() != 3) return false;
            size_t length = static_cast<size_t>(message.payload[1] | (message.payload[2] << 8));
            std::vector<uint8_t> report(std::max<size_t>(length, 1), 0);
            report[0] = message.payload[0];
            if (!handler.on_get_feature(report)) report.clear();
            reply(client, wire::kFeatureReport, report);
            return true;
        }
        default:
            return false;  // a client that speaks something else is dropped
    }
}

void VirtualDevice::Impl::drop_client(Client* client) {
    std::lock_guard lock(mutex);
    auto it =
        std::find_if(clients.begin(), clients.end(),
                     [client](const std::unique_ptr<Client>& c) { return c.get() == client; });
    if (it == clients.end()) return;
    ::close(client->fd);
    clients.erase(it);
}

}  // namespace platform::hid
