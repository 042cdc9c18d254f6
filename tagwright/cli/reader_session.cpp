#include "reader_session.h"

#include "exit_codes.h"
#include "tagwright/session/link_transfer.h"

namespace tagwright::cli {

ReaderSession::ReaderSession(const CliOptions& options, std::ostream& err)
    : options_(options), err_(err) {}

ReaderSession::~ReaderSession() {
    app_.Close();
    simulator_.stop();
}

int ReaderSession::start_simulator() {
    // The scenario was read and checked with the arguments.
    std::optional<std::string> scenario;
    if (!options_.scenario.empty()) scenario = options_.scenario_text;
    std::string error;
    if (!simulator_.start_with_text(scenario, error)) {
        err_ << error << "\n";
        return kExitNoReader;
    }
    return kExitSuccess;
}

int ReaderSession::connect() {
    if (options_.simulate) {
        if (int code = start_simulator(); code != kExitSuccess) return code;
    }
    // The utility turns the wait flag on before its search, so that replies
    // end at a pause of the line rather than at the first byte not yet there.
    m_bGetOverResultWait = 1;
    if (options_.port) {
        if (app_.COMPortMC(*options_.port) != 1) {
            err_ << "No reader answered on " << *options_.port << ".\n";
            return kExitNoReader;
        }
        port_ = *options_.port;
    } else {
        if (app_.COMPortAC() != 1) {
            err_ << "No reader found.\n";
            return kExitNoReader;
        }
        port_ = app_.GetCOM();
    }
    m_bConnectFlag = 1;  // as the utility does once it accepts the reader
    return kExitSuccess;
}

bool ReaderSession::reopen(const std::function<bool(const std::string& port)>& ours) {
    app_.Close();
    m_bGetOverResultWait = 1;
    bool found = false;
    if (options_.port) {
        found = app_.COMPortMC(*options_.port) == 1 && ours(*options_.port);
        if (!found) app_.Close();
    } else {
        found = app_.COMPortFind([&] { return ours(app_.GetCOM()); }) == 1;
    }
    if (!found) return false;
    port_ = options_.port ? *options_.port : app_.GetCOM();
    m_bConnectFlag = 1;
    return true;
}

int ReaderSession::discover(std::ostream& out) {
    if (options_.simulate) {
        if (int code = start_simulator(); code != kExitSuccess) return code;
    }
    m_bGetOverResultWait = 1;
    CStringArray ports;
    const unsigned matches = app_.GetSerialPort(1, ports);
    out << "Ports: " << ports.size() << ", of them on the reader's bridge: " << matches << "\n";
    for (unsigned i = 0; i < matches; ++i) {
        const unsigned position = app_.GetCOMIndex(i);
        if (position < ports.size()) out << "  " << ports[position] << "\n";
    }
    if (app_.COMPortAC() != 1) {
        err_ << "No reader found.\n";
        return kExitNoReader;
    }
    port_ = app_.GetCOM();
    out << "Reader found on " << port_ << "\n";
    return kExitSuccess;
}

void ReaderSession::log(const std::string& text) {
    if (!options_.log_file.empty()) log_writer_.write(text, options_.log_file);
}

ExchangeResult ReaderSession::transfer(const session::Exchange& exchange) {
    return session::link_transfer(app_, exchange);
}

}  // namespace tagwright::cli
