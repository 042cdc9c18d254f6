// The application: reads the command line, starts the simulated reader when
// asked, and runs the main window modally.
#pragma once

#include <QApplication>
#include <memory>
#include <string>

#include "tagwright/session/simulated_reader.h"

struct TagwrightOptions {
    bool simulate = false;  // --simulate: an in-process simulated reader
    std::string scenario;   // --scenario FILE: its tags
    bool help = false;
    std::string error;  // a bad command line: why
};

// Qt's own options are taken out of argv first.
TagwrightOptions parse_tagwright_options(int argc, char** argv);
const char* tagwright_usage();

class CTagwrightApp : public QApplication {
  public:
    CTagwrightApp(int& argc, char** argv);
    ~CTagwrightApp() override;

    // The program's exit code.
    int run();

  private:
    int InitInstance();

    int& argc_;
    char** argv_;
    tagwright::session::SimulatedReader simulator_;
};
