#include "tagwright/protocol/bank.h"

#include <array>
#include <cctype>

namespace tagwright::protocol {

namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

constexpr std::array<std::string_view, 4> kNames = {"Reserved", "EPC", "TID", "USER"};

}  // namespace

std::optional<Bank> parse_bank(std::string_view text) {
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '3') return Bank(text[0] - '0');
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (equal_ignoring_case(text, kNames[i])) return Bank(static_cast<int>(i));
    }
    return std::nullopt;
}

std::string_view bank_name(Bank bank) {
    return kNames.at(static_cast<std::size_t>(bank));
}

BankDefaults bank_defaults(Bank bank) {
    switch (bank) {
        case Bank::Reserved:
        case Bank::Tid:
            return {"0", "4"};
        case Bank::Epc:
            return {"2", "6"};
        case Bank::User:
            return {"0", "1"};
    }
    return {"2", "6"};
}

}  // namespace tagwright::protocol
