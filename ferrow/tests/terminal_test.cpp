// The terminal's workers against a pty registered as COM1: what the receive
// thread keeps and captures, how the file sender chunks, retries and gives
// up, and how the workers end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <future>

#include "control_ids.h"
#include "ferrow_test_env.h"
#include "platform/serial_port.h"
#include "platform/system.h"
#include "recording_display.h"
#include "terminal.h"

using namespace ferrow;
using namespace ferrow::testing;
using Strings = std::vector<std::string>;

namespace {

struct FerrowTerminal : ::testing::Test {
    TestFolders folders;
    FarEnd far;
    RecordingDisplay display;
    std::unique_ptr<Terminal> terminal = std::make_unique<Terminal>(display);

    void SetUp() override { ASSERT_TRUE(far.ok()); }

    void load(const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(terminal->load_file(folders.write_file("load.bin", bytes)).loaded);
    }
    void open(bool with_receiver = true) {
        auto r = terminal->open_port({});
        ASSERT_EQ(r.status, Terminal::OpenStatus::Opened) << r.message;
        if (with_receiver) terminal->start_receive_thread();
    }
    bool ended() {
        return eventually([&] { return terminal->workers_running() == 0; });
    }
};

}  // namespace

TEST_F(FerrowTerminal, OpenFailureNamesCodeAndPortAndStartsNothing) {
    auto holder = platform::serial::SerialPort::open(far.pty->slave_path());
    ASSERT_NE(holder, nullptr);
    terminal->globals().g_dwRxCount = 7;
    auto r = terminal->open_port({});
    EXPECT_EQ(r.status, Terminal::OpenStatus::Failed);
    EXPECT_EQ(r.message, "Error Code = 5 , Port = COM1:, wPort = COM1:");
    EXPECT_EQ(terminal->globals().g_hComPort.state(), PortSlot::State::Invalid);
    EXPECT_EQ(terminal->rx_count(), 7u);  // not reset
    terminal->close_port();               // nothing was started: nothing happens
    EXPECT_EQ(terminal->workers_running(), 0u);
}

TEST_F(FerrowTerminal, OpenWhileOpenIsRefusedAndThePortKeepsWorking) {
    open();
    auto again = terminal->open_port({1, 0, 0, 0});
    EXPECT_EQ(again.status, Terminal::OpenStatus::AlreadyOpen);
    EXPECT_EQ(again.message, "COM1: is already open");
    ASSERT_TRUE(far.send({1, 2, 3}));
    EXPECT_TRUE(eventually([&] { return display.text(kIdRxCounter) == "3"; }));
}

TEST_F(FerrowTerminal, CaptureKeepsWhatFitsAndCountsEverything) {
    folders.make_capture_folder();
    const auto sent = pattern_bytes(25);
    load(pattern_bytes(10, 9));  // capacity 10
    open();
    ASSERT_TRUE(far.send(sent));
    ASSERT_TRUE(eventually([&] { return display.text(kIdRxCounter) == "19"; }));
    terminal->close_port();
    ASSERT_TRUE(ended());
    EXPECT_EQ(display.messages(), Strings{"Write to file OK !"});
    EXPECT_EQ(TestFolders::read_file(folders.capture_file()),
              std::vector<uint8_t>(sent.begin(), sent.begin() + 10));
}

TEST_F(FerrowTerminal, WithoutALoadedFileBytesAreCountedAndTheCaptureIsEmpty) {
    folders.make_capture_folder();
    open();
    ASSERT_TRUE(far.send(pattern_bytes(5000)));  // more than one driver queue
    ASSERT_TRUE(eventually([&] { return display.text(kIdRxCounter) == "1388"; }));
    // The receiver writes the time just after the count.
    EXPECT_TRUE(eventually([&] { return display.text(kIdRxTime) != "<unset>"; }));
    terminal->close_port();
    ASSERT_TRUE(ended());
    EXPECT_EQ(display.messages(), Strings{"Write to file OK !"});
    EXPECT_EQ(TestFolders::read_file(folders.capture_file()), std::vector<uint8_t>{});
}

