#include "tag.h"

#include <algorithm>

namespace sim {

uint32_t Tag::kill_password() const {
    const auto& r = bank(Bank::Reserved);
    return r.size() >= 2 ? (uint32_t{r[0]} << 16) | r[1] : 0;
}

uint32_t Tag::access_password() const {
    const auto& r = bank(Bank::Reserved);
    return r.size() >= 4 ? (uint32_t{r[2]} << 16) | r[3] : 0;
}

std::vector<uint16_t> Tag::pc_and_epc() const {
    const auto& e = bank(Bank::Epc);
    if (e.size() < 2) return {};
    const size_t epc_words = std::min<size_t>(e[1] >> 11, e.size() - 2);
    return std::vector<uint16_t>(e.begin() + 1, e.begin() + 2 + static_cast<long>(epc_words));
}

void Tag::set_epc(const std::vector<uint16_t>& epc) {
    auto& e = bank(Bank::Epc);
    e.assign(2, 0);
    e.insert(e.end(), epc.begin(), epc.end());
    e[1] = static_cast<uint16_t>((std::min<size_t>(epc.size(), 31) << 11));
    refresh_crc();
}

void Tag::refresh_crc() {
    auto& e = bank(Bank::Epc);
    if (e.size() < 2) return;
    e[0] = crc16(pc_and_epc());
}

LockField lock_field_of(Bank b, uint32_t address) {
    switch (b) {
        case Bank::Reserved:
            return address < 2 ? LockField::KillPassword : LockField::AccessPassword;
        case Bank::Epc:
            return LockField::Epc;
        case Bank::Tid:
            return LockField::Tid;
        case Bank::User:
            break;
    }
    return LockField::User;
}

bool Tag::word_readable(Bank b, uint32_t address, bool secured) const {
    if (b != Bank::Reserved) return true;  // EPC, TID and USER are always readable
    const LockState& l = lock(lock_field_of(b, address));
    if (l.password_locked && l.permanent) return false;
    return !l.password_locked || secured;
}

bool Tag::word_writable(Bank b, uint32_t address, bool secured) const {
    const LockState& l = lock(lock_field_of(b, address));
    if (!l.password_locked) return true;
    return !l.permanent && secured;
}

uint16_t crc16(const std::vector<uint16_t>& words) {
    uint16_t crc = 0xFFFF;
    for (uint16_t w : words) {
        for (int byte = 1; byte >= 0; --byte) {
            crc ^= static_cast<uint16_t>(((w >> (8 * byte)) & 0xFF) << 8);
            for (int bit = 0; bit < 8; ++bit)
                crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return static_cast<uint16_t>(~crc);
}

}  // namespace sim
