#include "platform/command_line.h"

namespace platform {

Utf8Arguments::Utf8Arguments(int argc, char** argv) : args_(argv, argv + argc) {
    for (std::string& a : args_) pointers_.push_back(a.data());
    pointers_.push_back(nullptr);
}

}  // namespace platform
