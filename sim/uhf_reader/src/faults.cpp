#include <cstring>

#include "sim/uhf_reader_sim.h"

namespace sim {

namespace {
struct FaultName {
    UhfReaderFault fault;
    const char* name;
};
constexpr FaultName kFaultNames[] = {
    {UhfReaderFault::None, "none"},
    {UhfReaderFault::Silence, "silence"},
    {UhfReaderFault::Noise, "noise"},
    {UhfReaderFault::SplitShort, "split-short"},
    {UhfReaderFault::SplitLong, "split-long"},
    {UhfReaderFault::SlowLine, "slow"},
    {UhfReaderFault::VersionWithoutV, "no-v"},
    {UhfReaderFault::Vanish, "vanish"},
    {UhfReaderFault::Flood, "flood"},
};
}  // namespace

bool parse_fault_name(const std::string& name, UhfReaderFault& out) {
    for (const auto& f : kFaultNames) {
        if (name == f.name) {
            out = f.fault;
            return true;
        }
    }
    return false;
}

const char* fault_name(UhfReaderFault fault) {
    for (const auto& f : kFaultNames) {
        if (f.fault == fault) return f.name;
    }
    return "?";
}

}  // namespace sim
