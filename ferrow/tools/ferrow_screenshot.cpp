// Renders the terminal's dialog offscreen to a PNG for the README:
// ferrow_screenshot <out.png>. The caption bar is drawn above the grab.
#include <QApplication>
#include <cstdio>
#include <string>

#include "dialog_display.h"
#include "ferrow_dlg.h"
#include "recording_services.h"
#include "terminal.h"
#include "window_shot.h"

int main(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: ferrow_screenshot OUT.png\n"
        "Draws the terminal's dialog offscreen into OUT.png, under a caption bar.\n";
    const std::string arg = argc == 2 ? argv[1] : "";
    if (arg == "--help" || arg == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2 || arg.empty() || arg[0] == '-') {
        std::fputs(kUsage, stderr);
        return 2;
    }
    QApplication app(argc, argv);
    gui::testing::InstalledRecordingServices silent;  // no box ever opens
    ferrow::DialogDisplay display(QStringLiteral("ferrow"));
    ferrow::Terminal terminal(display);
    CFerrowDlg dialog(terminal);
    display.bind(&dialog);
    dialog.show();
    app.processEvents();

    return gui::testing::save_window_shot(&dialog, QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
