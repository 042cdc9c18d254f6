// Files the user names on Windows: only files on disk are read or appended
// to, a save replaces the file whole or not at all, device names are
// refused, and names beyond the ANSI code page and past 260 characters work.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include "platform/append_file.h"
#include "platform/private_device_folders.h"
#include "platform/user_file.h"

namespace {

using platform::UserFileError;

std::filesystem::path utf8_path(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string contents(const std::string& path) {
    std::ifstream in(utf8_path(path), std::ios::binary);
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
        {"NUL", UserFileError::kDeviceName, 0, "is a device name, not a file"},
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
        {"NUL", UserFileError::kDeviceName},
        {root, UserFileError::kIsDirectory},
        {root + "\\missing\\run.log", UserFileError::kSystem},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::append_user_file(c.path, "x").error, c.error) << c.path;
}

// A device name is refused before anything is opened: a save to COM8 would
// open the port, one to nul.txt would write into NUL.
TEST_F(UserFileWin32, DeviceNamesAreRefusedInAnyCaseAndWithAnyExtension) {
    const std::string dir = root + "\\names";
    std::filesystem::create_directories(dir);
    const std::string devices[] = {"NUL",
                                   "nul.txt",
                                   "CON",
                                   "com8",
                                   "COM8",
                                   "Lpt1.log",
                                   "aux.csv",
                                   "NUL:",
                                   "C:NUL",
                                   dir + "\\prn",
                                   dir + "\\Nul .txt",
                                   "\\\\.\\COM5",
                                   "CONOUT$"};
    for (const std::string& name : devices) {
        const platform::UserFileStatus written = platform::write_user_file(name, "x");
        EXPECT_EQ(written.error, UserFileError::kDeviceName) << name;
        EXPECT_EQ(platform::user_file_error_text(written), "is a device name, not a file") << name;
        EXPECT_EQ(platform::append_user_file(name, "x").error, UserFileError::kDeviceName) << name;
        EXPECT_EQ(platform::read_user_file(name, 16).error, UserFileError::kDeviceName) << name;
    }
    // Names that only look like one are files.
    for (const std::string name : {"nullable.txt", "com.txt", "COM10", "console", "lpt.log"}) {
        const std::string path = dir + "\\" + name;
        EXPECT_TRUE(platform::write_user_file(path, "x")) << name;
        EXPECT_TRUE(platform::append_user_file(path, "y").ok()) << name;
        EXPECT_EQ(contents(path), "xy") << name;
    }
    EXPECT_EQ(entries(dir), 5u);  // and no temporary file left of the refusals
}

// UTF-8 names reach the system whole, in a folder of such a name too.
TEST_F(UserFileWin32, NamesBeyondTheAnsiCodePageAreSavedReadAndAppended) {
    const std::string dir = root + "\\\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0";  // Папка
    std::filesystem::create_directories(utf8_path(dir));
    for (const std::string name : {"\xd0\xba\xd0\xb0\xd1\x80\xd1\x82\xd1\x8b.txt",  // карты
                                   "\xe3\x82\xab\xe3\x83\xbc\xe3\x83\x89.txt",      // カード
                                   "log \xf0\x9f\x93\xa1.log"}) {                   // emoji
        const std::string path = dir + "\\" + name;
        ASSERT_TRUE(platform::write_user_file(path, "one\r\n")) << name;
        ASSERT_TRUE(platform::append_user_file(path, "two\r\n").ok()) << name;
        const platform::UserFileRead r = platform::read_user_file(path, 64);
        ASSERT_TRUE(r.ok()) << name;
        EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), "one\r\ntwo\r\n") << name;
        EXPECT_TRUE(std::filesystem::is_regular_file(utf8_path(path))) << name;
    }
}

// Past the classic 260 characters, and right at its edge where the
// temporary name of a save used to push it over.
TEST_F(UserFileWin32, LongPathsAreSavedReadAndAppended) {
    std::string dir = root;
    while (dir.size() + 21 < 230) dir += "\\" + std::string(20, 'd');
    std::filesystem::create_directories(utf8_path(dir));
    for (size_t length : {255u, 259u, 300u}) {
        const std::string path = dir + "\\" + std::string(length - dir.size() - 1, 'f');
        ASSERT_EQ(path.size(), length);
        ASSERT_TRUE(platform::write_user_file(path, "a")) << length << ": " << errno;
        ASSERT_TRUE(platform::write_user_file(path, "b")) << length;  // replaced
        ASSERT_TRUE(platform::append_user_file(path, "c").ok()) << length;
        const platform::UserFileRead r = platform::read_user_file(path, 16);
        ASSERT_TRUE(r.ok()) << length;
        EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), "bc") << length;
    }
}

// Each append lands whole at the end, while others append through handles
// of their own.
TEST_F(UserFileWin32, AppendsOfManyWritersInterleaveWithoutLoss) {
    const std::string log = root + "\\shared.log";
    constexpr int kWriters = 4, kLines = 150;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&log, w] {
            platform::AppendFile file;
            ASSERT_TRUE(file.open(log));
            for (int i = 0; i < kLines; ++i)
                ASSERT_TRUE(file.append("writer " + std::to_string(w) + " line " +
                                        std::to_string(i) + " ................................\n"));
        });
    }
    for (std::thread& t : writers) t.join();
    std::ifstream in(log, std::ios::binary);
    std::set<std::string> lines;
    int count = 0;
    for (std::string line; std::getline(in, line); ++count) {
        EXPECT_EQ(line.rfind("writer ", 0), 0u) << count << ": " << line;
        lines.insert(line);
    }
    EXPECT_EQ(count, kWriters * kLines);
    EXPECT_EQ(lines.size(), static_cast<size_t>(kWriters * kLines));
}

}  // namespace
