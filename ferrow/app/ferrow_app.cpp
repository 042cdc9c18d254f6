#include "ferrow_app.h"

#include "dialog_display.h"
#include "ferrow_dlg.h"
#include "terminal.h"

using namespace ferrow;

CFerrowApp::CFerrowApp(int& argc, char** argv) : QApplication(argc, argv) {}

CFerrowApp::~CFerrowApp() {
    ExitInstance();
}

int CFerrowApp::run() {
    InitInstance();
    return ExitInstance();
}

bool CFerrowApp::InitInstance() {
    // Message boxes carry the program's file name, which Qt takes from argv[0].
    display_ = std::make_unique<DialogDisplay>(applicationName());
    terminal_ = std::make_unique<Terminal>(*display_);  // the port lock lives from here
    auto dialog = std::make_unique<CFerrowDlg>(*terminal_);
    display_->bind(dialog.get());
    dialog->exec();
    // Workers end before the dialog and the port lock go away.
    terminal_->shutdown();
    dialog.reset();
    return false;
}

int CFerrowApp::ExitInstance() {
    terminal_.reset();
    display_.reset();
    return 0;
}