// A Save.bin that is no file is never replaced by one: a folder, or a FIFO
// that nobody reads, fails the capture with its message and stays as it was.
TEST_F(FerrowTerminal, ACaptureNeverReplacesWhatIsNoFile) {
    folders.make_capture_folder();
    const std::string capture = folders.capture_file().string();
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        fs::remove_all(capture);
        if (fifo)
            ASSERT_EQ(::mkfifo(capture.c_str(), 0600), 0);
        else
            fs::create_directories(capture);
        const size_t shown = display.messages().size();
        open();
        ASSERT_TRUE(far.send({1, 2, 3}));
        ASSERT_TRUE(eventually([&] { return display.text(kIdRxCounter) == "3"; }));
        terminal->close_port();
        ASSERT_TRUE(ended());
        ASSERT_EQ(display.messages().size(), shown + 1);
        EXPECT_EQ(display.messages().back(), "Write to file failed !");
        EXPECT_EQ(fs::symlink_status(capture).type(),
                  fifo ? fs::file_type::fifo : fs::file_type::directory);
    }
}

TEST_F(FerrowTerminal, CloseThenOpenAtOnceGetsThePortAndOneReceiver) {
    folders.make_capture_folder();
    const auto first = pattern_bytes(50);
    load(pattern_bytes(64));
    open();
    ASSERT_TRUE(far.send(first));
    ASSERT_TRUE(eventually([&] { return display.text(kIdRxCounter) == "32"; }));
    terminal->close_port();
    open();  // the device is free again, though the first receiver may still run
    ASSERT_TRUE(far.send({7, 7}));
    ASSERT_TRUE(eventually([&] { return display.text(kIdRxCounter) == "2"; }));
    // The first receiver ended with its own capture, counted as at its Close;
    // only one reads now.
    EXPECT_TRUE(eventually([&] { return terminal->workers_running() == 1; }));
    EXPECT_EQ(display.messages(), Strings{"Write to file OK !"});
    EXPECT_EQ(TestFolders::read_file(folders.capture_file()), first);
}

TEST_F(FerrowTerminal, CloseDuringASendEndsItWithOneMessage) {
    load(pattern_bytes(1 << 20));  // nobody reads the far end: the sender gets stuck
    open();
    terminal->send_file();
    ASSERT_TRUE(eventually([&] {
        const std::string before = display.text(kIdTxCounter);
        platform::sleep_ms(100);
        return !before.empty() && display.text(kIdTxCounter) == before;
    }));
    terminal->close_port();
    ASSERT_TRUE(ended());
    // Closed while the sender waits in its write: the write is cancelled
    // (3E3). On a busy machine the close can also fall between two chunks,
    // and the next write finds no port (6). Either way one message ends it.
    const Strings messages = display.messages();
    EXPECT_TRUE(messages == Strings{"Error Code = 3E3"} || messages == Strings{"Error Code = 6"})
        << ::testing::PrintToString(messages);
}

TEST_F(FerrowTerminal, FileSendsInChunksOf32AsSeenAtTheFarEnd) {
    // The sender writes Tx Counter after each chunk; reading the far end at
    // that moment sees exactly the chunk that was just written.
    struct Case {
        size_t size;
        std::vector<size_t> chunks;
    } const cases[] = {{100, {32, 32, 32, 4}}, {64, {32, 32}}, {0, {}}};
    open(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const auto file = pattern_bytes(c.size, static_cast<uint32_t>(c.size));
        load(file);
        std::vector<size_t> seen;
        std::vector<uint8_t> all;
        display.on_text = [&](int id, const std::string&) {
            if (id != kIdTxCounter) return;
            const size_t expected = std::min<size_t>(file.size() - all.size(), kChunkBytes);
            auto chunk = far.receive(expected);
            seen.push_back(chunk.size());
            all.insert(all.end(), chunk.begin(), chunk.end());
        };
        const std::string before = display.text(kIdTxTime);
        terminal->send_file();
        ASSERT_TRUE(ended());
        display.on_text = nullptr;
        EXPECT_EQ(seen, c.chunks);
        EXPECT_EQ(all, file);
        EXPECT_TRUE(far.drain(50).empty());
        EXPECT_NE(display.text(kIdTxTime), "<unset>");
        EXPECT_TRUE(display.messages().empty());
    }
    EXPECT_EQ(display.text(kIdTxCounter), "A4");  // 100 + 64 since Open
}

