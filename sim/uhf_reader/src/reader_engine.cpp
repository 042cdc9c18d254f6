#include "reader_engine.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "hex.h"

namespace sim {

namespace {

const std::string kOutOfSpec = "\nX\r\n";
const std::string kDone = "\nOK\r\n";

std::string reply(const std::string& body) {
    return "\n" + body + "\r\n";
}

std::vector<std::string> split_args(const std::string& text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) out.push_back(item);
    if (text.back() == ',') out.emplace_back();
    return out;
}

bool parse_bank(const std::string& text, Bank& out) {
    if (text.size() != 1 || text[0] < '0' || text[0] > '3') return false;
    out = static_cast<Bank>(text[0] - '0');
    return true;
}

}  // namespace

ReaderEngine::ReaderEngine(std::string version, std::string reader_id)
    : version_(std::move(version)), reader_id_(std::move(reader_id)) {}

void ReaderEngine::set_tags(std::vector<Tag> tags) {
    tags_ = std::move(tags);
}

bool ReaderEngine::set_in_field(size_t index, bool in_field) {
    if (index >= tags_.size()) return false;
    tags_[index].in_field = in_field;
    return true;
}

std::string ReaderEngine::handle(const std::string& line) {
    if (line.empty()) return {};
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    const std::vector<std::string> args = split_args(line.substr(1));
    switch (letter) {
        case 'V':
            return version(args);
        case 'S':
            return reader_id(args);
        case 'Q':
            return epc(args);
        case 'U':
            return inventory(args);
        case 'P':
            return password(args);
        case 'R':
            return read(args);
        case 'W':
            return write(args);
        case 'T':
            return select(args);
        case 'L':
            return lock(args);
        case 'K':
            return kill(args);
        case 'M':
            return remote(line, args);
        default:
            return kOutOfSpec;
    }
}

std::string ReaderEngine::version(const std::vector<std::string>& args) const {
    return args.empty() ? reply(version_) : kOutOfSpec;
}

std::string ReaderEngine::reader_id(const std::vector<std::string>& args) const {
    return args.empty() ? reply("S" + reader_id_) : kOutOfSpec;
}

std::string ReaderEngine::epc(const std::vector<std::string>& args) {
    if (!args.empty()) return kOutOfSpec;
    Tag* tag = addressed_tag();
    return reply("Q" + (tag ? hex::words(tag->pc_and_epc()) : std::string()));
}

std::string ReaderEngine::inventory(const std::vector<std::string>& args) const {
    if (!args.empty()) return kOutOfSpec;
    std::string out = "\n";
    for (const Tag& tag : tags_) {
        if (tag.present()) out += "U" + hex::words(tag.pc_and_epc()) + "\r\n";
    }
    return out + "U\r\n";
}

std::string ReaderEngine::password(const std::vector<std::string>& args) {
    uint32_t pw = 0;
    if (args.size() != 1 || !hex::parse_number(args[0], pw, 8)) return kOutOfSpec;
    access_password_ = pw;
    return reply("P");
}

bool ReaderEngine::secured(const Tag& tag) const {
    return tag.access_password() == 0 || tag.access_password() == access_password_;
}

bool ReaderEngine::access_fails(const Tag& tag) const {
    return access_password_ != 0 && tag.access_password() != 0 &&
           tag.access_password() != access_password_;
}

std::string ReaderEngine::read(const std::vector<std::string>& args) {
    Bank bank{};
    uint32_t address = 0, count = 0;
    if (args.size() != 3 || !parse_bank(args[0], bank) || !hex::parse_number(args[1], address, 4) ||
        !hex::parse_number(args[2], count, 2))
        return kOutOfSpec;
    Tag* tag = addressed_tag();
    if (!tag) return reply("R");
    if (tag->error_code) return reply(std::string(1, tag->error_code));
    if (access_fails(*tag)) return reply("4");
    const auto& memory = tag->bank(bank);
    if (count == 0 && address < memory.size())  // 0 words: to the end of the bank
        count = static_cast<uint32_t>(memory.size() - address);
    if (count == 0 || address + count > memory.size()) return reply("3");
    const bool sec = secured(*tag);
    for (uint32_t a = address; a < address + count; ++a) {
        if (!tag->word_readable(bank, a, sec)) return reply("4");
    }
    return reply("R" + hex::words(std::vector<uint16_t>(memory.begin() + address,
                                                        memory.begin() + address + count)));
}

std::string ReaderEngine::write(const std::vector<std::string>& args) {
    Bank bank{};
    uint32_t address = 0, count = 0;
    std::vector<uint16_t> data;
    if (args.size() != 4 || !parse_bank(args[0], bank) || !hex::parse_number(args[1], address, 4) ||
        !hex::parse_number(args[2], count, 2) || count == 0 || !hex::parse_words(args[3], data) ||
        data.size() != count)
        return kOutOfSpec;
    Tag* tag = addressed_tag();
    if (!tag) return reply("W");
    if (access_fails(*tag)) return reply("4");
    if (address >= tag->bank(bank).size()) return reply("3");
    const bool sec = secured(*tag);
    uint32_t written = 0;
    char failure = 0;
    for (; written < count; ++written) {
        const uint32_t a = address + written;
        if (tag->error_code && written >= tag->error_after_words)
            failure = tag->error_code;
        else if (a >= tag->bank(bank).size())
            failure = '3';
        else if (!tag->word_writable(bank, a, sec))
            failure = '4';
        if (failure) break;
        if (!tag->keeps_old_data) tag->bank(bank)[a] = data[written];
    }
    if (bank == Bank::Epc && written > 0 && address + written > 1) tag->refresh_crc();
    const std::string count_text = "Z" + hex::number(written);
    if (!failure) return reply(count_text);
    return reply(std::string(1, failure) + (written > 0 ? count_text : std::string()));
}

