// The registration folders treat their content as written by someone else.
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/system.h"
#include "uhf_test/support.h"

namespace fs = std::filesystem;
namespace reg = platform::registry;

TEST(RegistryText, EntriesParseOrAreRefusedWhole) {
    auto ok = reg::parse_entry("# comment\r\n\nvendor=0x1234\r\npath=/dev/pts/3\nempty=\n");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->at("vendor"), "0x1234");
    EXPECT_EQ(ok->at("path"), "/dev/pts/3");
    EXPECT_EQ(ok->at("empty"), "");
    for (const char* bad : {"no equals sign\n", "=value\n", "a=1\na=2\n", "a=\x01\x02\n",
                            "a=1\n\x7f\x45\x4c\x46\x02\x01\n"}) {
        EXPECT_FALSE(reg::parse_entry(bad)) << bad;
    }
    EXPECT_EQ(reg::parse_entry(std::string("a=1\n\0\n", 6)), std::nullopt);
}

TEST(RegistryText, NumbersAboveTheirLimitAreRefusedNotCut) {
    struct Case {
        const char* text;
        uint64_t max;
        std::optional<uint64_t> value;
    } cases[] = {
        {"0", 0xFFFF, 0},
        {"65535", 0xFFFF, 65535},
        {"0xFFFF", 0xFFFF, 0xFFFF},
        {"0x10000", 0xFFFF, std::nullopt},
        {"65536", 0xFFFF, std::nullopt},
        {"2147483647", reg::kMaxPid, 2147483647},
        {"2147483648", reg::kMaxPid, std::nullopt},
        {"4294967297", reg::kMaxPid, std::nullopt},
        {"99999999999999999999999", UINT64_MAX, std::nullopt},
        {"", 10, std::nullopt},
        {"0x", 10, std::nullopt},
        {"-1", 10, std::nullopt},
        {" 1", 10, std::nullopt},
        {"12ab", 0xFFFF, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(reg::parse_number(c.text, c.max), c.value) << c.text;
}

TEST(RegistryText, NamesSortNaturallyAndTotally) {
    EXPECT_TRUE(reg::natural_less("COM2", "COM10"));
    EXPECT_FALSE(reg::natural_less("COM10", "COM2"));
    EXPECT_TRUE(reg::natural_less("com3", "COM4"));
    EXPECT_TRUE(reg::natural_less("sim", "sim1"));
    EXPECT_FALSE(reg::natural_less("sim1", "sim1"));
    EXPECT_NE(reg::natural_less("COM1", "com1"), reg::natural_less("com1", "COM1"));
}

TEST(RegistryText, DeadOrImpossibleOwnersAreNotAlive) {
    EXPECT_TRUE(reg::process_alive(static_cast<uint64_t>(::getpid())));
    EXPECT_FALSE(reg::process_alive(0));
    EXPECT_FALSE(reg::process_alive(reg::kMaxPid + 1));
    EXPECT_FALSE(reg::process_alive(999999999));
}

class RegistryFolder : public ::testing::Test {
  protected:
    uhf_test::Watchdog watchdog{std::chrono::seconds(30), "registry test"};
    uhf_test::PrivateDeviceFolders folders{"uhf-registry"};
    std::string run = folders.runtime_dir();
    std::string entry(const std::string& name, const std::string& text) {
        std::string path = run + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(RegistryFolder, OnlyPlainSmallPrivateFilesAreRead) {
    EXPECT_EQ(reg::read_entry(entry("ok.hid", "a=1\n")), "a=1\n");

    ASSERT_EQ(::mkfifo((run + "/fifo.hid").c_str(), 0600), 0);  // would block a plain read
    fs::create_symlink("/dev/zero", run + "/zero.hid");         // would never end
    fs::create_symlink(run + "/ok.hid", run + "/link.hid");
    fs::create_directory(run + "/dir.hid");
    const std::string huge = entry("huge.hid", "a=1\n");
    fs::resize_file(huge, 200u * 1024 * 1024);  // sparse: costs no disk
    entry("big.hid", "a=1\n#" + std::string(reg::kMaxEntryBytes, 'x') + "\n");
    const std::string open_to_all = entry("writable.hid", "a=1\n");
    ::chmod(open_to_all.c_str(), 0666);
    for (const char* name : {"fifo.hid", "zero.hid", "link.hid", "dir.hid", "huge.hid", "big.hid",
                             "writable.hid", "missing.hid"})
        EXPECT_FALSE(reg::read_entry(run + "/" + name)) << name;
}

TEST_F(RegistryFolder, WrittenEntriesArePrivateAndReplaceTheOldOne) {
    const std::string path = run + "/dev.port";
    ::umask(0);
    ASSERT_TRUE(reg::write_entry(path, "a=1\n"));
    ASSERT_TRUE(reg::write_entry(path, "a=2\n"));
    ::umask(022);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(reg::read_entry(path), "a=2\n");
    EXPECT_EQ(reg::entry_names(run, ".port"), std::vector<std::string>{"dev"});
}

TEST_F(RegistryFolder, FoldersAreMadePrivateAndUnsafeOnesRefusedWithTheReason) {
    auto made = reg::make_folder("hid");
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, run + "/hid");
    struct stat st {};
    ASSERT_EQ(::stat(made->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(reg::folder_problem(*made), "");
    EXPECT_EQ(reg::folder_for_reading("hid"), made);
    EXPECT_FALSE(reg::folder_for_reading("serial"));  // not made yet: nothing registered

    ::chmod(made->c_str(), 0777);
    EXPECT_NE(reg::folder_problem(*made).find("writable by group or others"), std::string::npos);
    EXPECT_FALSE(reg::folder_for_reading("hid"));
    std::string problem;
    EXPECT_FALSE(reg::make_folder("hid", &problem));
    EXPECT_EQ(platform::last_error(), platform::error::kAccessDenied);
    EXPECT_EQ(problem.rfind(*made, 0), 0u) << problem;  // names the folder first

    fs::remove(*made);
    fs::create_directory_symlink(folders.root(), *made);
    EXPECT_NE(reg::folder_problem(*made).find("symbolic link"), std::string::npos);
    EXPECT_FALSE(reg::make_folder("hid"));
}

TEST_F(RegistryFolder, AFolderOrEntryOfAnotherUserIsRefused) {
    const std::string own = entry("own.hid", "a=1\n");
    if (!uhf_test::other_user_owns(own)) GTEST_SKIP() << "needs root to give files away";
    EXPECT_FALSE(reg::read_entry(own));

    auto serial = reg::make_folder("serial");
    ASSERT_TRUE(serial);
    ASSERT_TRUE(uhf_test::other_user_owns(*serial));
    std::string problem;
    EXPECT_FALSE(reg::make_folder("serial", &problem));
    EXPECT_EQ(problem,
              *serial + " is owned by uid 65534, not by uid " + std::to_string(::geteuid()));
    EXPECT_FALSE(reg::folder_for_reading("serial"));

    // The runtime folder itself, e.g. /tmp/uhf-tools-<uid> made first by someone else.
    ASSERT_TRUE(uhf_test::other_user_owns(run));
    EXPECT_FALSE(reg::make_folder("hid", &problem));
    EXPECT_EQ(problem.rfind(run + " is owned by uid 65534", 0), 0u) << problem;
}
