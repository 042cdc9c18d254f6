// Inventory records: one per distinct tag of a cycle with the count so far,
// the PC and EPC read from the tag text, and CSV and JSON that hold any byte
// a reader may send.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <latch>
#include <thread>

#include "tagwright/session/inventory_record.h"
#include "tagwright/session/record_file_sink.h"
#include "tagwright/session/record_format.h"
#include "uhf_test/support.h"

namespace {

namespace s = tagwright::session;
namespace p = tagwright::protocol;

s::InventoryRecord sample() {
    return {
        "2026-12-31T12:00:00.123Z", 3, "COM7", "SSIM00001", "U3000E20000172211006612345601", "3000",
        "E20000172211006612345601", 2};
}

TEST(InventoryRecord, TimeIsIso8601UtcWithMilliseconds) {
    platform::SystemTime t;
    t.year = 2026, t.month = 1, t.day = 2, t.hour = 3, t.minute = 4, t.second = 5;
    t.milliseconds = 7;
    EXPECT_EQ(s::iso8601_utc(t), "2026-01-02T03:04:05.007Z");
}

TEST(InventoryRecord, ReaderIdLosesOnlyTheLineEndsAroundIt) {
    EXPECT_EQ(s::reader_id_text("\nSSIM00001\r\n"), "SSIM00001");
    EXPECT_EQ(s::reader_id_text("\r\n"), "");
    EXPECT_EQ(s::reader_id_text("\nA\rB \r"), "A\rB ");
}

TEST(InventoryRecord, PcAnnouncesHowManyEpcWordsFollow) {
    struct Case {
        const char* tag;
        const char* pc;
        const char* epc;
    } cases[] = {
        {"U3000E20000172211006612345601", "3000", "E20000172211006612345601"},
        // A CRC or more words after the EPC are not part of it.
        {"U3000E20000172211006612345601ABCD", "3000", "E20000172211006612345601"},
        {"U1000E2001234", "1000", "E2001234"},
        {"U0000", "0000", ""},
        {"U3400E2001234", "3400", "E2001234"},  // announces 6 words, holds 2
        {"U30", "", ""},
        {"UZZZZ1234", "", ""},
        {"U", "", ""},
        {"U1000E2\x01"
         "1234",
         "1000", "E2"},
    };
    for (const Case& c : cases) {
        const s::PcAndEpc got = s::split_pc_and_epc(c.tag);
        EXPECT_EQ(got.pc, c.pc) << c.tag;
        EXPECT_EQ(got.epc, c.epc) << c.tag;
    }
}

TEST(InventoryRecord, OneRecordPerDistinctTagOfTheCycleWithTheCountSoFar) {
    p::TagTable table;
    table.merge_reply("\nU3000AAAA\r\nU\r\n");
    const std::vector<std::size_t> touched =
        table.merge_reply("\nU1000BBBB\r\nU3000AAAA\r\nU1000BBBB\r\nU\r\n");
    const s::CycleStamp stamp{"2026-12-31T12:00:00.123Z", 2, "COM7", "SSIM00001"};
    const std::vector<s::InventoryRecord> records = s::cycle_records(stamp, table, touched);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].tag, "U1000BBBB");
    EXPECT_EQ(records[0].count, 2u);  // twice in this reply
    EXPECT_EQ(records[0].epc, "BBBB");
    EXPECT_EQ(records[1].tag, "U3000AAAA");
    EXPECT_EQ(records[1].count, 2u);  // once before, once now
    EXPECT_EQ(records[1].cycle, 2u);
    EXPECT_EQ(records[1].port, "COM7");
    EXPECT_TRUE(s::cycle_records(stamp, table, table.merge_reply("\nU\r\n")).empty());
}

TEST(RecordFormat, CsvAndJsonLinesOfOneRecord) {
    EXPECT_EQ(s::csv_header_line(), "time,cycle,port,reader_id,tag,pc,epc,count\n");
    EXPECT_EQ(s::csv_line(sample()),
              "2026-12-31T12:00:00.123Z,3,COM7,SSIM00001,U3000E20000172211006612345601,3000,"
              "E20000172211006612345601,2\n");
    EXPECT_EQ(s::json_object(sample()),
              "{\"time\":\"2026-12-31T12:00:00.123Z\",\"cycle\":3,\"port\":\"COM7\","
              "\"reader_id\":\"SSIM00001\",\"tag\":\"U3000E20000172211006612345601\","
              "\"pc\":\"3000\",\"epc\":\"E20000172211006612345601\",\"count\":2}");
    EXPECT_EQ(s::format_records(s::RecordFormat::Jsonl, {sample(), sample()}),
              s::json_object(sample()) + "\n" + s::json_object(sample()) + "\n");
    EXPECT_EQ(s::format_records(s::RecordFormat::Table, {sample()}), "");
}

