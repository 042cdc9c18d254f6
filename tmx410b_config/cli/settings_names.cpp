#include "settings_names.h"

#include <algorithm>
#include <functional>

#include "tmx/frame/number_field.h"
#include "tmx/frame/uhf_text.h"

namespace tmx::cli {

namespace {

enum class Kind { Flag, Number, List };

struct Field {
    const char* name;
    Block block;
    Kind kind;
    int low, high;                               // Number: range; List: unused
    const std::vector<std::string>* (*items)();  // List: the item texts
    std::function<int(const AllSettings&)> get;
    std::function<void(AllSettings&, int)> set;
};

const std::vector<std::string>* format_items() {
    return &id_format_names();
}
const std::vector<std::string>* uart_items() {
    return &uart_speed_names();
}
const std::vector<std::string>* wiegand_items() {
    // "26 bits" .. by their number alone
    static const std::vector<std::string> k = [] {
        std::vector<std::string> v;
        for (const auto& n : wiegand_names()) v.push_back(n.substr(0, n.find(' ')));
        return v;
    }();
    return &k;
}
const std::vector<std::string>* power_items() {
    return &power_names();
}
const std::vector<std::string>* bank_items() {
    static const std::vector<std::string> k{"epc", "tid", "user"};
    return &k;
}

#define FLAG(name, block, member)                                  \
    Field {                                                        \
        name, block, Kind::Flag, 0, 1, nullptr,                    \
            [](const AllSettings& s) { return s.member ? 1 : 0; }, \
            [](AllSettings& s, int v) { s.member = v != 0; }       \
    }
#define NUMBER(name, block, member, low, high)                                \
    Field {                                                                   \
        name, block, Kind::Number, low, high, nullptr,                        \
            [](const AllSettings& s) { return static_cast<int>(s.member); },  \
            [](AllSettings& s, int v) { s.member = static_cast<uint8_t>(v); } \
    }

const std::vector<Field>& fields() {
    static const std::vector<Field> k{
        FLAG("usb_keyboard_disable", Block::Usb, usb.usb_keypad),
        FLAG("hid_auto_send", Block::Usb, usb.usb_auto),
        FLAG("com_auto_send", Block::Usb, usb.com_auto),
        FLAG("add_enter", Block::Usb, usb.add_enter),
        NUMBER("key_delay", Block::Usb, usb.key_delay, 0, 255),
        FLAG("read_auto", Block::Read, read.read_auto),
        FLAG("same_card", Block::Read, read.same_card),
        FLAG("check_uid", Block::Read, read.check_uid),
        FLAG("beep", Block::Read, read.beep),
        FLAG("led", Block::Read, read.led),
        NUMBER("scan_time", Block::Read, read.scan_time, 0, 255),
        NUMBER("same_card_time", Block::Read, read.same_time, 0, 255),
        NUMBER("uid_bit_shift", Block::Id, id.bit_shift, 0, 16),
        NUMBER("uid_byte_shift", Block::Id, id.byte_shift, 0, 16),
        FLAG("uid_auto_read", Block::Id, id.auto_read),
        FLAG("msb_first", Block::Id, id.msb_first),
        FLAG("dec_reverse", Block::Id, id.dec_reverse),
        Field{"format", Block::Id, Kind::List, 0, 0, format_items,
              [](const AllSettings& s) { return s.id.format_index; },
              [](AllSettings& s, int v) { s.id.format_index = v; }},
        NUMBER("uid_byte_max", Block::Id, id.byte_max, 0, 16),
        Field{"uart_baud", Block::Uart, Kind::List, 0, 0, uart_items,
              [](const AllSettings& s) { return s.uart; },
              [](AllSettings& s, int v) { s.uart = v; }},
        Field{"wiegand", Block::Wiegand, Kind::List, 0, 0, wiegand_items,
              [](const AllSettings& s) { return s.wiegand; },
              [](AllSettings& s, int v) { s.wiegand = v; }},
        Field{"power", Block::Power, Kind::List, 0, 0, power_items,
              [](const AllSettings& s) { return s.power; },
              [](AllSettings& s, int v) { s.power = v; }},
        Field{"band", Block::Band, Kind::Number, 1, 5, nullptr,
              [](const AllSettings& s) { return s.band < 0 ? 0 : s.band + 1; },
              [](AllSettings& s, int v) { s.band = v - 1; }},
        NUMBER("data_bit_shift", Block::DataShift, shift.bit_shift, 0, 16),
        NUMBER("data_byte_shift", Block::DataShift, shift.byte_shift, 0, 16),
        FLAG("data_auto_read", Block::TagRead, tag.auto_read),
        FLAG("data_ascii", Block::TagRead, tag.ascii),
        NUMBER("data_byte_max", Block::TagRead, tag.byte_max, 0, 48),
        FLAG("data_msb_first", Block::TagRead, tag.msb_first),
        NUMBER("data_start", Block::TagRange, range.start, 0, 255),
        NUMBER("data_end", Block::TagRange, range.end, 0, 255),
        Field{"data_bank", Block::TagRange, Kind::List, 0, 0, bank_items,
              [](const AllSettings& s) { return static_cast<int>(s.range.bank) - 1; },
              [](AllSettings& s, int v) { s.range.bank = static_cast<uint8_t>(v + 1); }},
    };
    return k;
}
#undef FLAG
#undef NUMBER

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string item_list(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& i : items) out += (out.empty() ? "" : ", ") + i;
    return out;
}

const Field* find_field(const std::string& name) {
    for (const auto& f : fields())
        if (name == f.name) return &f;
    return nullptr;
}

// The value's number for a field, or -1.
int value_of(const Field& f, const std::string& value) {
    switch (f.kind) {
        case Kind::Flag: {
            const std::string l = lower(value);
            if (l == "1" || l == "on" || l == "yes" || l == "true") return 1;
            if (l == "0" || l == "off" || l == "no" || l == "false") return 0;
            return -1;
        }
        case Kind::Number: {
            // The same checked parser as every other typed number.
            const NumberResult n =
                parse_number(NumberField{f.name, f.low, f.high, {}, false}, value);
            return n.ok() ? static_cast<int>(*n.value) : -1;
        }
        case Kind::List: {
            const auto& items = *f.items();
            for (size_t i = 0; i < items.size(); ++i)
                if (lower(items[i]) == lower(value)) return static_cast<int>(i);
            return -1;
        }
    }
    return -1;
}

}  // namespace

