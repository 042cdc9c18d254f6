// A simulated reader on a pty, registered in a private port map and opened
// through the link library, for the page tests. Construct the page under
// test first: creating a link object resets the library's flags.
#pragma once

#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corvel/corvel.h"
#include "platform/private_device_folders.h"
#include "sim/uhf_reader_sim.h"

namespace page_test {

class ReaderOnPty {
  public:
    explicit ReaderOnPty(const std::string& scenario = {});
    ~ReaderOnPty();
    ReaderOnPty(const ReaderOnPty&) = delete;
    ReaderOnPty& operator=(const ReaderOnPty&) = delete;

    // Opens the simulator's port and marks the reader connected.
    bool connect();
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    sim::UhfReaderSim& reader() { return *reader_; }
    // Lines the reader got, without LF and CR.
    QStringList received() const;
    // Texts the link library showed in its message boxes.
    const std::vector<std::string>& link_messages() const { return messages_; }

  private:
    std::optional<platform::PrivateDeviceFolders> folders_;
    std::unique_ptr<sim::UhfReaderSim> reader_;
    std::vector<std::string> messages_;
    std::string error_;
};

}  // namespace page_test
