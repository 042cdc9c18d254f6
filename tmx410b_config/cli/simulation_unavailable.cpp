// No simulated reader on this system: --simulate is a usage error.
#include <iostream>

#include "exit_codes.h"
#include "simulation.h"

namespace tmx::cli {

struct Simulation::Parts {};

Simulation::Simulation() = default;
Simulation::~Simulation() = default;

std::optional<int> Simulation::start(const Invocation&) {
    std::cerr << "tmx410b-cli: --simulate is not available on Windows: the simulated reader "
                 "runs on Linux only.\n";
    return kExitUsage;
}

}  // namespace tmx::cli