const std::vector<std::string>& setting_names() {
    static const std::vector<std::string> k = [] {
        std::vector<std::string> v;
        for (const auto& f : fields()) v.push_back(f.name);
        return v;
    }();
    return k;
}

std::vector<std::string> format_settings(const AllSettings& s, const std::vector<Block>& unread) {
    std::vector<std::string> lines;
    for (const auto& f : fields()) {
        const int v = f.get(s);
        std::string text;
        if (std::find(unread.begin(), unread.end(), f.block) != unread.end()) {
            text = "?";
        } else if (f.kind == Kind::List) {
            const auto& items = *f.items();
            text = v >= 0 && v < static_cast<int>(items.size()) ? items[static_cast<size_t>(v)]
                                                                : std::string("?");
        } else {
            text = std::to_string(v);
        }
        lines.push_back(std::string(f.name) + "=" + text);
    }
    return lines;
}

std::optional<Change> parse_change(const std::string& text, std::string& error) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "'" + text + "' is not NAME=VALUE";
        return std::nullopt;
    }
    const std::string name = text.substr(0, eq), value = text.substr(eq + 1);
    const Field* f = find_field(name);
    if (!f) {
        error = "unknown setting '" + name + "' (see `settings` for the names)";
        return std::nullopt;
    }
    if (value_of(*f, value) < 0) {
        switch (f->kind) {
            case Kind::Flag:
                error = name + " takes 0 or 1";
                break;
            case Kind::Number:
                error = name + " takes a whole number from " + std::to_string(f->low) + " to " +
                        std::to_string(f->high);
                break;
            case Kind::List:
                error = name + " takes one of: " + item_list(*f->items());
                break;
        }
        return std::nullopt;
    }
    return Change{name, value, f->block};
}

void apply_change(AllSettings& s, const Change& c) {
    if (const Field* f = find_field(c.name)) f->set(s, value_of(*f, c.value));
}

std::optional<std::string> conflicting_changes(const std::vector<Change>& changes) {
    for (size_t i = 0; i < changes.size(); ++i) {
        for (size_t j = i + 1; j < changes.size(); ++j) {
            const Change &a = changes[i], &b = changes[j];
            if (a.name != b.name) continue;
            const Field* f = find_field(a.name);
            if (f && value_of(*f, a.value) != value_of(*f, b.value))
                return quoted_input(a.name + "=" + a.value) + " and " +
                       quoted_input(b.name + "=" + b.value) +
                       " set the same setting to different values; give it once";
        }
    }
    return std::nullopt;
}

namespace {

// Each block's short name (for lists of what was written) and its title
// (for sentences), in one row.
struct BlockWords {
    Block block;
    const char* name;
    const char* title;
};
constexpr BlockWords kBlockWords[] = {
    {Block::Usb, "usb", "USB mode"},
    {Block::Read, "read", "read card mode"},
    {Block::Id, "uid", "identifier format"},
    {Block::Uart, "uart", "UART speed"},
    {Block::Wiegand, "wiegand", "Wiegand type"},
    {Block::DataShift, "data_shift", "tag data shift"},
    {Block::TagRead, "data_read", "tag data read"},
    {Block::TagRange, "data_range", "tag data range"},
    {Block::Power, "power", "RF power"},
    {Block::Band, "band", "frequency band"},
};

const BlockWords* words_of(Block block) {
    for (const BlockWords& w : kBlockWords)
        if (w.block == block) return &w;
    return nullptr;
}

}  // namespace

const char* block_name(Block block) {
    const BlockWords* w = words_of(block);
    return w ? w->name : "?";
}

const char* block_title(Block block) {
    const BlockWords* w = words_of(block);
    return w ? w->title : "";
}

std::optional<Block> setting_block(const std::string& name) {
    if (const Field* f = find_field(name)) return f->block;
    return std::nullopt;
}

}  // namespace tmx::cli
