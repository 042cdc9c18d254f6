// A --decode flag, as tid and inventory take it.
#pragma once

namespace CLI {
class App;
}

namespace tagwright::cli {

void add_decode_flag(CLI::App& sub, bool& decode, const char* help);

}  // namespace tagwright::cli