TEST(RecordFormat, EveryByteAReaderMaySendKeepsTheShapeOfALine) {
    struct Case {
        std::string text;
        std::string csv;
        std::string json;
    } cases[] = {
        {"plain", "plain", "\"plain\""},
        {"", "", "\"\""},
        {"a,b", "\"a,b\"", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "back\\slash", "\"back\\\\slash\""},
        {"cr\rlf\ntab\t", "\"cr\rlf\ntab\t\"", "\"cr\\rlf\\ntab\\t\""},
        {std::string("nul\0esc\x1b"
                     "del\x7f",
                     12),
         std::string("\"nul\0esc\x1b"
                     "del\x7f\"",
                     14),
         "\"nul\\u0000esc\\u001bdel\\u007f\""},
        {" padded ", "\" padded \"", "\" padded \""},
        {"caf\xc3\xa9", "caf\xc3\xa9", "\"caf\xc3\xa9\""},              // valid UTF-8 is kept
        {"\xff\xfe", "\xff\xfe", "\"\\u00ff\\u00fe\""},                 // stray bytes
        {"\xc3", "\xc3", "\"\\u00c3\""},                                // cut sequence
        {"\xc0\xaf", "\xc0\xaf", "\"\\u00c0\\u00af\""},                 // overlong "/"
        {"\xed\xa0\x80", "\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},  // surrogate
        {"\xf0\x9f\x93\xa1", "\xf0\x9f\x93\xa1", "\"\xf0\x9f\x93\xa1\""},
        // What a spreadsheet runs as a formula is text after an apostrophe
        // in CSV; JSON keeps the bytes.
        {"=HYPERLINK(1)", "'=HYPERLINK(1)", "\"=HYPERLINK(1)\""},
        {"+1", "'+1", "\"+1\""},
        {"-1", "'-1", "\"-1\""},
        {"@SUM", "'@SUM", "\"@SUM\""},
        {"\t=1", "\"'\t=1\"", "\"\\t=1\""},
        {"\r=1", "\"'\r=1\"", "\"\\r=1\""},
        {"=a,b", "\"'=a,b\"", "\"=a,b\""},
        {"a=1-2", "a=1-2", "\"a=1-2\""},  // only the first byte counts
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s::csv_field(c.text), c.csv);
        EXPECT_EQ(s::json_string(c.text), c.json);
    }
    s::InventoryRecord r = sample();
    r.reader_id = "R,\"1\"";
    EXPECT_EQ(s::csv_line(r),
              "2026-12-31T12:00:00.123Z,3,COM7,\"R,\"\"1\"\"\",U3000E20000172211006612345601,3000,"
              "E20000172211006612345601,2\n");
    EXPECT_NE(s::json_object(r).find(",\"reader_id\":\"R,\\\"1\\\"\","), std::string::npos);
}

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RecordFileSink, ANewOrEmptyCsvFileGetsTheHeaderAnExistingOneDoesNot) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(20), "record file sink");
    uhf_test::PrivateDeviceFolders folders;
    const std::filesystem::path root = folders.root();
    const std::string line = s::csv_line(sample());
    {
        s::RecordFileSink sink(s::RecordFormat::Csv);
        ASSERT_TRUE(sink.open(root / "new.csv")) << sink.error();
        ASSERT_TRUE(sink.write_cycle({sample()}));
    }
    EXPECT_EQ(slurp(root / "new.csv"), s::csv_header_line() + line);
    {
        s::RecordFileSink again(s::RecordFormat::Csv);
        ASSERT_TRUE(again.open(root / "new.csv"));
        ASSERT_TRUE(again.write_cycle({sample()}));
        ASSERT_TRUE(again.write_cycle({}));
    }
    EXPECT_EQ(slurp(root / "new.csv"), s::csv_header_line() + line + line);

    std::ofstream(root / "empty.csv");
    {
        s::RecordFileSink sink(s::RecordFormat::Csv);
        ASSERT_TRUE(sink.open(root / "empty.csv"));
    }
    EXPECT_EQ(slurp(root / "empty.csv"), s::csv_header_line());

    std::ofstream(root / "old.jsonl") << "{}\n";
    {
        s::RecordFileSink sink(s::RecordFormat::Jsonl);
        ASSERT_TRUE(sink.open(root / "old.jsonl"));
        ASSERT_TRUE(sink.write_cycle({sample()}));
    }
    EXPECT_EQ(slurp(root / "old.jsonl"), "{}\n" + s::json_object(sample()) + "\n");
}

