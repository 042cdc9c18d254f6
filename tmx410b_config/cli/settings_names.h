// The reader's settings as name=value lines: what `settings` prints and
// what `set` takes back.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tmx/frame/config_block.h"

namespace tmx::cli {

// Every block the Setting and Read pages show.
struct AllSettings {
    UsbMode usb;
    ReadMode read;
    IdFormat id;
    int uart = 9;     // list index
    int wiegand = 0;  // list index
    DataShift shift;
    TagRead tag;
    TagRange range;
    int power = 20;  // list index
    int band = 4;    // list index
};

// Which blocks a change touches, so that `set` reads and writes only those.
enum class Block { Usb, Read, Id, Uart, Wiegand, DataShift, TagRead, TagRange, Power, Band };

struct Change {
    std::string name;
    std::string value;
    Block block;
};

// The names in print order.
const std::vector<std::string>& setting_names();

// "name=value" lines of every setting; "name=?" for those of an unread block.
std::vector<std::string> format_settings(const AllSettings& s,
                                         const std::vector<Block>& unread = {});

// Checks NAME=VALUE against the names and the value ranges; nothing and
// `error` set when it is refused.
std::optional<Change> parse_change(const std::string& text, std::string& error);
// Applies a checked change.
void apply_change(AllSettings& s, const Change& c);
// Two checked changes that give the same setting different values (one
// would be lost): the refusal naming both, else nothing.
std::optional<std::string> conflicting_changes(const std::vector<Change>& changes);
// The block as `set` names it when it tells what was written: "usb", "power".
const char* block_name(Block block);

// What a block is called in messages: "USB mode", "read card mode", ...
const char* block_title(Block block);
// The block a setting is in; nothing for an unknown name.
std::optional<Block> setting_block(const std::string& name);

}  // namespace tmx::cli
