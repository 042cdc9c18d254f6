#include "argument_checks.h"

#include "tagwright/protocol/bank.h"
#include "tagwright/protocol/rmc.h"

namespace tagwright::cli {

namespace p = tagwright::protocol;

std::string bank_problem(const std::string& text) {
    if (p::parse_bank(text)) return {};
    return "Unknown memory bank \"" + text + "\": use reserved, epc, tid, user or 0-3.";
}

std::string rmc_key_names() {
    std::string names;
    for (const auto& k : p::rmc_keys()) {
        if (!names.empty()) names += ", ";
        names += k.name;
    }
    return names;
}

std::string rmc_key_problem(const std::string& name) {
    if (p::find_rmc_key(name)) return {};
    return "Unknown key \"" + name + "\": use " + rmc_key_names() + ".";
}

int bank_index(const std::string& text) {
    return static_cast<int>(p::parse_bank(text).value_or(p::Bank::Epc));
}

}  // namespace tagwright::cli
