// Checks of arguments that CLI11 leaves to us: each returns an error text for
// the user, empty when the argument is fine.
#pragma once

#include <string>

namespace tagwright::cli {

std::string bank_problem(const std::string& text);
std::string rmc_key_problem(const std::string& name);
// "power, ..., pair": the key names for --help and the error text.
std::string rmc_key_names();
// The bank list index of a bank name that passed bank_problem.
int bank_index(const std::string& text);

}  // namespace tagwright::cli
