// The benchmarks' clock and their simulated reader: started, and found by
// Corvel as the utility finds it.
#pragma once

#include <time.h>

#include <cstdio>
#include <string>

#include "corvel/corvel.h"
#include "sim/uhf_reader_sim.h"

namespace bench {

inline double now_ms(clockid_t clock = CLOCK_MONOTONIC) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// False after saying why the simulated reader did not start.
inline bool start_reader(sim::UhfReaderSim& reader) {
    std::string error;
    if (reader.start(&error)) return true;
    std::fprintf(stderr, "simulated reader did not start: %s\n", error.c_str());
    return false;
}

// Corvel's search for the reader, waiting for whole replies as the utility
// does; false after saying that none was found.
inline bool find_reader(CCorvelApp& app) {
    m_bGetOverResultWait = 1;
    if (app.COMPortAC() == 1) return true;
    std::fprintf(stderr, "the simulated reader was not found\n");
    return false;
}

}  // namespace bench
