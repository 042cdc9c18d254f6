#include "command_table.h"

#include "cli_options.h"
#include "commission_options.h"
#include "decode_flag.h"
#include "inventory_options.h"
#include "pre_process_options.h"
#include "record_options.h"
#include "runners.h"

namespace tagwright::cli {

namespace s = tagwright::session;

namespace {

using F = s::ReaderFields;
using Check = ArgumentCheck;

constexpr ArgumentSpec kSelectArgs[] = {
    {"BANK", "memory bank", Check::Bank, &F::select_bank},
    {"ADDR", "bit address", Check::Text, &F::bit_address},
    {"LEN", "bit length", Check::Text, &F::bit_length},
    {"DATA", "bit data", Check::Text, &F::bit_data},
};
constexpr ArgumentSpec kPasswordArgs[] = {
    {"PWD", "access password", Check::Text, &F::access_password},
};
constexpr ArgumentSpec kReadArgs[] = {
    {"BANK", "memory bank", Check::Bank, &F::bank},
    {"ADDR", "word address", Check::Text, &F::address},
    {"LEN", "word count", Check::Text, &F::length},
};
constexpr ArgumentSpec kWriteArgs[] = {
    {"BANK", "memory bank", Check::Bank, &F::bank},
    {"ADDR", "word address", Check::Text, &F::address},
    {"LEN", "word count", Check::Text, &F::length},
    {"DATA", "4 hex digits per word; shorter data is padded", Check::Text, &F::write_data},
};
constexpr ArgumentSpec kLockArgs[] = {
    {"MASK", "lock mask, 3 hex digits", Check::Text, &F::lock_mask},
    {"ACTION", "lock action, 3 hex digits", Check::Text, &F::lock_action},
};
constexpr ArgumentSpec kKillArgs[] = {
    {"PASSWORD", "kill password, 8 hex digits", Check::Text, &F::kill_password},
    {"BITS", "recommissioning bits, 0-7", Check::Text, &F::recommission_bits},
};
constexpr ArgumentSpec kRmcArgs[] = {
    {"KEY", "the key", Check::RmcKey, &CliOptions::rmc_key},
};

constexpr ArgumentSpec kEpcDecodeArgs[] = {
    {"HEX", "the EPC, 24 hex digits", Check::Text, &CliOptions::epc_hex},
};

constexpr ArgumentSpec kEpcEncodeArgs[] = {
    {"URI", "urn:epc:id:SCHEME:... or urn:epc:tag:SCHEME-96:FILTER....", Check::Text,
     &CliOptions::epc_uri},
};

constexpr ArgumentSpec kCommissionArgs[] = {
    {"TEMPLATE", "pure-identity URI with {serial} for its serial", Check::Text,
     &CliOptions::commission_template},
};

constexpr const char* kPreProcessSynopsis = "[--password PWD | --select BANK ADDR LEN DATA]";

void inventory_options(CLI::App& sub, CliOptions& o) {
    add_inventory_options(sub, o.inventory);
    add_record_options(sub, o.inventory.records);
}

std::string check_inventory_options(CliOptions& o, const CLI::App& sub) {
    if (o.inventory.all_readers && !o.ports.empty())
        return "--all-readers runs every reader of the port map; --port does not apply.";
    if ((o.inventory.all_readers || o.ports.size() > 1) && o.simulate)
        return "--simulate starts one reader; several --port and --all-readers do not apply.";
    for (std::size_t i = 0; i < o.ports.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (o.ports[i] == o.ports[j]) return "--port " + o.ports[i] + " is named twice.";
        }
    }
    return record_options_problem(o.inventory.records, sub);
}

void tid_options(CLI::App& sub, CliOptions& o) {
    add_decode_flag(sub, o.tid_decode, "decode the TID: chip maker, model and indicators");
}

void write_options(CLI::App& sub, CliOptions& o) {
    add_pre_process_options(sub, o);
    add_verify_flag(sub, o.verify);
}

const CommandSpec kCommands[] = {
    {.name = "discover",
     .help = "search the ports and name the reader's port",
     .run = run_discover,
     .link = Link::SearchOnly},
    {.name = "info", .help = "port, firmware version and reader identifier", .run = run_info},
    {.name = "epc",
     .help = "EPC of the tag in the field",
     .plan = [](const F&) { return s::plan_epc(); }},
    {.name = "tid",
     .help = "TID of the tag in the field; --decode names its chip",
     .options_synopsis = "[--decode]",
     .add_options = tid_options,
     .plan = [](const F&) { return s::plan_tid(); },
     .run = run_tid},
    {.name = "inventory",
     .help = "multi-tag inventory: the counted tag table, or records to print, append and publish",
     .options_synopsis =
         "[--repeat N] [--interval MS] [--watch] [--reconnect] [--decode]\n"
         "            [--port NAME --port NAME ... | --all-readers]\n"
         "            [--format table|csv|jsonl] [--output FILE]\n"
         "            [--publish mqtt[s]://[USER@]HOST[:PORT]/PREFIX [--mqtt-password-file FILE]\n"
         "             [--mqtt-cafile FILE] [--mqtt-queue N]]",
     .add_options = inventory_options,
     .check_options = check_inventory_options,
     .run = run_inventory},
    {.name = "select",
     .help = "select tags by a bit pattern",
     .arguments = kSelectArgs,
     .plan = s::plan_select},
    {.name = "password",
     .help = "send the access password",
     .arguments = kPasswordArgs,
     .plan = s::plan_access_password},
    {.name = "read",
     .help = "read LEN words at word ADDR of BANK",
     .arguments = kReadArgs,
     .options_synopsis = kPreProcessSynopsis,
     .add_options = add_pre_process_options,
     .plan = s::plan_read},
    {.name = "write",
     .help = "write LEN words of DATA at word ADDR of BANK",
     .arguments = kWriteArgs,
     .options_synopsis = "[--password PWD | --select BANK ADDR LEN DATA] [--verify]",
     .add_options = write_options,
     .plan = s::plan_write,
     .run = run_write},
    {.name = "lock",
     .help = "lock or unlock tag memory",
     .arguments = kLockArgs,
     .plan = s::plan_lock},
    {.name = "kill", .help = "kill the tag", .arguments = kKillArgs, .plan = s::plan_kill},
    {.name = "rmc", .help = "remote-control key", .arguments = kRmcArgs, .run = run_rmc},
    {.name = "epc-decode",
     .help = "the pure-identity URI of an EPC (SGTIN-96, SSCC-96, SGLN-96, GRAI-96, GIAI-96, "
             "GID-96); no reader needed",
     .arguments = kEpcDecodeArgs,
     .run = run_epc_decode,
     .link = Link::None},
    {.name = "epc-encode",
     .help = "the 24 hex digits of an EPC URI (the inverse of epc-decode); a value outside the "
             "scheme is refused naming the field; no reader needed",
     .arguments = kEpcEncodeArgs,
     .options_synopsis = "[--filter F]",
     .add_options = add_epc_filter_option,
     .run = run_epc_encode,
     .link = Link::None},
    {.name = "commission",
     .help = "write numbered EPCs into new tags one at a time (each verified, logged by its "
             "TID); 0 once K tags are done",
     .arguments = kCommissionArgs,
     .options_synopsis = "--count K [--start S] [--log FILE]\n"
                         "            [--access-password-file F [--lock [--permanent]]]",
     .add_options = add_commission_options,
     .check_options = check_commission_options,
     .check_fields = check_commission_fields,
     .run = run_commission},
};

}  // namespace

std::span<const CommandSpec> command_table() {
    return kCommands;
}

const CommandSpec* find_command(std::string_view name) {
    for (const CommandSpec& c : kCommands) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

}  // namespace tagwright::cli
