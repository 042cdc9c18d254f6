// Checks of the reader page's tag memory fields. Each check validates the
// operator's texts, forms them in place (upper-case hex digits, padding) and
// returns either the command to send or the refusal to show, so that the page
// and the command line refuse with the same words and focus the same field.
//
// Order of the checks per command, as the page runs them:
// - Read:  pre-process (check_access_password or check_select) first, then
//          check_read.
// - Write: check_write first (its refusals come before the pre-process), then
//          the pre-process, then send. check_write pads the data in its copy of
//          the fields; the page shows the padded data only once the
//          pre-process has not refused.
// - Lock and Kill: the first field is padded even when the second is refused,
//          so the caller's fields show what the page would show.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "tagwright/protocol/bank.h"
#include "tagwright/protocol/command.h"

namespace tagwright::protocol {

enum class Field {
    MemBank,           // 1021, the bank list of Read and Write
    Address,           // 1022
    Length,            // 1023
    AccessPassword,    // 1042
    WriteData,         // 1028
    SelectMemBank,     // 1065, the bank list of Select
    BitAddress,        // 1066
    BitLength,         // 1067
    BitData,           // 1068
    LockMask,          // 1047
    LockAction,        // 1049
    KillPassword,      // 1041
    RecommissionBits,  // 1044
};

// Control number of the field on the reader page.
int control_id(Field field);
// Label of the field ("Address", "Bit Length", ...), for command-line messages.
std::string_view field_label(Field field);
// Most characters the field's control accepts; 0 when it sets no limit.
std::size_t field_limit(Field field);

struct Refusal {
    std::string text;
    Field field;             // the field that gets the focus
    bool plain_box = false;  // plain message box with OK instead of the error icon
};

using Checked = std::variant<Command, Refusal>;

struct ReadFields {
    Bank bank = Bank::Epc;
    std::string address = "2";
    std::string length = "6";
};

struct WriteFields {
    Bank bank = Bank::Epc;
    std::string address = "2";
    std::string length = "6";
    std::string data;
};

struct SelectFields {
    Bank bank = Bank::Epc;
    std::string bit_address = "0";
    std::string bit_length = "1";
    std::string bit_data;
};

struct LockFields {
    std::string mask = "000";
    std::string action = "000";
};

struct KillFields {
    std::string password = "00000000";
    std::string recommission_bits = "0";
};

Checked check_access_password(std::string& password);
Checked check_read(ReadFields& fields);
Checked check_write(WriteFields& fields);
Checked check_select(SelectFields& fields);
Checked check_lock(LockFields& fields);
Checked check_kill(KillFields& fields);

// Tool tip of the write data field: how many digits the length still asks for,
// "Need to enter the %d text." or "More than %d text.".
std::string write_length_hint(std::string_view length, std::string_view data);

}  // namespace tagwright::protocol
