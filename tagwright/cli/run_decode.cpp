// tid --decode and epc-decode: tag identifiers as the GS1 EPC Tag Data
// Standard lays them out.
#include <cstdio>

#include "cli_host.h"
#include "cli_options.h"
#include "exit_codes.h"
#include "runners.h"
#include "tagwright/protocol/epc_decode.h"
#include "tagwright/protocol/tid_decode.h"
#include "text_output.h"

namespace tagwright::cli {

namespace p = tagwright::protocol;
namespace s = tagwright::session;

namespace {

const char* yes_no(bool b) {
    return b ? "yes" : "no";
}

void print_tid(const p::TidInfo& t, std::ostream& out) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%03Xh", t.mask_designer);
    out << "Chip maker: " << p::tid_maker_text(t);
    if (!t.maker.empty()) out << " (mask designer " << numbers << ")";
    std::snprintf(numbers, sizeof numbers, "%03Xh", t.model_number);
    out << "\nChip model: " << p::tid_model_text(t);
    if (!t.model.empty()) out << " (model number " << numbers << ")";
    out << "\nExtended TID: " << yes_no(t.extended) << "\nSecurity: " << yes_no(t.security)
        << "\nFile: " << yes_no(t.file) << "\n";
}

}  // namespace

int run_tid(CommandContext& c) {
    if (!c.options.tid_decode) return exit_code(s::run_plan(*c.plan, c.host), c.err);
    c.host.set_quiet(true);
    const s::PlanResult r = s::run_plan(*c.plan, c.host);
    if (!r.shown) return no_reply(r.last, c.err);
    const std::string tid = terminal_text(r.shown->interpretation.text);
    if (r.shown->outcome != s::Outcome::Success || tid.empty()) {
        c.err << (tid.empty() ? std::string("No tag answered.") : tid) << "\n";
        return kExitReaderError;
    }
    c.out << "TID: " << tid << "\n";
    const auto decoded = p::decode_tid(tid);
    if (!decoded) {
        c.err << (tid.size() < 8 ? "the TID is too short to decode (32 bits at least)\n"
                                 : "not a TID of class E2\n");
        return kExitRefused;
    }
    print_tid(*decoded, c.out);
    return kExitSuccess;
}

int run_epc_decode(CommandContext& c) {
    const auto uri = p::epc_to_uri(c.options.epc_hex);
    if (!uri) {
        c.err << "not a known EPC encoding\n";
        return kExitRefused;
    }
    c.out << *uri << "\n";
    return kExitSuccess;
}

}  // namespace tagwright::cli
