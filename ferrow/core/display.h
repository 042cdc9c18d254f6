// What the terminal's worker threads need from the user interface. The
// dialog implements it; the benchmark and the core tests bring their own.
#pragma once

#include <string>

namespace ferrow {

class Display {
  public:
    virtual ~Display() = default;
    // Sets the text of a dialog control. Callable from any thread; returns
    // without waiting for the dialog.
    virtual void set_control_text(int control_id, const std::string& text) = 0;
    // Shows a plain message from a worker thread and returns once the operator
    // has dismissed it, or at once when the program is ending.
    virtual void show_message(const std::string& text) = 0;
    // The program is ending: a message a worker waits on counts as dismissed,
    // and show_message() returns at once from now on.
    virtual void end_messages() {}
};

}  // namespace ferrow