std::string ReaderEngine::select(const std::vector<std::string>& args) {
    if (args.empty()) {  // "T" alone: every tag is addressed again
        select_.reset();
        return reply("T" +
                     hex::number(static_cast<uint32_t>(std::count_if(
                         tags_.begin(), tags_.end(), [](const Tag& t) { return t.present(); }))));
    }
    Select s;
    uint32_t digits_needed = 0;
    std::vector<uint16_t> unused;
    if (args.size() != 4 || !parse_bank(args[0], s.bank) || s.bank == Bank::Reserved ||
        !hex::parse_number(args[1], s.bit_address, 4) || s.bit_address > 0x3FFF ||
        !hex::parse_number(args[2], s.bit_length, 2) || s.bit_length == 0)
        return kOutOfSpec;
    digits_needed = (s.bit_length + 3) / 4;
    const std::string& data = args[3];
    uint32_t probe = 0;
    if (data.size() < digits_needed || !std::all_of(data.begin(), data.end(), [&](char c) {
            return hex::parse_number(std::string(1, c), probe, 1);
        }))
        return kOutOfSpec;
    for (uint32_t i = 0; i < s.bit_length; ++i) {
        uint32_t nibble = 0;
        hex::parse_number(std::string(1, data[i / 4]), nibble, 1);
        s.bits.push_back(((nibble >> (3 - i % 4)) & 1) != 0);
    }
    select_ = std::move(s);
    const auto n = std::count_if(tags_.begin(), tags_.end(),
                                 [&](const Tag& t) { return t.present() && matches(t); });
    return reply("T" + hex::number(static_cast<uint32_t>(n)));
}

bool ReaderEngine::matches(const Tag& tag) const {
    if (!select_) return true;
    const auto& memory = tag.bank(select_->bank);
    if (select_->bit_address + select_->bit_length > memory.size() * 16) return false;
    for (uint32_t i = 0; i < select_->bit_length; ++i) {
        const uint32_t bit = select_->bit_address + i;
        const bool value = ((memory[bit / 16] >> (15 - bit % 16)) & 1) != 0;
        if (value != select_->bits[i]) return false;
    }
    return true;
}

Tag* ReaderEngine::addressed_tag() {
    for (Tag& tag : tags_) {
        if (tag.present() && matches(tag)) return &tag;
    }
    return nullptr;
}

std::string ReaderEngine::lock(const std::vector<std::string>& args) {
    uint32_t mask = 0, action = 0;
    if (args.size() != 2 || !hex::parse_number(args[0], mask, 3) ||
        !hex::parse_number(args[1], action, 3))
        return kOutOfSpec;
    Tag* tag = addressed_tag();
    if (!tag) return reply("L");
    if (tag->error_code) return reply(std::string(1, tag->error_code));
    // Locking needs the secured state: without the right password it fails.
    if (access_fails(*tag) || !secured(*tag)) return reply("4");
    auto locks = tag->locks;
    auto bit = [](uint32_t v, unsigned n) { return ((v >> n) & 1) != 0; };
    for (size_t field = 0; field < locks.size(); ++field) {
        // Two bits per field from the top: password lock, then permanent lock.
        const unsigned perma_bit = 8 - 2 * static_cast<unsigned>(field), lock_bit = perma_bit + 1;
        const bool change_lock = bit(mask, lock_bit), change_perma = bit(mask, perma_bit);
        const bool want_lock = bit(action, lock_bit), want_perma = bit(action, perma_bit);
        LockState& state = locks[field];
        // A permanent field keeps its lock, and its permanence, for good.
        if (state.permanent &&
            ((change_lock && want_lock != state.password_locked) || (change_perma && !want_perma)))
            return reply("4");
        if (change_lock) state.password_locked = want_lock;
        if (change_perma) state.permanent = want_perma;
    }
    tag->locks = locks;
    return kDone;
}

std::string ReaderEngine::kill(const std::vector<std::string>& args) {
    uint32_t pw = 0, recommission = 0;
    if (args.size() != 2 || !hex::parse_number(args[0], pw, 8) ||
        !hex::parse_number(args[1], recommission, 1) || recommission > 7)
        return kOutOfSpec;
    Tag* tag = addressed_tag();
    if (!tag) return reply("K");
    if (tag->error_code) return reply(std::string(1, tag->error_code));
    // A tag whose kill password is zero cannot be killed.
    if (tag->kill_password() == 0) return reply("0");
    if (tag->kill_password() != pw) return reply("4");
    tag->killed = true;
    return kDone;
}

std::string ReaderEngine::remote(const std::string& line,
                                 const std::vector<std::string>& args) const {
    // M0,<key>,<flag>,<times> or M1,<key>,<flag>,<serial number>,<times>.
    uint32_t v = 0;
    const bool m0 = args.size() == 4 && args[0] == "0";
    const bool m1 = args.size() == 5 && args[0] == "1";
    if (!m0 && !m1) return kOutOfSpec;
    if (!hex::parse_number(args[1], v, 2) || !hex::parse_number(args[2], v, 1) || v > 6)
        return kOutOfSpec;
    if (m1 && !hex::parse_number(args[3], v, 8)) return kOutOfSpec;
    if (!hex::parse_number(args.back(), v, 2)) return kOutOfSpec;
    return reply(line);  // the key code went out: the reader echoes the line
}

}  // namespace sim
