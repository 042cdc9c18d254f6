// Several simulated readers in one tagwright-cli inventory run against each
// reader alone: the run's record rate must reach 0.9 times the sum of the
// single readers' rates, with every record of every reader there.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support.h"
#include "cli_commands.h"
#include "cli_options.h"
#include "platform/private_device_folders.h"
#include "sim/uhf_reader_sim.h"

namespace {

constexpr double kAllowed = 0.9;

struct Outcome {
    int code = -1;
    double ms = 0;
    std::map<std::string, size_t> records;  // per port
    size_t total = 0;
    std::string err;
};

// One inventory run in this process; the records counted by their port.
Outcome inventory(const std::vector<std::string>& ports, int repeat) {
    std::vector<std::string> args = {"tagwright-cli",        "inventory", "--repeat",
                                     std::to_string(repeat), "--format",  "csv"};
    for (const std::string& port : ports) {
        args.push_back("--port");
        args.push_back(port);
    }
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    Outcome o;
    auto parsed =
        tagwright::cli::parse_options(static_cast<int>(argv.size()), argv.data(), out, err);
    if (!parsed.options) {
        o.err = err.str();
        return o;
    }
    const double start = bench::now_ms();
    o.code = tagwright::cli::run_command(*parsed.options, out, err);
    o.ms = bench::now_ms() - start;
    o.err = err.str();
    std::istringstream lines(out.str());
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        // time,cycle,port,...
        const size_t a = line.find(',');
        const size_t b = line.find(',', a + 1);
        const size_t c = line.find(',', b + 1);
        if (c == std::string::npos) continue;
        ++o.records[line.substr(b + 1, c - b - 1)];
        ++o.total;
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const int readers = argc > 1 ? std::max(1, atoi(argv[1])) : 8;
    const int tags = argc > 2 ? std::max(1, atoi(argv[2])) : 100;
    const int repeat = argc > 3 ? std::max(1, atoi(argv[3])) : 3;
    platform::PrivateDeviceFolders folders("bench-readers");  // only our simulated readers

    std::vector<std::unique_ptr<sim::UhfReaderSim>> sims;
    std::vector<std::string> ports;
    for (int r = 0; r < readers; ++r) {
        std::string scenario;
        char line[64];
        for (int i = 0; i < tags; ++i) {
            std::snprintf(line, sizeof line, "tag epc=E200001722110066%04X%04X\n", r, i & 0xFFFF);
            scenario += line;
        }
        sim::UhfReaderSimOptions options;
        options.port_name = "COM" + std::to_string(40 + r);
        options.reader_id = "B" + std::to_string(r);
        options.scenario_text = scenario;
        options.reply_delay_ms = 0;
        sims.push_back(std::make_unique<sim::UhfReaderSim>(options));
        if (!bench::start_reader(*sims.back())) return 1;
        ports.push_back(options.port_name);
    }

    const size_t expected = static_cast<size_t>(tags) * static_cast<size_t>(repeat);
    double sum_rate = 0;
    for (const std::string& port : ports) {
        const Outcome one = inventory({port}, repeat);
        const double rate = one.total * 1e3 / one.ms;
        std::printf("%s alone: exit %d, %zu records in %.0f ms, %.0f records/s\n", port.c_str(),
                    one.code, one.total, one.ms, rate);
        if (one.code != 0 || one.total != expected) {
            std::printf("%d readers: FAILED, %s alone lost records (%zu of %zu): %s\n", readers,
                        port.c_str(), one.total, expected, one.err.c_str());
            return 1;
        }
        sum_rate += rate;
    }
    const Outcome all = inventory(ports, repeat);
    const double rate = all.total * 1e3 / all.ms;
    std::printf("%d readers at once: exit %d, %zu records in %.0f ms, %.0f records/s\n", readers,
                all.code, all.total, all.ms, rate);
    bool whole = all.code == 0 && all.total == expected * ports.size();
    for (const std::string& port : ports) {
        const size_t got = all.records.count(port) ? all.records.at(port) : 0;
        if (got != expected) {
            whole = false;
            std::printf("%s in the run: %zu of %zu records\n", port.c_str(), got, expected);
        }
    }
    const double ratio = rate / sum_rate;
    const bool ok = whole && ratio >= kAllowed;
    std::printf(
        "%d readers in one run: %s, %.0f records/s against %.0f for the readers alone "
        "(ratio %.3f, at least %.1f), %s\n",
        readers, ok ? "ok" : "FAILED", rate, sum_rate, ratio, kAllowed,
        whole ? "no record lost" : "records lost");
    if (!all.err.empty()) std::printf("%s", all.err.c_str());
    for (auto& s : sims) s->stop();
    return ok ? 0 : 1;
}
