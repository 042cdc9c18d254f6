// A link to one reader on a port of its own.
#include "corvel/corvel_port.h"

#include "module_state.h"

using namespace corvel::detail;

namespace {
constexpr char kVersionCommand[] = {0x0A, 0x56, 0x0D};  // LF, "V", CR
constexpr unsigned kVersionWriteTimeout = 120;
constexpr unsigned kVersionReadTimeout = 640;
}  // namespace

struct CorvelPort::State {
    PortHandle handle;
    LinkState link;
    std::string error;
};

CorvelPort::CorvelPort() : state_(std::make_unique<State>()) {}

CorvelPort::~CorvelPort() {
    Close();
}

bool CorvelPort::Open(const std::string& port) {
    state_->error.clear();
    const bool opened = open_on(state_->handle, state_->link, port,
                                [this](const std::string& text) { state_->error = text; }) != 0;
    if (opened) return true;
    if (state_->error.empty()) state_->error = "Failed to set the queue sizes of " + port;
    return false;
}

void CorvelPort::Close() {
    if (state_->handle.state == PortHandle::State::Port && state_->handle.port)
        state_->handle.port->close();
}

bool CorvelPort::IsOpen() const {
    return state_->handle.usable();
}

const std::string& CorvelPort::Error() const {
    return state_->error;
}

int CorvelPort::WriteCMD(const char* pData, int nLen, unsigned nTimeout) {
    return write_on(state_->handle, state_->link, pData, nLen, nTimeout);
}

int CorvelPort::ReadCMD(std::string& strData, unsigned nTimeout) {
    uint32_t arm_error = 0;
    const int got = read_on(state_->handle, state_->link, true, strData, nTimeout, arm_error);
    if (got < 0) {
        state_->link.reply_state = kCorvelReplyLost;
        return 0;
    }
    return got;
}

int CorvelPort::ReplyState() const {
    return state_->link.reply_state;
}

bool CorvelPort::CheckVersion() {
    WriteCMD(kVersionCommand, sizeof kVersionCommand, kVersionWriteTimeout);
    std::string reply;
    return ReadCMD(reply, kVersionReadTimeout) == 1 && reply.find('V') == 1;
}
