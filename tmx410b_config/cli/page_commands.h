// The Card, Test and Firmware pages from the command line: cards, test,
// action and firmware, with the texts the form shows.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "tmx/frame/link.h"

namespace tmx::cli {

struct PageCommands {
    CLI::App* cards = nullptr;
    CLI::App* cards_read = nullptr;
    CLI::App* cards_write = nullptr;
    CLI::App* cards_clear = nullptr;
    CLI::App* cards_save = nullptr;
    CLI::App* cards_load = nullptr;
    CLI::App* test = nullptr;
    CLI::App* action = nullptr;
    CLI::App* firmware = nullptr;
    std::string file;
    std::string start = "1", end = "10";
    std::optional<int> cycles;
    std::string flags, time;
    std::string key;
};

void add_page_commands(CLI::App& app, PageCommands& p);

// Commands that need no reader (cards load) and input checks made before
// anything is sent; an exit code when the run ends here.
std::optional<int> run_before_connect(PageCommands& p);

// The commands that talk to the reader; empty when none of them was given.
std::optional<int> run_page_commands(PageCommands& p, TmxLink& link);

}  // namespace tmx::cli
