// The reader's command lines with the link parameters each one is sent with.
//
// A frame is a line feed, one command letter, comma-separated arguments and a
// carriage return. The builders here format the fields exactly as given; use
// the checks of field_check.h to validate and form operator input first.
#pragma once

#include <string>
#include <string_view>

#include "tagwright/protocol/bank.h"

namespace tagwright::protocol {

enum class CommandKind {
    Version,
    ReaderId,
    Epc,
    Tid,
    Multi,
    AccessPassword,
    Read,
    Write,
    Select,
    Lock,
    Kill,
    Rmc,
};

// Everything one exchange needs: write `frame` with `write_reply_type` and
// `write_timeout_ms`, then read under `read_reply_type` for up to
// `read_timeout_ms`; interpret the reply with interpret(kind, reply).
struct Command {
    CommandKind kind;
    std::string frame;
    int write_reply_type;
    int read_reply_type;
    unsigned write_timeout_ms;
    unsigned read_timeout_ms;
};

// Version query with the ordinary time-outs (120, 160 ms).
Command version_command();
// Version query of the reader check (the link's search of the ports): 640 ms
// to answer. The discovery dialog's port probe uses version_command().
Command reader_check_command();
Command reader_id_command();
Command epc_command();
Command tid_command();
Command multi_command();
Command access_password_command(std::string_view password);
Command read_command(Bank bank, std::string_view address, std::string_view length);
Command write_command(Bank bank, std::string_view address, std::string_view length,
                      std::string_view data);
Command select_command(Bank bank, std::string_view bit_address, std::string_view bit_length,
                       std::string_view bit_data);
Command lock_command(std::string_view mask, std::string_view action);
Command kill_command(std::string_view password, std::string_view recommission_bits);
// A remote-control line such as "M0,54,0,2", framed.
Command rmc_command(std::string_view line);

// Short name of a command kind ("version", "epc", "read", ...), for messages.
std::string_view command_name(CommandKind kind);

}  // namespace tagwright::protocol
