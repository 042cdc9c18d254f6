// The program-wide "the link is waiting" state. A wait that holds the link
// for a while (a long key press reading its reply seconds later, a pause of
// an upgrade) lets the window take input meanwhile; a button that would use
// the link then is disabled and says why in its tool tip, never a click that
// does nothing. Pages register such buttons with uses_link(); the one who
// waits holds a LinkBusyHold for as long as the wait lasts.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

namespace gui {

class LinkBusyState : public QObject {
    Q_OBJECT

  public:
    static LinkBusyState& instance();

    bool busy() const { return depth_ > 0; }
    // Why the link is busy (the tool tip of the buttons it disables).
    QString reason() const { return reason_; }

    // A control that uses the link. One registered while the link is busy
    // is disabled at once.
    void add(QWidget* control);

  signals:
    void changed(bool busy);

  private:
    friend class LinkBusyHold;
    void begin(const QString& reason);
    void end();
    void hold(QWidget* control);

    struct Held {
        QPointer<QWidget> control;
        QString tool_tip;  // its own, given back afterwards
    };
    std::vector<QPointer<QWidget>> controls_;
    std::vector<Held> held_;
    QString reason_;
    int depth_ = 0;
};

// Registers a control that uses the link.
void uses_link(QWidget* control);

// The link is busy while one lives. The controls it disables come back
// enabled with their own tool tips when the last hold ends; one that was
// disabled already is left as it is.
class LinkBusyHold {
  public:
    explicit LinkBusyHold(const QString& reason);
    ~LinkBusyHold();
    LinkBusyHold(const LinkBusyHold&) = delete;
    LinkBusyHold& operator=(const LinkBusyHold&) = delete;
};

}  // namespace gui
