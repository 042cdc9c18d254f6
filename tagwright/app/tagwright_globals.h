// Names the whole window program shares.
#pragma once

#include <string>

// The connected port's name, set by the discovery dialog and shown by the
// main window on the reader page.
extern std::string g_strComPort;

namespace tagwright::app {

inline constexpr const char* kProgramName = "Tagwright";
inline constexpr const char* kCaption = "Tagwright V1.4.7.14";
inline constexpr const char* kExitQuestion = "Sure you want to exit the application?";
inline constexpr const char* kExitCaption = "Close Utility";

// Controls of the reader page that the main window fills at start-up.
inline constexpr int kIdPortText = 1011;
inline constexpr int kIdFirmware = 1078;
inline constexpr int kIdReaderId = 1079;

}  // namespace tagwright::app
