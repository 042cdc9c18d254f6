// The port list from the serial port map, with the bridge filter.
#include "corvel/corvel.h"
#include "module_state.h"
#include "platform/serial_port_map.h"

namespace {

// Device names carry an 8-character prefix ("\Device\") before the maker.
constexpr size_t kMakerPosition = 8;
constexpr const char* kBridgeMaker = "Prolific";
// Names and data travel in 256-byte buffers with their terminator.
constexpr size_t kValueBufferChars = 256;

bool passes_bridge_filter(const std::string& device_name) {
    return device_name.size() > kMakerPosition &&
           device_name.compare(kMakerPosition, std::char_traits<char>::length(kBridgeMaker),
                               kBridgeMaker) == 0;
}

}  // namespace

namespace corvel::detail {

unsigned enumerate_ports(CCorvelApp& app, int bFilter, CStringArray& ports,
                         Candidates* candidates) {
    ports.clear();
    ports.shrink_to_fit();
    if (candidates) *candidates = {};
    // Reading the map cannot fail as a whole; a missing source just lists nothing.
    std::vector<platform::serial::PortMapEntry> map = platform::serial::port_map();
    app.m_hRegKey = 1;
    app.m_nMatchCount = 0;
    app.m_nEnumIndex = 1;
    int other_count = 0;
    for (const auto& value : map) {
        if (value.device_name.size() >= kValueBufferChars ||
            value.port_name.size() >= kValueBufferChars)
            continue;  // would not fit the value buffers
        ports.push_back(value.port_name);
        const int position = app.m_nEnumIndex - 1;
        const bool match = bFilter == 0 || passes_bridge_filter(value.device_name);
        if (match) {
            if (app.m_nMatchCount < CCorvelApp::kIndexListSize)
                app.m_nMatchIndex[app.m_nMatchCount++] = position;
            if (candidates) candidates->match.push_back(position);
        } else {
            if (other_count < CCorvelApp::kIndexListSize)
                app.m_nOtherIndex[other_count++] = position;
            if (candidates) candidates->other.push_back(position);
        }
        ++app.m_nEnumIndex;
    }
    app.m_hRegKey = 0;
    return static_cast<unsigned>(app.m_nMatchCount);
}

}  // namespace corvel::detail

unsigned CCorvelApp::GetSerialPort(int bFilter, CStringArray& ports) {
    return corvel::detail::enumerate_ports(*this, bFilter, ports, nullptr);
}

unsigned CCorvelApp::GetCOMIndex(unsigned i) {
    if (i >= static_cast<unsigned>(kIndexListSize)) return 0xFFFFFFFFu;
    return static_cast<unsigned>(m_nMatchIndex[i]);
}
