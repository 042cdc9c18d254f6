#include "tmx_files/function_keys.h"

#include <array>

#include "tmx_files/text_numbers.h"

namespace tmx::files {

namespace {

constexpr std::array<std::string_view, kLastFunctionCode> kNames = {
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "Print Screen",
    "Scroll Lock",
    "Pause",
    "Insert",
    "Home",
    "Page Up",
    "Delete",
    "End",
    "Page Down",
    "Right Arrow",
    "Left Arrow",
    "Down Arrow",
    "Up Arrow",
    "Num Lock",
    "Keypad /",
    "Keypad *",
    "Keypad -",
    "Keypad +",
    "Keypad Enter",
    "Keypad 1 End",
    "Keypad 2 Down",
    "Keypad 3 PageDn",
    "Keypad 4 Left",
    "Keypad 5",
    "Keypad 6 Right",
    "Keypad 7 Home",
    "Keypad 8 Up",
    "Keypad 9 PageUp",
    "Keypad 0 Insert",
    "Keypad . Delete",
    "Europe 2",
    "App",
    "Keyboard Power",
    "Keypad =",
    "F13",
    "F14",
    "F15",
    "F16",
    "F17",
    "F18",
    "F19",
    "F20",
    "F21",
    "F22",
    "F23",
    "F24",
    "Keyboard Execute",
    "Keyboard Help",
    "Keyboard Menu",
    "Keyboard Select",
    "Keyboard Stop",
    "Keyboard Again",
    "Keyboard Undo",
    "Keyboard Cut",
    "Keyboard Copy",
    "Keyboard Paste",
    "Keyboard Find",
    "Keyboard Mute",
    "Keyboard Volume Up",
    "Keyboard Volume Dn",
};

// The help list's lines are 20 characters at most; the form's list has
// them cut there, and line 39 carries a stray character.
constexpr size_t kHelpLineWidth = 20;
constexpr int kOddHelpCode = 39;
constexpr std::string_view kOddHelpLine = "039 -> Keypad 8 Up5 ";

}  // namespace

std::string_view function_key_name(int code) {
    if (code < kFirstFunctionCode || code > kLastFunctionCode) return {};
    return kNames[static_cast<size_t>(code - kFirstFunctionCode)];
}

uint8_t function_key_usage(int code) {
    if (code < kFirstFunctionCode || code > kLastFunctionCode) return 0;
    return static_cast<uint8_t>(0x39 + code);
}

std::vector<std::string> function_help_lines() {
    std::vector<std::string> lines;
    for (int code = kFirstFunctionCode; code <= kLastFunctionCode; ++code) {
        if (code == kOddHelpCode) {
            lines.emplace_back(kOddHelpLine);
            continue;
        }
        std::string line = format_000(code) + " -> " + std::string(function_key_name(code)) + " ";
        if (line.size() > kHelpLineWidth) line.resize(kHelpLineWidth);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace tmx::files
