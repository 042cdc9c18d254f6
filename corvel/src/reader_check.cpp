// Finding a reader by its answer to the version command.
#include "corvel/corvel.h"
#include "module_state.h"

namespace {
constexpr char kVersionCommand[] = {0x0A, 0x56, 0x0D};  // LF, "V", CR
constexpr unsigned kVersionWriteTimeout = 120;
constexpr unsigned kVersionReadTimeout = 640;

// A port given already in the device namespace ("\\.\COM5") is taken as it
// stands.
std::string device_namespace(const std::string& port) {
    if (port.rfind("\\\\.\\", 0) == 0) return port;
    return "\\\\.\\" + port;
}
}  // namespace

int CCorvelApp::CheckVersion(bool& got_reply) {
    WriteCMD(1, kVersionCommand, sizeof kVersionCommand, kVersionWriteTimeout);
    std::string reply;
    got_reply = ReadCMD(1, reply, kVersionReadTimeout) == 1;
    return got_reply && reply.find('V') == 1 ? 1 : 0;
}

int CCorvelApp::COMPortAC() {
    return COMPortFind({});
}

int CCorvelApp::COMPortFind(const std::function<bool()>& accept) {
    CStringArray ports;
    corvel::detail::Candidates candidates;
    const unsigned n = corvel::detail::enumerate_ports(*this, 1, ports, &candidates);
    // The bridge ports, or every port when there is none. The index lists
    // keep 16 positions each; the search itself tries every candidate.
    const std::vector<int>& tried = n > 0 ? candidates.match : candidates.other;
    for (const int position : tried) {
        m_strCOM = ports[static_cast<size_t>(position)];
        if (!Open(device_namespace(m_strCOM))) continue;
        bool got_reply = false;
        if (CheckVersion(got_reply)) {
            if (!accept || accept()) return 1;
            Close();  // a reader, but not the one looked for
            continue;
        }
        Close();
        if (got_reply) return 0;  // something answered, but not a reader: stop here
    }
    return 0;
}

int CCorvelApp::COMPortMC(std::string strPort) {
    if (!Open(device_namespace(strPort))) return 0;
    bool got_reply = false;
    if (CheckVersion(got_reply)) return 1;
    Close();
    return 0;
}
