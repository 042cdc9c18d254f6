// Corvel: the serial link to a UHF reader.
//
// Lists the serial ports, picks out the ports of the reader's USB-to-serial
// bridge, opens one at 38400 baud 8N1, writes one command line, collects one
// reply with time-outs, keeps the last reply of each kind, and finds a reader
// by its answer to the version command.
//
// The library holds one open port for the whole process: every CCorvelApp
// acts on the same module-wide port handle. All calls run on the caller's
// thread; the library starts no threads and takes no locks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#if defined(_WIN32) && defined(CORVEL_BUILDING)
#define CORVEL_API __declspec(dllexport)
#elif defined(_WIN32)
#define CORVEL_API __declspec(dllimport)
#else
#define CORVEL_API __attribute__((visibility("default")))
#endif

// 1 while the application considers a reader connected. Set by the
// application, cleared by the library (constructor; a read that cannot arm
// the port).
extern "C" CORVEL_API int m_bConnectFlag;
// Non-zero: a one-byte read that is not complete at once is waited for (a
// reply then ends at the first gap of about 210 ms). 0: a reply ends at the
// first byte that has not yet arrived. Set by the application.
extern "C" CORVEL_API int m_bGetOverResultWait;

// Message boxes. The library shows its failure texts through this hook; a GUI
// installs its own, the default writes the text to standard error. The call
// blocks until the user has dismissed the box.
enum CorvelMessageStyle : unsigned {
    kCorvelMessageOk = 0x00,         // only an OK button
    kCorvelMessageIconError = 0x10,  // with the error icon
};
using CorvelMessageHook = std::function<void(const std::string& text, unsigned style)>;
// Installs `hook` (an empty function restores the default); returns the old one.
CORVEL_API CorvelMessageHook CorvelSetMessageHook(CorvelMessageHook hook);

// How the last ReadCMD's reply ended (module-wide: one port, one thread).
enum CorvelReplyState : int {
    kCorvelReplyNone = 0,   // nothing arrived (ReadCMD returned 0)
    kCorvelReplyEnded = 1,  // the line paused: the reader has said all
    kCorvelReplyCut = 2,    // ended at kMaxReplyBytes or kMaxReplyMs: more may follow
    kCorvelReplyLost = 3,   // the port failed or vanished in the middle of the reply
};
// The state of the reply the last ReadCMD collected.
extern "C" CORVEL_API int CorvelGetReplyState();

// The overlapped I/O record of a read: offsets and the completion event.
struct CorvelOverlapped {
    uint32_t Offset = 0;
    uint32_t OffsetHigh = 0;
    void* hEvent = nullptr;
};

// Handle of the port-map key open during an enumeration (0 when closed).
using CorvelRegKey = intptr_t;

// The port list the caller owns and GetSerialPort refills.
using CStringArray = std::vector<std::string>;

class CORVEL_API CCorvelApp {
  public:
    // Each index list holds this many positions. Ports beyond the 16th of a
    // list stay in the caller's array but are not indexed, so a search tries
    // the first 16 of a list.
    static constexpr int kIndexListSize = 16;

    // Resets the module-wide flags and reply slots too: create every instance
    // before using any of them.
    CCorvelApp();
    // Releases the strings; does not close the port.
    ~CCorvelApp();

    bool InitInstance();

    // Port enumeration, opening and closing.
    // Empties and refills `ports` from the serial port map. With the filter on,
    // ports whose device name carries "Prolific" at position 8 are indexed in
    // m_nMatchIndex, the others in m_nOtherIndex; with it off, all of them in
    // m_nMatchIndex. Returns m_nMatchCount.
    unsigned GetSerialPort(int bFilter, CStringArray& ports);
    // m_nMatchIndex[i]. Not checked against m_nMatchCount; an i past the list
    // (16 or more) gives 0xFFFFFFFF, a position in no array.
    unsigned GetCOMIndex(unsigned i);
    std::string GetCOM();
    // Opens and configures a port: "COM3" or "\\.\COM3". Non-zero on success;
    // 0 on failure, after showing its message (silent for the queue sizes).
    int Open(std::string strPath);
    // Closes the module-wide port if there is one. Always 1.
    int Close();

    // Command exchange.
    // 0 written (or handed to the port, or refused by it), 6 the port handle
    // is invalid (failed open), -1 the time-out passed.
    int WriteCMD(int nType, const char* pData, int nLen, unsigned nTimeout);
    // 1 a reply arrived and was stored under its type, 0 none arrived within
    // nTimeout ms (reply empty) or the port cannot be armed. A reply is
    // collected until the line pauses, and in any case ends after
    // kMaxReplyBytes bytes or kMaxReplyMs ms, so a flooding line cannot hold
    // the caller; CorvelGetReplyState() tells which end it had.
    int ReadCMD(int nType, std::string& strData, unsigned nTimeout);
    // The bound fits the largest reply a reader sends, an inventory of a big
    // field: kMaxReplyRecords tag records of kMaxRecordBytes ("U", PC and an
    // EPC of up to 240 bits in hex, CR LF), and the time they take at the
    // line speed (10 bits a byte with start and stop bits) with a quarter more
    // for a reader that pauses inside its reply.
    static constexpr uint32_t kLineBaud = 38400;
    static constexpr size_t kMaxReplyRecords = 10000;
    static constexpr size_t kMaxRecordBytes = 64;
    static constexpr size_t kMaxReplyBytes = kMaxReplyRecords * kMaxRecordBytes;
    static constexpr uint32_t kMaxReplyMs =
        static_cast<uint32_t>(kMaxReplyBytes * 10 * 1000 / kLineBaud * 5 / 4);
    // Stores a reply in the slot of its type (see GetCMDData). Returns 1, or
    // for type 1 whether the first "V" stands at position 1.
    int SetCMDData(unsigned nType, std::string& strData);
    // Type 1 version and 2 reader identifier (module-wide), 3 to 10 and 255
    // command replies and 16 RMC replies (this instance); empty otherwise.
    std::string GetCMDData(unsigned nType);

    // Reader check.
    // Searches the filtered ports (or all ports when none passes the filter)
    // for a reader answering the version command; leaves it open. 1 found.
    int COMPortAC();
    // Checks one named port the same way. 1 found, port left open.
    int COMPortMC(std::string strPort);
    // The search of COMPortAC for one reader in particular: on each port
    // where a reader answered, `accept` is asked (the port open, m_strCOM
    // naming it); a reader it turns down is closed and the search goes on.
    int COMPortFind(const std::function<bool()>& accept);

    // Members, in declaration order.
    int m_nEnumIndex;
    int m_nMatchIndex[kIndexListSize];
    int m_nOtherIndex[kIndexListSize];
    CorvelOverlapped m_osRead;
    uint32_t m_dwEvtMask;
    int m_nMatchCount;
    std::string m_strRmcData;
    std::string m_strCmdData;
    std::string m_strCOM;
    CorvelRegKey m_hRegKey;

  private:
    // The version command's exchange on the port just opened: 1 when the
    // reply's first "V" stands at position 1; `got_reply` tells whether one came.
    int CheckVersion(bool& got_reply);
};
