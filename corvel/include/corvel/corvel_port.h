// A link to one reader on a port of its own, for programs that talk to
// several readers at once, each from its own thread.
//
// CCorvelApp acts on the one module-wide port; a CorvelPort holds its own
// port and its own reply state, and exchanges exactly as CCorvelApp does
// with the wait flag on: the same line settings, time-outs, reply bounds
// and drain after a cut reply. It keeps no reply slots, shows no message
// boxes and leaves the module-wide flags alone: a failure is told by the
// result and Error().
//
// Each object is for one thread at a time.
#pragma once

#include <memory>
#include <string>

#include "corvel/corvel.h"

class CORVEL_API CorvelPort {
  public:
    CorvelPort();
    ~CorvelPort();  // closes
    CorvelPort(const CorvelPort&) = delete;
    CorvelPort& operator=(const CorvelPort&) = delete;

    // Opens "COM3" (or "\\.\COM3") with the reader's line settings; an open
    // port is closed first. False with the reason in Error().
    bool Open(const std::string& port);
    void Close();
    bool IsOpen() const;
    // The message of the last failed Open.
    const std::string& Error() const;

    // As CCorvelApp::WriteCMD: 0 written, 6 no usable port from a failed
    // open, -1 the time-out passed.
    int WriteCMD(const char* pData, int nLen, unsigned nTimeout);
    // As CCorvelApp::ReadCMD: 1 a reply arrived, 0 none in time or the port
    // failed (then ReplyState() is kCorvelReplyLost).
    int ReadCMD(std::string& strData, unsigned nTimeout);
    // How the last reply ended (CorvelReplyState).
    int ReplyState() const;

    // The version command of the reader check on the open port: true when
    // the reply's first "V" stands at position 1.
    bool CheckVersion();

  private:
    struct State;
    std::unique_ptr<State> state_;
};
