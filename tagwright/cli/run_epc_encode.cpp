// epc-encode: an EPC URI into the 24 hex digits a tag holds.
#include "cli_options.h"
#include "exit_codes.h"
#include "runners.h"
#include "tagwright/protocol/epc_encode.h"

namespace tagwright::cli {

int run_epc_encode(CommandContext& c) {
    std::optional<int> filter;
    if (const auto& f = c.options.epc_filter) {
        if (f->size() != 1 || (*f)[0] < '0' || (*f)[0] > '7') {
            c.err << "filter: \"" << *f << "\" is not 0 to 7\n";
            return kExitRefused;
        }
        filter = (*f)[0] - '0';
    }
    const protocol::EpcEncoding e = protocol::uri_to_epc(c.options.epc_uri, filter);
    if (e.hex.empty()) {
        c.err << e.refusal << "\n";
        return kExitRefused;
    }
    c.out << e.hex << "\n";
    return kExitSuccess;
}

}  // namespace tagwright::cli
