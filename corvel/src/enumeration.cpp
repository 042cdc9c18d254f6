// The port list from the serial port map, with the bridge filter.
#include "corvel/corvel.h"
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

unsigned CCorvelApp::GetSerialPort(int bFilter, CStringArray& ports) {
    ports.clear();
    ports.shrink_to_fit();
    // Reading the map cannot fail as a whole; a missing source just lists nothing.
    std::vector<platform::serial::PortMapEntry> map = platform::serial::port_map();
    m_hRegKey = 1;
    m_nMatchCount = 0;
    m_nEnumIndex = 1;
    int other_count = 0;
    for (const auto& value : map) {
        if (value.device_name.size() >= kValueBufferChars ||
            value.port_name.size() >= kValueBufferChars)
            continue;  // would not fit the value buffers
        ports.push_back(value.port_name);
        const int position = m_nEnumIndex - 1;
        const bool match = bFilter == 0 || passes_bridge_filter(value.device_name);
        if (match) {
            if (m_nMatchCount < kIndexListSize) m_nMatchIndex[m_nMatchCount++] = position;
        } else if (other_count < kIndexListSize) {
            m_nOtherIndex[other_count++] = position;
        }
        ++m_nEnumIndex;
    }
    m_hRegKey = 0;
    return static_cast<unsigned>(m_nMatchCount);
}

unsigned CCorvelApp::GetCOMIndex(unsigned i) {
    if (i >= static_cast<unsigned>(kIndexListSize)) return 0xFFFFFFFFu;
    return static_cast<unsigned>(m_nMatchIndex[i]);
}
