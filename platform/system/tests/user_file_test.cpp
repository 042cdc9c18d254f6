// Files the user names are read only when they are regular files, and never
// block: a FIFO with no writer, a device or a link to one fails at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/user_file.h"
#include "uhf_test/support.h"

namespace {

using platform::UserFileError;

TEST(UserFile, OnlyRegularFilesWithinTheCapAreRead) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(20), "user file reads");
    uhf_test::PrivateDeviceFolders folders;
    const std::string root = folders.root();
    std::ofstream(root + "/data.bin", std::ios::binary) << "0123456789";
    std::ofstream(root + "/empty.bin", std::ios::binary);
    ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (root + "/zero").c_str()), 0);
    ASSERT_EQ(symlink("data.bin", (root + "/link").c_str()), 0);

    struct Case {
        std::string path;
        UserFileError error;
        size_t size;
        std::string text;
    } cases[] = {
        {root + "/data.bin", UserFileError::kNone, 10, ""},
        {root + "/link", UserFileError::kNone, 10, ""},  // a link the user made is followed
        {root + "/empty.bin", UserFileError::kNone, 0, ""},
        {root, UserFileError::kIsDirectory, 0, "Is a directory"},
        {root + "/pipe", UserFileError::kNotRegular, 0, "Not a regular file"},
        {root + "/zero", UserFileError::kNotRegular, 0, "Not a regular file"},
        {"/dev/null", UserFileError::kNotRegular, 0, "Not a regular file"},
        {root + "/missing", UserFileError::kSystem, 0, "No such file or directory"},
    };
    for (const Case& c : cases) {
        const platform::UserFileRead r = platform::read_user_file(c.path, 1 << 20);
        EXPECT_EQ(r.error, c.error) << c.path;
        EXPECT_EQ(r.bytes.size(), c.size) << c.path;
        EXPECT_EQ(platform::user_file_error_text(r), c.text) << c.path;
    }
    const platform::UserFileRead capped = platform::read_user_file(root + "/data.bin", 9);
    EXPECT_EQ(capped.error, UserFileError::kTooLarge);
    EXPECT_TRUE(capped.bytes.empty());
    EXPECT_EQ(platform::read_user_file(root + "/data.bin", 10).bytes.size(), 10u);
}

}  // namespace

namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t entries(const std::string& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

// A save is all or nothing: the new text in place, or the old file as it was
// and no half-written file beside it.
TEST(UserFile, WritesReplaceTheFileWholeOrNotAtAll) {
    uhf_test::PrivateDeviceFolders folders;
    const std::string dir = folders.root() + "/saves";
    std::filesystem::create_directories(dir);
    const std::string cards = dir + "/cards.txt";
    ASSERT_TRUE(platform::write_user_file(cards, "001,12000000,013\r\n"));
    EXPECT_EQ(contents(cards), "001,12000000,013\r\n");
    ASSERT_TRUE(platform::write_user_file(cards, "002,AB000000,007\r\n"));
    EXPECT_EQ(contents(cards), "002,AB000000,007\r\n");
    EXPECT_EQ(entries(dir), 1u);

    // A folder in the way and a folder that is missing: nothing changes.
    std::filesystem::create_directories(dir + "/taken.txt");
    EXPECT_FALSE(platform::write_user_file(dir + "/taken.txt", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/taken.txt"));
    EXPECT_FALSE(platform::write_user_file(dir + "/missing/cards.txt", "x"));
    EXPECT_EQ(entries(dir), 2u);  // cards.txt and taken.txt, no leftovers
    EXPECT_EQ(contents(cards), "002,AB000000,007\r\n");
}

// Appends keep what is there, create a missing file, and refuse anything but
// a regular file at once: a FIFO without a reader would otherwise hold the
// open for ever.
TEST(UserFile, AppendsGoToTheEndOfRegularFilesOnly) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(20), "user file appends");
    uhf_test::PrivateDeviceFolders folders;
    const std::string root = folders.root();
    const std::string log = root + "/run.log";
    ASSERT_TRUE(platform::append_user_file(log, {}).ok());  // a check that creates
    EXPECT_EQ(contents(log), "");
    ASSERT_TRUE(platform::append_user_file(log, "one\r\n").ok());
    ASSERT_TRUE(platform::append_user_file(log, "two\r\n").ok());
    EXPECT_EQ(contents(log), "one\r\ntwo\r\n");

    ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0600), 0);
    struct Case {
        std::string path;
        UserFileError error;
        std::string text;
    } cases[] = {
        {root + "/pipe", UserFileError::kNotRegular, "Not a regular file"},
        {"/dev/null", UserFileError::kNotRegular, "Not a regular file"},
        {root, UserFileError::kIsDirectory, "Is a directory"},
        {root + "/missing/run.log", UserFileError::kSystem, "No such file or directory"},
    };
    for (const Case& c : cases) {
        const platform::UserFileStatus r = platform::append_user_file(c.path, "x");
        EXPECT_EQ(r.error, c.error) << c.path;
        EXPECT_EQ(platform::user_file_error_text(r), c.text) << c.path;
    }
}

}  // namespace

