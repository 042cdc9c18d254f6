// Files the user names on Windows: only files on disk are read or appended
// to, and a save replaces the file whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/private_device_folders.h"
#include "platform/user_file.h"

namespace {

using platform::UserFileError;

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t entries(const std::string& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

struct UserFileWin32 : ::testing::Test {
    platform::PrivateDeviceFolders folders{"uhf-user-file"};
    std::string root = folders.root();
    void SetUp() override { ASSERT_TRUE(folders.ok()); }
};

TEST_F(UserFileWin32, OnlyFilesOnDiskWithinTheCapAreRead) {
    std::ofstream(root + "\\data.bin", std::ios::binary) << "0123456789";
    struct Case {
        std::string path;
        UserFileError error;
        size_t size;
        std::string text;
    } cases[] = {
        {root + "\\data.bin", UserFileError::kNone, 10, ""},
        {root, UserFileError::kIsDirectory, 0, "Is a directory"},
        {"NUL", UserFileError::kNotRegular, 0, "Not a regular file"},
        {root + "\\missing", UserFileError::kSystem, 0, "No such file or directory"},
    };
    for (const Case& c : cases) {
        const platform::UserFileRead r = platform::read_user_file(c.path, 1 << 20);
        EXPECT_EQ(r.error, c.error) << c.path;
        EXPECT_EQ(r.bytes.size(), c.size) << c.path;
        EXPECT_EQ(platform::user_file_error_text(r), c.text) << c.path;
    }
    EXPECT_EQ(platform::read_user_file(root + "\\data.bin", 9).error, UserFileError::kTooLarge);
}

TEST_F(UserFileWin32, SavesReplaceTheFileWholeOrNotAtAll) {
    const std::string dir = root + "\\saves";
    std::filesystem::create_directories(dir);
    const std::string cards = dir + "\\cards.txt";
    ASSERT_TRUE(platform::write_user_file(cards, "001,12000000,013\r\n"));  // a new file
    ASSERT_TRUE(platform::write_user_file(cards, "002,AB000000,007\r\n"));  // replaced
    EXPECT_EQ(contents(cards), "002,AB000000,007\r\n");
    EXPECT_EQ(entries(dir), 1u);

    std::filesystem::create_directories(dir + "\\taken.txt");
    EXPECT_FALSE(platform::write_user_file(dir + "\\taken.txt", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(dir + "\\taken.txt"));
    EXPECT_FALSE(platform::write_user_file(dir + "\\missing\\cards.txt", "x"));
    EXPECT_EQ(entries(dir), 2u);  // cards.txt and taken.txt, no leftovers
    EXPECT_EQ(contents(cards), "002,AB000000,007\r\n");
}

TEST_F(UserFileWin32, AppendsGoToTheEndOfFilesOnDiskOnly) {
    const std::string log = root + "\\run.log";
    ASSERT_TRUE(platform::append_user_file(log, {}).ok());  // a check that creates
    ASSERT_TRUE(platform::append_user_file(log, "one\r\n").ok());
    ASSERT_TRUE(platform::append_user_file(log, "two\r\n").ok());
    EXPECT_EQ(contents(log), "one\r\ntwo\r\n");
    struct Case {
        std::string path;
        UserFileError error;
    } cases[] = {
        {"NUL", UserFileError::kNotRegular},
        {root, UserFileError::kIsDirectory},
        {root + "\\missing\\run.log", UserFileError::kSystem},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::append_user_file(c.path, "x").error, c.error) << c.path;
}

}  // namespace
