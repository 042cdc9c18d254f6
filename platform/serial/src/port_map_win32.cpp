// The serial port map on Windows: the system's own map, the values of
// HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM (value name: the device
// name, "\Device\ProlificSerial0"; data: the port name, "COM5"), in the
// order the registry gives them.
#include <windows.h>

#include <cctype>

#include "platform/serial_port.h"
#include "platform/serial_port_map.h"
#include "platform/win32_text.h"
#include "port_map_internal.h"

namespace platform::serial {

namespace {

constexpr const wchar_t* kSerialCommKey = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";

std::string device_namespace_path(const std::string& port_name) {
    return "\\\\.\\" + port_name;
}

// "COM<n>" with n from 1 to 256.
bool is_com_name(const std::string& name) {
    if (name.size() < 4 || name.size() > 6) return false;
    if (std::toupper(static_cast<unsigned char>(name[0])) != 'C' ||
        std::toupper(static_cast<unsigned char>(name[1])) != 'O' ||
        std::toupper(static_cast<unsigned char>(name[2])) != 'M')
        return false;
    int n = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
        n = n * 10 + (name[i] - '0');
    }
    return n >= 1 && n <= 256;
}

}  // namespace

std::vector<PortMapEntry> port_map() {
    std::vector<PortMapEntry> out;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSerialCommKey, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return out;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD name_size = 256;
        wchar_t data[256];
        DWORD data_size = sizeof data - sizeof data[0];
        DWORD type = 0;
        const LONG rc = RegEnumValueW(key, index, name, &name_size, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data), &data_size);
        // A value too long for the buffers is skipped; any other error ends
        // the list, which the next index would only meet again.
        if (rc == ERROR_MORE_DATA) continue;
        if (rc != ERROR_SUCCESS) break;
        if (type != REG_SZ) continue;
        data[data_size / sizeof data[0]] = 0;
        PortMapEntry entry;
        entry.device_name = to_utf8(std::wstring_view(name, name_size));
        entry.port_name = to_utf8(data);
        if (entry.port_name.empty()) continue;
        entry.path = device_namespace_path(entry.port_name);
        const bool taken = [&] {
            for (const PortMapEntry& e : out)
                if (detail::same_port_name(e.port_name, entry.port_name)) return true;
            return false;
        }();
        if (!taken) out.push_back(std::move(entry));
    }
    RegCloseKey(key);
    return out;
}

std::string resolve_port_name(const std::string& given) {
    std::string name = given;
    if (name.rfind("\\\\.\\", 0) == 0) name.erase(0, 4);
    if (!name.empty() && name.back() == ':') name.pop_back();
    if (name.empty() || name.find_first_of("\\/") != std::string::npos) return {};
    for (const PortMapEntry& e : port_map()) {
        if (detail::same_port_name(e.port_name, name)) return e.path;
    }
    // A COM port the map does not list (its driver did not register it) may
    // still be there: opening it tells, with kFileNotFound when it is not.
    if (is_com_name(name)) return device_namespace_path(name);
    return {};
}

}  // namespace platform::serial
