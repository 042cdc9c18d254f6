#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tagwright/protocol/log_file.h"

namespace fs = std::filesystem;
namespace tp = tagwright::protocol;

namespace {

constexpr tp::LocalTime kWhen{2014, 5, 6, 9, 3, 7, 45};

class LogFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ =
            fs::temp_directory_path() /
            ("tagwright_log_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const char* name) const { return (dir_ / name).string(); }
    static std::string contents(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    tp::LogFileWriter writer_{[] { return kWhen; }, [] { return std::string("BENCH1"); }};
    fs::path dir_;
};

TEST(LogLine, FormatOfTheStampAndText) {
    EXPECT_EQ(tp::format_log_line(">>> M0,54,0,2", kWhen, "BENCH1"),
              "2014/05/06 09:03:07:045[BENCH1] >>> M0,54,0,2\r\n");
    // Line breaks in the text become spaces; milliseconds always take three digits.
    EXPECT_EQ(tp::format_log_line("a\r\nb", {2024, 12, 31, 23, 59, 59, 5}, ""),
              "2024/12/31 23:59:59:005[] a  b\r\n");
    EXPECT_EQ(tp::format_log_line("x", {2024, 1, 2, 0, 0, 0, 999}, "PC"),
              "2024/01/02 00:00:00:999[PC] x\r\n");
    // A name must fit a 29-character buffer; a longer one cannot be fetched.
    EXPECT_EQ(tp::format_log_line("x", kWhen, std::string(28, 'N')),
              "2014/05/06 09:03:07:045[" + std::string(28, 'N') + "] x\r\n");
    EXPECT_EQ(tp::format_log_line("x", kWhen, std::string(29, 'N')),
              "2014/05/06 09:03:07:045[] x\r\n");
}

TEST_F(LogFile, AppendsLinesAndKeepsWhatWasThere) {
    const std::string log = path("Tagwright.log");
    std::ofstream(log, std::ios::binary) << "old\r\n";
    EXPECT_TRUE(writer_.write("[TX] <LF>Q<CR>", log));
    EXPECT_TRUE(writer_.write("\nQ3000\r\n", log));
    EXPECT_EQ(contents(log),
              "old\r\n"
              "2014/05/06 09:03:07:045[BENCH1] [TX] <LF>Q<CR>\r\n"
              "2014/05/06 09:03:07:045[BENCH1]  Q3000  \r\n");
}

TEST_F(LogFile, FirstPathWinsAndEmptyTextWritesNothing) {
    const std::string first = path("Tagwright.log");
    const std::string second = path("Tagwright_RMC.log");
    EXPECT_TRUE(writer_.write("one", first, second));
    EXPECT_FALSE(writer_.write("", first, second));
    EXPECT_TRUE(writer_.write("two", "", second));
    EXPECT_FALSE(writer_.write("three", "", ""));
    EXPECT_EQ(contents(first), "2014/05/06 09:03:07:045[BENCH1] one\r\n");
    EXPECT_EQ(contents(second), "2014/05/06 09:03:07:045[BENCH1] two\r\n");
}

TEST_F(LogFile, FileThatCannotBeOpenedIsSkippedSilently) {
    EXPECT_FALSE(writer_.write("lost", path("no-such-folder/Tagwright.log")));
    EXPECT_FALSE(writer_.write("lost", dir_.string()));  // a folder is no file
    EXPECT_FALSE(fs::exists(path("no-such-folder")));
}

TEST_F(LogFile, OnlyARegularFileIsWrittenAndNothingBlocks) {
    // A FIFO with a reader would take the lines, one without would hold the
    // open until a reader came; a device is no log file either.
    const std::string fifo = path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_FALSE(writer_.write("lost", fifo));
    char byte = 0;
    EXPECT_EQ(::read(reader, &byte, 1), 0);  // nothing reached it
    ::close(reader);
    EXPECT_FALSE(writer_.write("lost", fifo));  // and without a reader: no hang
    EXPECT_FALSE(writer_.write("lost", "/dev/null"));

    std::string why;
    EXPECT_FALSE(tp::check_log_file(fifo, &why));
    EXPECT_EQ(why, "not a regular file");
    EXPECT_FALSE(tp::check_log_file(path("no-such-folder/x.log"), &why));
    EXPECT_EQ(why, "No such file or directory");
    EXPECT_TRUE(tp::check_log_file(path("new.log"), &why));
    EXPECT_TRUE(fs::is_regular_file(path("new.log")));
}

TEST(LogClock, NowIsAPlausibleLocalTime) {
    const tp::LocalTime now = tp::local_time_now();
    EXPECT_GE(now.year, 2020);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.millisecond, 0);
    EXPECT_LE(now.millisecond, 999);
}

}  // namespace
