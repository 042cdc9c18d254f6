// One exchange at a time on the shared port. The window program keeps
// painting and taking input while an exchange pauses (the remote-control
// keys wait 182 ms, a page timer may fire meanwhile); a second exchange
// started from there would read the first one's reply. Whoever runs an
// exchange holds a LinkBusy; others look at busy() and wait or skip.
#pragma once

namespace tagwright::session {

class LinkBusy {
  public:
    LinkBusy() { ++depth(); }
    ~LinkBusy() { --depth(); }
    LinkBusy(const LinkBusy&) = delete;
    LinkBusy& operator=(const LinkBusy&) = delete;

    // True while an exchange runs anywhere in the program (GUI thread only).
    static bool busy() { return depth() > 0; }

  private:
    static int& depth() {
        static int d = 0;
        return d;
    }
};

}  // namespace tagwright::session
