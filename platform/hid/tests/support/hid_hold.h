// Another program that holds a HID device, or the lock of a device node,
// until it is stopped: what one-program-at-a-time is tested against. (A
// forked child would do, but starting threads after a fork is not
// supported under ThreadSanitizer.)
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "uhf_test/programs.h"

namespace hid_test {

class OtherProgram {
  public:
    // hid_hold PATH (opens the device) or hid_hold --node FILE.
    explicit OtherProgram(std::vector<std::string> args)
        : run_(UHF_HID_HOLD_PROGRAM, std::move(args)), line_(run_.next_line()) {}
    bool holds() const { return line_ == "held\n"; }
    // The error its open failed with; 0 when it holds.
    uint32_t refusal() const {
        if (line_.rfind("refused ", 0) != 0) return 0;
        return static_cast<uint32_t>(std::strtoul(line_.c_str() + 8, nullptr, 10));
    }
    // Ends it, as a kill would: the system drops what it held.
    void end() { run_.stop(); }

  private:
    uhf_test::RunningProgram run_;
    std::string line_;
};

}  // namespace hid_test