namespace {

// A save through a link replaces the link's target and keeps the link; the
// file replaced keeps its rights.
TEST(UserFile, ASaveFollowsLinksAndKeepsTheMode) {
    uhf_test::PrivateDeviceFolders folders;
    const std::string dir = folders.root() + "/saves";
    std::filesystem::create_directories(dir + "/real");
    const std::string target = dir + "/real/cards.txt";
    ASSERT_TRUE(platform::write_user_file(target, "old\r\n"));
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    ASSERT_EQ(symlink("real/cards.txt", (dir + "/link.txt").c_str()), 0);
    ASSERT_EQ(symlink("link.txt", (dir + "/link2.txt").c_str()), 0);
    ASSERT_EQ(symlink("real/new.txt", (dir + "/dangling.txt").c_str()), 0);

    ASSERT_TRUE(platform::write_user_file(dir + "/link2.txt", "new\r\n"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/link.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/link2.txt"));
    EXPECT_EQ(contents(target), "new\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_TRUE(platform::write_user_file(dir + "/dangling.txt", "made\r\n"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/dangling.txt"));
    EXPECT_EQ(contents(dir + "/real/new.txt"), "made\r\n");
    EXPECT_EQ(entries(dir + "/real"), 2u);  // no temporary file left
}

bool is_fifo(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// A save never puts a file in place of something that is not a file: a FIFO
// (also behind a link) and a character device take the bytes where they are,
// a FIFO that nobody reads fails at once, and a folder, a socket or a block
// device is refused as it stands.
TEST(UserFile, ASaveWritesAFifoOrDeviceInPlaceAndRefusesOtherNonFiles) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(20), "saves to non-files");
    uhf_test::PrivateDeviceFolders folders;
    const std::string root = folders.root() + "/saves";
    std::filesystem::create_directories(root);
    const std::string pipe = root + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(symlink("pipe", (root + "/to-pipe").c_str()), 0);

    // Read by another end, as `cat pipe` would.
    for (const std::string& name : {pipe, root + "/to-pipe"}) {
        std::string got;
        std::thread reader([&] {
            const int fd = ::open(pipe.c_str(), O_RDONLY);
            char buf[64];
            for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
            ::close(fd);
        });
        platform::UserFileStatus written;
        // The reader's open may come after the first try: a FIFO nobody
        // reads yet is refused, not waited for.
        ASSERT_TRUE(uhf_test::eventually([&] {
            written = platform::write_user_file(name, "001,12000000,013\r\n");
            return written.error != UserFileError::kNoReader;
        }));
        EXPECT_TRUE(written.ok()) << platform::user_file_error_text(written);
        reader.join();
        EXPECT_EQ(got, "001,12000000,013\r\n") << name;
        EXPECT_TRUE(is_fifo(pipe));
    }
    EXPECT_TRUE(std::filesystem::is_symlink(root + "/to-pipe"));

    const platform::UserFileStatus unread = platform::write_user_file(pipe, "x");
    EXPECT_EQ(unread.error, UserFileError::kNoReader);
    EXPECT_EQ(platform::user_file_error_text(unread), "No program reads from the FIFO");
    EXPECT_TRUE(is_fifo(pipe));

    EXPECT_TRUE(platform::write_user_file("/dev/null", "x").ok());
    struct stat null_device {};
    ASSERT_EQ(::stat("/dev/null", &null_device), 0);
    EXPECT_TRUE(S_ISCHR(null_device.st_mode));

    const std::string socket_path = root + "/sock";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::filesystem::create_directories(root + "/folder.txt");
    for (const std::string& name : {socket_path, root + "/folder.txt", std::string("/dev/loop0")}) {
        if (!std::filesystem::exists(name)) continue;  // no block device on this machine
        const auto type = std::filesystem::symlink_status(name).type();
        const platform::UserFileStatus refused = platform::write_user_file(name, "x");
        EXPECT_EQ(refused.error, UserFileError::kNotRegular) << name;
        EXPECT_EQ(platform::user_file_error_text(refused), "Not a regular file") << name;
        EXPECT_EQ(std::filesystem::symlink_status(name).type(), type) << name;
    }
    ::close(sock);
    EXPECT_EQ(entries(root), 4u);  // pipe, to-pipe, sock, folder.txt: nothing beside them
}

// A reader that goes away mid-save is a failed save, not a SIGPIPE that
// ends the program.
TEST(UserFile, AFifoReaderThatLeavesFailsTheSave) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(20), "fifo reader leaves");
    uhf_test::PrivateDeviceFolders folders;
    const std::string pipe = folders.root() + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::thread leaves([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::close(reader);
    });
    // More than the pipe holds, so the write waits for the reader that leaves.
    const platform::UserFileStatus r = platform::write_user_file(pipe, std::string(1 << 20, 'x'));
    leaves.join();
    EXPECT_EQ(r.error, UserFileError::kSystem);
    EXPECT_EQ(r.system_error, EPIPE);
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

