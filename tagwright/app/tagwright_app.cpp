#include "tagwright_app.h"

#include <cstdio>
#include <cstring>

#include "gui/services.h"
#include "tagwright_dlg.h"
#include "tagwright_globals.h"

namespace {

constexpr const char* kUsage =
    "Usage: tagwright [--simulate [--scenario FILE]]\n"
    "  --simulate        start the built-in simulated reader and use it\n"
    "  --scenario FILE   tags of the simulated reader (with --simulate)\n"
    "  --help            show this text\n";

}  // namespace

const char* tagwright_usage() {
    return kUsage;
}

TagwrightOptions parse_tagwright_options(int argc, char** argv) {
    TagwrightOptions o;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--simulate") == 0) {
            o.simulate = true;
        } else if (std::strcmp(a, "--scenario") == 0) {
            if (i + 1 >= argc) {
                o.error = "--scenario needs a file name";
                return o;
            }
            o.scenario = argv[++i];
        } else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            o.help = true;
        } else {
            o.error = std::string("unknown option ") + a;
            return o;
        }
    }
    if (!o.scenario.empty() && !o.simulate) o.error = "--scenario needs --simulate";
    return o;
}

CTagwrightApp::CTagwrightApp(int& argc, char** argv)
    : QApplication(argc, argv), argc_(argc), argv_(argv) {}

CTagwrightApp::~CTagwrightApp() = default;

int CTagwrightApp::run() {
    return InitInstance();
}

int CTagwrightApp::InitInstance() {
    const TagwrightOptions options = parse_tagwright_options(argc_, argv_);
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "tagwright: %s\n%s", options.error.c_str(), kUsage);
        return 2;
    }
    if (options.simulate) {
        std::string error;
        if (!simulator_.start(options.scenario, error)) {
            gui::services().message_box(nullptr, QString::fromUtf8(tagwright::app::kProgramName),
                                        QString::fromStdString(error), gui::MessageIcon::Error,
                                        gui::MessageButtons::Ok);
            return 1;
        }
    }
    {
        CTagwrightDlg dialog;
        if (dialog.OnInitDialog()) dialog.exec();
    }
    simulator_.stop();
    return 0;
}
