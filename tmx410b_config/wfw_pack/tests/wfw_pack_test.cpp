// wfw-pack as a program: what it packs the tool's loader reads back, with
// the built-in key or another one, and its refusals.
#include <gtest/gtest.h>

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

TEST_F(WfwPack, OtherKeyOverCapAndRefusals) {
    std::vector<uint8_t> big(63488 + 10, 0x01);
    write("big.bin", big);
    ASSERT_EQ(
        run("--key 0011223344556677 TMX-410B 0130 " + path("big.bin") + " " + path("big.wfw")).code,
        0);
    uhf_test::ProgramRun r = run("--key 0011223344556677 --unpack " + path("big.wfw"));
    ASSERT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("length=63488\nchecksum=F800\ncut=10"), std::string::npos) << r.out;
    // With the built-in key the same file unscrambles to other bytes.
    EXPECT_EQ(run("--unpack " + path("big.wfw")).out.find("checksum=F800"), std::string::npos);

    EXPECT_EQ(run("--key 0011 TMX 0130 a b").code, 2);
    EXPECT_EQ(run("TOO-LONG-TYPE-TEXT 0130 a b").code, 2);
    EXPECT_EQ(run("TMX 01300 a b").code, 2);
    EXPECT_EQ(run("TMX 0130 " + path("missing.bin") + " " + path("x.wfw")).code, 1);
    write("short.wfw", {1, 2, 3});
    EXPECT_EQ(run("--unpack " + path("short.wfw")).code, 1);
    EXPECT_EQ(run("only two").code, 2);
}
