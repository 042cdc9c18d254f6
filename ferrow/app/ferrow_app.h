// The application: owns the process-wide terminal state and runs the dialog
// modally; the program ends when the dialog does.
#pragma once

#include <QApplication>
#include <memory>

namespace ferrow {
class DialogDisplay;
class Terminal;
}  // namespace ferrow

class CFerrowApp : public QApplication {
  public:
    CFerrowApp(int& argc, char** argv);
    ~CFerrowApp() override;

    // InitInstance, then ExitInstance; returns the exit code.
    int run();
    // Runs the dialog; returns false, which ends the program.
    bool InitInstance();
    int ExitInstance();

  private:
    std::unique_ptr<ferrow::DialogDisplay> display_;
    std::unique_ptr<ferrow::Terminal> terminal_;
};