TEST_F(FerrowTerminal, FailingChunkIsGivenUp) {
    load(pattern_bytes(40));
    // Never opened: one message, no Tx Time.
    terminal->send_file();
    ASSERT_TRUE(ended());
    EXPECT_EQ(display.messages(), Strings{"Error Code = 6"});
    // The far end gone: the chunk gets three attempts, one message each.
    open(false);
    far.pty->close();
    terminal->send_file();
    ASSERT_TRUE(ended());
    EXPECT_EQ(display.messages(),
              (Strings{"Error Code = 6", "Error Code = 1F", "Error Code = 1F", "Error Code = 1F"}));
    EXPECT_EQ(display.text(kIdTxTime), "<unset>");
}

TEST_F(FerrowTerminal, LoadDuringASendLeavesTheSendersBytesAlone) {
    const auto first = pattern_bytes(3000, 1);
    load(first);
    open(false);
    bool replaced = false;
    display.on_text = [&](int id, const std::string&) {
        if (id == kIdTxCounter && !replaced) {
            replaced = true;
            ASSERT_TRUE(
                terminal->load_file(folders.write_file("other.bin", pattern_bytes(10, 2))).loaded);
        }
    };
    terminal->send_file();
    EXPECT_EQ(far.receive(first.size()), first);
    ASSERT_TRUE(ended());
    EXPECT_TRUE(replaced);
    EXPECT_EQ(terminal->globals().g_pFileData.size(), 10u);
}

TEST_F(FerrowTerminal, ShutdownEndsWorkersEvenWhileAMessageWaits) {
    folders.make_capture_folder();
    display.hold_messages = true;
    load(pattern_bytes(40));
    terminal->send_file();  // never opened: waits on its message
    ASSERT_TRUE(eventually([&] { return display.messages().size() == 1; }));
    open();
    terminal->shutdown();
    EXPECT_EQ(terminal->workers_running(), 0u);
    EXPECT_EQ(display.messages(), Strings{"Error Code = 6"});
    EXPECT_FALSE(fs::exists(folders.capture_file()));  // ending the program writes no capture
    // The port was released.
    EXPECT_NE(platform::serial::SerialPort::open(far.pty->slave_path()), nullptr);
}

TEST_F(FerrowTerminal, ShutdownEndsASenderStuckOnALineThatTakesNothing) {
    load(pattern_bytes(1 << 20));  // far more than the pty buffers; nobody reads
    open(false);
    terminal->send_file();
    // The sender is stuck once the counter stops moving: the line is full.
    ASSERT_TRUE(eventually([&] {
        const std::string before = display.text(kIdTxCounter);
        platform::sleep_ms(100);
        return !before.empty() && display.text(kIdTxCounter) == before;
    }));
    terminal->shutdown();
    EXPECT_EQ(terminal->workers_running(), 0u);
    EXPECT_NE(platform::serial::SerialPort::open(far.pty->slave_path()), nullptr);
}

TEST_F(FerrowTerminal, LoadFileErrorsKeepThePreviousFile) {
    load(pattern_bytes(16));
    auto missing = terminal->load_file((folders.root() / "nope.bin").string());
    EXPECT_FALSE(missing.loaded);
    EXPECT_EQ(missing.message, "Cannot open " + (folders.root() / "nope.bin").string() +
                                   ": No such file or directory.");
    EXPECT_EQ(terminal->globals().g_pFileData.size(), 16u);
}

// Only regular files load: a folder, a FIFO nobody writes and a device are
// refused at once with what they are, and the loaded file stays.
TEST_F(FerrowTerminal, LoadFileRefusesWhatIsNoRegularFile) {
    load(pattern_bytes(16));
    const std::string fifo = (folders.root() / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {folders.root().string(), "Is a directory"},
        {fifo, "Not a regular file"},
        {"/dev/null", "Not a regular file"},
    };
    for (const auto& [path, reason] : cases) {
        auto pending =
            std::async(std::launch::async, [&, p = path] { return terminal->load_file(p); });
        if (pending.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Blocked in the open: a writer lets it go on so the test can end.
            const int unblock = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            pending.wait();
            if (unblock >= 0) ::close(unblock);
            ADD_FAILURE() << path << " blocked the load";
            continue;
        }
        const Terminal::LoadResult r = pending.get();
        EXPECT_FALSE(r.loaded) << path;
        EXPECT_EQ(r.message, "Cannot open " + path + ": " + reason + ".");
        EXPECT_EQ(terminal->globals().g_pFileData.size(), 16u) << path;
    }
}
