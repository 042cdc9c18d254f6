#include "scenario.h"

#include <sstream>

#include "hex.h"

namespace sim {

namespace {

bool parse_password(const std::string& value, std::vector<uint16_t>& reserved, size_t first_word) {
    uint32_t pw = 0;
    if (!hex::parse_number(value, pw, 8)) return false;
    reserved[first_word] = static_cast<uint16_t>(pw >> 16);
    reserved[first_word + 1] = static_cast<uint16_t>(pw & 0xFFFF);
    return true;
}

bool parse_lock_field(const std::string& name, LockField& out) {
    static const std::pair<const char*, LockField> kFields[] = {
        {"kill", LockField::KillPassword}, {"access", LockField::AccessPassword},
        {"epc", LockField::Epc},           {"tid", LockField::Tid},
        {"user", LockField::User},
    };
    for (const auto& [n, f] : kFields) {
        if (name == n) {
            out = f;
            return true;
        }
    }
    return false;
}

bool parse_lock_state(const std::string& name, LockState& out) {
    if (name == "unlocked")
        out = {false, false};
    else if (name == "locked")
        out = {true, false};
    else if (name == "permaunlocked")
        out = {false, true};
    else if (name == "permalocked")
        out = {true, true};
    else
        return false;
    return true;
}

bool parse_locks(const std::string& value, Tag& tag, std::string& why) {
    std::istringstream items(value);
    std::string item;
    while (std::getline(items, item, ',')) {
        const auto colon = item.find(':');
        LockField field{};
        LockState state{};
        if (colon == std::string::npos || !parse_lock_field(item.substr(0, colon), field) ||
            !parse_lock_state(item.substr(colon + 1), state)) {
            why = "bad lock entry '" + item + "'";
            return false;
        }
        tag.lock(field) = state;
    }
    return true;
}

bool apply_key(const std::string& key, const std::string& value, Tag& tag, bool& has_pc,
               uint16_t& pc, std::string& why) {
    std::vector<uint16_t> words;
    if (key == "epc" || key == "tid" || key == "user") {
        if (!hex::parse_words(value, words)) {
            why = key + " needs 4 hex digits per word";
            return false;
        }
        if (key == "epc") {
            if (words.size() > 31) {
                why = "epc longer than 31 words";
                return false;
            }
            tag.set_epc(words);
        } else {
            tag.bank(key == "tid" ? Bank::Tid : Bank::User) = words;
        }
    } else if (key == "pc") {
        uint32_t v = 0;
        if (value.size() != 4 || !hex::parse_number(value, v, 4)) {
            why = "pc needs 4 hex digits";
            return false;
        }
        has_pc = true;
        pc = static_cast<uint16_t>(v);
    } else if (key == "access" || key == "kill") {
        if (!parse_password(value, tag.bank(Bank::Reserved), key == "kill" ? 0 : 2)) {
            why = key + " needs 1 to 8 hex digits";
            return false;
        }
    } else if (key == "lock") {
        return parse_locks(value, tag, why);
    } else if (key == "error") {
        static const std::string kCodes = "034BF";
        if (value.size() != 1 || kCodes.find(value[0]) == std::string::npos) {
            why = "error must be one of 0 3 4 B F";
            return false;
        }
        tag.error_code = value[0];
    } else if (key == "error_after") {
        if (value.empty() || value.size() > 5 ||
            value.find_first_not_of("0123456789") != std::string::npos) {
            why = "error_after needs a decimal word count";
            return false;
        }
        tag.error_after_words = static_cast<uint32_t>(std::stoul(value));
    } else if (key == "field") {
        if (value != "in" && value != "out") {
            why = "field must be in or out";
            return false;
        }
        tag.in_field = value == "in";
    } else if (key == "keeps_old") {
        if (value != "yes" && value != "no") {
            why = "keeps_old must be yes or no";
            return false;
        }
        tag.keeps_old_data = value == "yes";
    } else {
        why = "unknown key '" + key + "'";
        return false;
    }
    return true;
}

bool parse_tag_line(const std::string& line, Tag& tag, std::string& why) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word != "tag") {
        why = "expected 'tag'";
        return false;
    }
    bool has_epc = false, has_pc = false;
    uint16_t pc = 0;
    while (words >> word) {
        const auto eq = word.find('=');
        if (eq == std::string::npos) {
            why = "expected key=value, got '" + word + "'";
            return false;
        }
        const std::string key = word.substr(0, eq);
        has_epc = has_epc || key == "epc";
        if (!apply_key(key, word.substr(eq + 1), tag, has_pc, pc, why)) return false;
    }
    if (!has_epc) {
        why = "a tag needs an epc";
        return false;
    }
    if (has_pc) {
        tag.bank(Bank::Epc)[1] = pc;
        tag.refresh_crc();
    }
    return true;
}

}  // namespace

bool parse_scenario(const std::string& text, std::vector<Tag>& tags, std::string& error) {
    std::vector<Tag> result;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        Tag tag;
        std::string why;
        if (!parse_tag_line(line, tag, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        result.push_back(std::move(tag));
    }
    tags = std::move(result);
    return true;
}

const std::string& default_scenario_text() {
    static const std::string kText =
        "# 1: a plain tag with an open user bank\n"
        "tag epc=E20000172211006612345601 tid=E2003412A0010000000B0001 "
        "user=1111222233334444 lock=tid:permalocked\n"
        "# 2: user bank locked for good\n"
        "tag epc=E20000172211006612345602 tid=E2003412A0010000000B0002 "
        "user=CAFE000000000000 lock=user:permalocked,tid:permalocked\n"
        "# 3: guarded by access password 12345678\n"
        "tag epc=E20000172211006612345603 tid=E2003412A0010000000B0003 "
        "user=0000000000000000 access=12345678 "
        "lock=kill:locked,access:locked,epc:locked,user:locked,tid:permalocked\n"
        "# 4: no user bank, kill password 87654321\n"
        "tag epc=3005FB63AC1F3841EC880467 tid=E2003412A0010000000B0004 kill=87654321 "
        "lock=tid:permalocked\n";
    return kText;
}

}  // namespace sim