// A run cut short (a full disk) leaves an unfinished last line: it stays, on
// a line of its own, and the first record starts a line. A header is a
// header only with its line end, and the refusal shows no raw control bytes.
TEST(RecordFileSink, AnUnfinishedLineStaysOnItsOwnAndAHeaderNeedsItsLineEnd) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(20), "record file sink ends");
    uhf_test::PrivateDeviceFolders folders;
    const std::filesystem::path root = folders.root();
    const std::string header = s::csv_header_line();
    const std::string csv = s::csv_line(sample());
    const std::string json = s::json_object(sample()) + "\n";
    struct Case {
        const char* name;
        s::RecordFormat format;
        std::string before;
        int cycles;
        std::string after;  // empty: refused
        std::string error = {};
    } cases[] = {
        {"cut.csv", s::RecordFormat::Csv, header + "2026-12-31T12:00:00.1", 2,
         header + "2026-12-31T12:00:00.1\n" + csv + csv},
        {"cut.jsonl", s::RecordFormat::Jsonl, "{\"time\":", 1, "{\"time\":\n" + json},
        {"whole.jsonl", s::RecordFormat::Jsonl, "{}\n", 1, "{}\n" + json},
        {"idle.jsonl", s::RecordFormat::Jsonl, "{", 0, "{"},  // no record, no change
        {"header-only.csv", s::RecordFormat::Csv, header.substr(0, header.size() - 1), 1, "",
         "its first line \"time,cycle,port,reader_id,tag,pc,epc,count\" is no whole CSV header "
         "(it has no line end)"},
        {"half-header.csv", s::RecordFormat::Csv, "time,cyc", 1, "",
         "its first line \"time,cyc\" is no whole CSV header (it has no line end)"},
        {"escape.csv", s::RecordFormat::Csv, "\x1b[2Jtime\r\n", 1, "",
         "its CSV header \"\\x1B[2Jtime\\x0D\" differs from the one this run writes, "
         "\"time,cycle,port,reader_id,tag,pc,epc,count\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = root / c.name;
        std::ofstream(path, std::ios::binary) << c.before;
        {
            s::RecordFileSink sink(c.format);
            const bool opened = sink.open(path);
            EXPECT_EQ(opened, !c.after.empty()) << sink.error();
            EXPECT_EQ(sink.error(), c.error);
            for (int i = 0; opened && i < c.cycles; ++i) ASSERT_TRUE(sink.write_cycle({sample()}));
        }
        EXPECT_EQ(slurp(path), c.after.empty() ? c.before : c.after);
    }
}

// Runs that start on one new CSV file at the same moment write one header.
TEST(RecordFileSink, RunsStartingTogetherOnANewFileWriteOneHeader) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(60), "record file sink race");
    uhf_test::PrivateDeviceFolders folders;
    const std::filesystem::path root = folders.root();
    const std::string line = s::csv_line(sample());
    for (int round = 0; round < 40; ++round) {
        const std::filesystem::path path = root / ("race" + std::to_string(round) + ".csv");
        std::latch together(4);
        auto run = [&] {
            s::RecordFileSink sink(s::RecordFormat::Csv);
            together.arrive_and_wait();
            ASSERT_TRUE(sink.open(path)) << sink.error();
            ASSERT_TRUE(sink.write_cycle({sample()}));
        };
        std::thread a(run), b(run), c(run), d(run);
        a.join(), b.join(), c.join(), d.join();
        ASSERT_EQ(slurp(path), s::csv_header_line() + line + line + line + line) << round;
    }
}

TEST(RecordFileSink, OnlyRegularFilesAndTheReasonWhenNot) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(20), "record file sink refusals");
    uhf_test::PrivateDeviceFolders folders;
    const std::string root = folders.root();
    ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string reason;
    } cases[] = {
        {root, "Is a directory"},
        {root + "/pipe", "Not a regular file"},  // no reader: refused without blocking
        {"/dev/null", "Not a regular file"},
        {root + "/missing/x.csv", "No such file or directory"},
    };
    for (const Case& c : cases) {
        s::RecordFileSink sink(s::RecordFormat::Csv);
        EXPECT_FALSE(sink.open(c.path)) << c.path;
        EXPECT_EQ(sink.error(), c.reason) << c.path;
    }
}

}  // namespace
