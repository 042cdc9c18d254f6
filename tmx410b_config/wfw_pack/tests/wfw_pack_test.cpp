// wfw-pack as a program: what it packs the tool's loader reads back, with
// the built-in key or another one, and its refusals.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tmx_files/firmware_file.h"
#include "uhf_test/programs.h"
#include "uhf_test/support.h"

namespace fs = std::filesystem;
namespace files = tmx::files;

namespace {

uhf_test::ProgramRun run(const std::string& args) {
    return uhf_test::run_program(std::string(WFW_PACK_PATH) + " " + args);
}

class WfwPack : public ::testing::Test {
  protected:
    WfwPack() {
        dir_ = fs::temp_directory_path() /
               ("wfw-pack-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    ~WfwPack() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path dir_;
};

}  // namespace

TEST_F(WfwPack, PackedFileLoadsInTheToolAndUnpacksBack) {
    write("image.bin", {1, 2, 3});
    uhf_test::ProgramRun r = run("TMX-410B-KEY 0120 " + path("image.bin") + " " + path("fw.wfw"));
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "length=3 checksum=0006\n");
    EXPECT_EQ(read("fw.wfw").size(), 19u);

    auto load = files::load_firmware_file(path("fw.wfw"), "TMX-410B KEY");
    ASSERT_TRUE(load.ok());
    EXPECT_EQ(load.image->checksum, 6);
    EXPECT_EQ(load.image->version_text(), "0120");

    r = run("--unpack " + path("fw.wfw") + " " + path("back.bin"));
    ASSERT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("type=TMX-410B-KEY\nversion=0120\nlength=3\nchecksum=0006\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(read("back.bin"), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(WfwPack, OtherKeyCapAndRefusals) {
    write("full.bin", std::vector<uint8_t>(63488, 0x01));
    ASSERT_EQ(
        run("--key 0011223344556677 TMX-410B 0130 " + path("full.bin") + " " + path("full.wfw"))
            .code,
        0);
    uhf_test::ProgramRun r = run("--key 0011223344556677 --unpack " + path("full.wfw"));
    ASSERT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("length=63488\nchecksum=F800\n"), std::string::npos) << r.out;
    // With the built-in key the same file unscrambles to other bytes.
    EXPECT_EQ(run("--unpack " + path("full.wfw")).out.find("checksum=F800"), std::string::npos);

    // Beyond what the reader takes: refused whole, never cut.
    write("big.bin", std::vector<uint8_t>(63488 + 1, 0x01));
    EXPECT_EQ(run("TMX-410B 0130 " + path("big.bin") + " " + path("big.wfw")).code, 1);
    EXPECT_FALSE(fs::exists(path("big.wfw")));
    write("big.wfw",
          files::encode_firmware_file("TMX-410B", "0130", std::vector<uint8_t>(63488 + 10, 1),
                                      files::default_firmware_key()));
    EXPECT_EQ(run("--unpack " + path("big.wfw")).code, 1);
    // No image at all: a header alone would flash nothing.
    write("empty.bin", {});
    r = uhf_test::run_program(WFW_PACK_PATH,
                              {"TMX-410B", "0130", path("empty.bin"), path("empty.wfw")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("is empty"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(path("empty.wfw")));
    // A header's control bytes are shown escaped, never sent to the terminal.
    write("odd.wfw", files::encode_firmware_file("\x1b[2J\nAB", "01\r0", std::vector<uint8_t>{1},
                                                 files::default_firmware_key()));
    r = run("--unpack " + path("odd.wfw"));
    EXPECT_NE(r.out.find("type=\\x1B[2J\\x0AAB     \nversion=01\\x0D0\n"), std::string::npos)
        << r.out;

    EXPECT_EQ(run("--key 0011 TMX 0130 a b").code, 2);
    EXPECT_EQ(run("TOO-LONG-TYPE-TEXT 0130 a b").code, 2);
    EXPECT_EQ(run("TMX 01300 a b").code, 2);
    EXPECT_EQ(run("TMX 0130 " + path("missing.bin") + " " + path("x.wfw")).code, 1);
    write("short.wfw", {1, 2, 3});
    EXPECT_EQ(run("--unpack " + path("short.wfw")).code, 1);
    EXPECT_EQ(run("only two").code, 2);
}

// A FIFO or a device as input fails at once: nothing blocks on a writer
// that never comes, nothing reads /dev/zero until memory runs out.
TEST_F(WfwPack, InputsThatAreNotRegularFilesFailAtOnce) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(30));
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    for (const std::string& input : {path("fifo"), std::string("/dev/zero")}) {
        SCOPED_TRACE(input);
        EXPECT_EQ(run("TMX-410B 0130 " + input + " " + path("out.wfw")).code, 1);
        EXPECT_EQ(run("--unpack " + input).code, 1);
    }
    EXPECT_FALSE(fs::exists(path("out.wfw")));
}

// An output that is not a file is never replaced by one: a device takes
// the bytes in place, a folder is refused; a name near the system's limit
// is written like any other.
TEST_F(WfwPack, OutputsThatAreNotFilesAreNeverReplaced) {
    write("image.bin", {1, 2, 3});
    ASSERT_EQ(run("TMX-410B 0120 " + path("image.bin") + " " + path("fw.wfw")).code, 0);
    uhf_test::ProgramRun r = run("--unpack " + path("fw.wfw") + " /dev/null");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    fs::create_directories(path("folder.bin"));
    r = uhf_test::run_program(WFW_PACK_PATH, {"--unpack", path("fw.wfw"), path("folder.bin")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Not a regular file"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_directory(path("folder.bin")));

    const std::string long_name = path(std::string(240, 'w') + ".wfw");
    for (int i = 0; i < 2; ++i) {  // made, then replaced
        r = run("TMX-410B 0120 " + path("image.bin") + " " + long_name);
        EXPECT_EQ(r.code, 0) << r.err;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4);
}

// A full disk: the good file that was there stays as it was, and no
// half-written file is left beside it. Runs in a mount namespace of its own
// with a one-page tmpfs.
TEST_F(WfwPack, FullDiskLeavesTheOldFileWhole) {
    write("image.bin", std::vector<uint8_t>(2000, 0x5A));
    ASSERT_EQ(run("TMX-410B 0120 " + path("image.bin") + " " + path("good.wfw")).code, 0);
    write("new.bin", std::vector<uint8_t>(3000, 0x33));
    const std::string disk = path("disk");
    fs::create_directories(disk);
    const std::string script = "mount -t tmpfs -o size=4k none " + disk + " || exit 99; cp " +
                               path("good.wfw") + " " + disk + "/fw.wfw || exit 98; " +
                               WFW_PACK_PATH + " TMX-410B 0130 " + path("new.bin") + " " + disk +
                               "/fw.wfw; echo rc=$?; cmp -s " + path("good.wfw") + " " + disk +
                               "/fw.wfw && echo same; ls " + disk + " | wc -l";
    const uhf_test::ProgramRun r = uhf_test::run_program("unshare -rm sh -c '" + script + "'");
    if (r.code == 99 || r.code == 98 || r.out.empty())
        GTEST_SKIP() << "no tmpfs could be mounted here (" << r.code << ")";
    EXPECT_EQ(r.out, "rc=1\nsame\n1\n");
}
