// One tag in the simulated field: its four memory banks, passwords and lock
// state, with the access rules of the air interface.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

enum class Bank : uint8_t { Reserved = 0, Epc = 1, Tid = 2, User = 3 };

// Lock fields in the order of the lock command's mask and action bits.
enum class LockField : uint8_t { KillPassword = 0, AccessPassword = 1, Epc = 2, Tid = 3, User = 4 };

struct LockState {
    bool password_locked = false;  // needs the secured state (passwords: to read, too)
    bool permanent = false;        // the password_locked bit can no longer change
};

struct Tag {
    // Word 0-1 kill password, 2-3 access password | CRC, PC, EPC | TID | USER.
    std::array<std::vector<uint16_t>, 4> banks{std::vector<uint16_t>(4, 0), {}, {}, {}};
    std::array<LockState, 5> locks{};
    // A tag that fails every memory operation with this code ('0', 'B', 'F'...);
    // 0 for a healthy tag. Writes first store `error_after_words` words.
    char error_code = 0;
    uint32_t error_after_words = 0;
    // A faulty tag that answers every write as done but keeps its old data.
    bool keeps_old_data = false;
    bool killed = false;
    // Out of the field the tag keeps its memory, passwords and locks, but no
    // command reaches it until it is put back.
    bool in_field = true;

    // Whether commands reach the tag: in the field and not killed.
    bool present() const { return in_field && !killed; }

    std::vector<uint16_t>& bank(Bank b) { return banks[static_cast<size_t>(b)]; }
    const std::vector<uint16_t>& bank(Bank b) const { return banks[static_cast<size_t>(b)]; }
    LockState& lock(LockField f) { return locks[static_cast<size_t>(f)]; }
    const LockState& lock(LockField f) const { return locks[static_cast<size_t>(f)]; }

    uint32_t kill_password() const;
    uint32_t access_password() const;

    // PC word and EPC words as the tag backscatters them in an inventory.
    std::vector<uint16_t> pc_and_epc() const;
    // Sets the EPC (and a PC with the matching length) and the CRC.
    void set_epc(const std::vector<uint16_t>& epc);
    // Recomputes the stored CRC over PC and EPC, as a tag does on power-up.
    void refresh_crc();

    bool word_readable(Bank b, uint32_t address, bool secured) const;
    bool word_writable(Bank b, uint32_t address, bool secured) const;
};

LockField lock_field_of(Bank b, uint32_t address);
// CRC-16 of the air interface (polynomial 0x1021, preset 0xFFFF, inverted).
uint16_t crc16(const std::vector<uint16_t>& words);

}  // namespace sim