// The temporary file beside the target has a short name of its own, so a
// name near the system's limit saves like any other.
TEST(UserFile, ATargetNameNearTheLimitSaves) {
    uhf_test::PrivateDeviceFolders folders;
    const std::string dir = folders.root() + "/saves";
    std::filesystem::create_directories(dir);
    const std::string name = dir + "/" + std::string(240, 'n') + ".wfw";
    ASSERT_TRUE(platform::write_user_file(name, "one").ok());
    const platform::UserFileStatus again = platform::write_user_file(name, "two");
    ASSERT_TRUE(again.ok()) << platform::user_file_error_text(again);
    EXPECT_EQ(contents(name), "two");
    EXPECT_EQ(entries(dir), 1u);
}

TEST(UserFile, TheStartOfALargeFileIsReadAndItsSizeTold) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(20), "start reads");
    uhf_test::PrivateDeviceFolders folders;
    const std::string root = folders.root();
    std::ofstream(root + "/data.bin", std::ios::binary) << "0123456789";
    ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0600), 0);
    const platform::UserFileRead start = platform::read_user_file_start(root + "/data.bin", 4);
    ASSERT_TRUE(start.ok());
    EXPECT_EQ(std::string(start.bytes.begin(), start.bytes.end()), "0123");
    EXPECT_EQ(start.file_size, 10u);
    EXPECT_EQ(platform::read_user_file_start(root + "/data.bin", 64).bytes.size(), 10u);
    EXPECT_EQ(platform::read_user_file_start(root + "/pipe", 64).error, UserFileError::kNotRegular);
    EXPECT_EQ(platform::read_user_file_start("/dev/zero", 64).error, UserFileError::kNotRegular);
}

}  // namespace
