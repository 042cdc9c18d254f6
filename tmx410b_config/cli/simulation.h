// The reader of --simulate with a port map of its own, for this run only.
// The simulated reader runs on Linux only; elsewhere --simulate is refused.
#pragma once

#include <memory>
#include <optional>

#include "invocation.h"

namespace tmx::cli {

class Simulation {
  public:
    Simulation();
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // Starts the reader behind in.port (the bridge for "USB"). Nothing when
    // it runs; else the exit code, the reason already on standard error.
    std::optional<int> start(const Invocation& in);

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace tmx::cli
