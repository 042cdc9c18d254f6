// Tag memory banks and the field defaults the reader page gives each bank.
#pragma once

#include <optional>
#include <string_view>

namespace tagwright::protocol {

// The bank digit on the wire is the enumerator's value.
enum class Bank : int { Reserved = 0, Epc = 1, Tid = 2, User = 3 };

// "reserved", "epc", "tid", "user" (any case) or a single digit 0 to 3.
std::optional<Bank> parse_bank(std::string_view text);

// "Reserved", "EPC", "TID", "USER": the texts of the bank lists.
std::string_view bank_name(Bank bank);

// Address and length the reader page puts in its fields when a bank is chosen.
struct BankDefaults {
    std::string_view address;
    std::string_view length;
};
BankDefaults bank_defaults(Bank bank);

}  // namespace tagwright::protocol
