// The worker threads' view of the dialog. Control texts are handed to the
// GUI thread without waiting (the latest text per control wins, so a fast
// worker never floods the event queue); a message is shown on the GUI
// thread (through gui::services()) while the worker waits until it is
// dismissed.
#pragma once

#include <QString>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

#include "display.h"

class QWidget;

namespace ferrow {

class DialogDisplay : public Display {
  public:
    explicit DialogDisplay(QString caption);
    // The dialog whose controls the workers write. Bind before any worker
    // starts; the workers end before the dialog goes away.
    void bind(QWidget* dialog) { dialog_ = dialog; }

    void set_control_text(int control_id, const std::string& text) override;
    void show_message(const std::string& text) override;
    void end_messages() override;

  private:
    void flush_texts();  // GUI thread

    const QString caption_;
    QWidget* dialog_ = nullptr;
    std::mutex mutex_;
    std::condition_variable answered_;
    std::map<int, std::string> pending_texts_;
    bool flush_posted_ = false;
    bool ended_ = false;
};

}  // namespace ferrow
