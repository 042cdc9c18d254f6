// Files the user names are read only when they are regular files, and never
// block: a FIFO with no writer, a device or a link to one fails at once.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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
