#include "decode_flag.h"

#include <CLI/CLI.hpp>

namespace tagwright::cli {

void add_decode_flag(CLI::App& sub, bool& decode, const char* help) {
    sub.add_flag("--decode", decode, help);
}

}  // namespace tagwright::cli
