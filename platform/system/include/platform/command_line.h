// The program's arguments as UTF-8. On POSIX they are what main got; on
// Windows they are taken from the UTF-16 command line, since main's own are
// in the ANSI code page, where names beyond it arrive as "?".
#pragma once

#include <string>
#include <vector>

namespace platform {

class Utf8Arguments {
  public:
    Utf8Arguments(int argc, char** argv);
    Utf8Arguments(const Utf8Arguments&) = delete;
    Utf8Arguments& operator=(const Utf8Arguments&) = delete;
    int argc() const { return static_cast<int>(pointers_.size()) - 1; }
    char** argv() { return pointers_.data(); }

  private:
    std::vector<std::string> args_;
    std::vector<char*> pointers_;  // into args_, then a null pointer
};

}  // namespace platform
