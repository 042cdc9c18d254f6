// Scenario texts: what is refused, and what a valid one puts in the field.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "sim/uhf_reader_sim.h"
#include "sim_host.h"
#include "uhf_test/support.h"

namespace {

TEST(UhfSimScenario, InvalidTextsAreRefusedWithLineAndReason) {
    struct Case {
        std::string text;
        const char* expect;  // part of the message
    };
    const Case cases[] = {
        {"tag tid=E200\n", "line 1: a tag needs an epc"},
        {"# ok\n\ntag epc=E20\n", "line 3: epc needs 4 hex digits"},
        {"tag epc=E200 user=XYZW\n", "user needs 4 hex digits"},
        {"tag epc=E200 colour=red\n", "unknown key 'colour'"},
        {"tag epc=E200 access=123456789\n", "access needs 1 to 8"},
        {"tag epc=E200 lock=user:sealed\n", "bad lock entry 'user:sealed'"},
        {"tag epc=E200 lock=bank:locked\n", "bad lock entry"},
        {"tag epc=E200 error=Q\n", "error must be one of"},
        {"tag epc=E200 error_after=-1\n", "error_after needs"},
        {"tag epc=E200 keeps_old=maybe\n", "keeps_old must be yes or no"},
        {"tag epc=E200 pc=30\n", "pc needs 4 hex digits"},
        {"tag epc=E200 field=gone\n", "field must be in or out"},
        {"tag epc=E200 user\n", "expected key=value"},
        {"reader version=2\n", "expected 'tag'"},
        {"tag epc=" + std::string(32 * 4, '0') + "\n", "longer than 31 words"},
    };
    sim::UhfReaderSim reader;
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(reader.load_scenario(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(UhfSimScenario, ValidTextShapesTheField) {
    sim_test::PrivateRuntime runtime;
    sim_test::Watchdog watchdog;
    sim::UhfReaderSimOptions o;
    o.scenario_text =
        "# two tags\n"
        "tag epc=AAAA1111 pc=3400 kill=1 # a comment after the tag\n"
        "\n"
        "   tag   epc=BBBB tid=E2001234 user=00010002 lock=user:locked access=0A0B0C0D\n";
    sim::UhfReaderSim reader(o);
    std::string error;
    ASSERT_TRUE(reader.start(&error)) << error;
    sim_test::Host host(reader.port_name());
    ASSERT_TRUE(host.ok());
    EXPECT_EQ(host.exchange("\nU\r"), "\nU3400AAAA1111\r\nU0800BBBB\r\nU\r\n");
    EXPECT_EQ(host.exchange("\nR3,0,1\r"), "\n3\r\n");  // the first tag has no user bank
    EXPECT_EQ(host.exchange("\nR0,0,2\r"), "\nR00000001\r\n");
    EXPECT_EQ(host.exchange("\nT1,20,10,BBBB\r"), "\nT1\r\n");
    EXPECT_EQ(host.exchange("\nW3,0,1,FFFF\r"), "\n4\r\n");
    EXPECT_EQ(host.exchange("\nPA0B0C0D\r"), "\nP\r\n");
    EXPECT_EQ(host.exchange("\nW3,0,1,FFFF\r"), "\nZ1\r\n");
}

}  // namespace

namespace {

TEST(UhfSimScenarioFile, OnlyARegularFileOfBoundedSizeIsRead) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(20), "scenario file");
    uhf_test::PrivateDeviceFolders folders("scenario-file");
    ASSERT_TRUE(folders.ok());
    const std::string dir = folders.root();
    const std::string fifo = dir + "/fifo", big = dir + "/big", good = dir + "/good";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(big) << std::string(sim::kMaxScenarioBytes + 1, '#');
    std::ofstream(good) << "tag epc=E2001234\n";

    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {
        {fifo, "not a regular file"},         // would block until a writer came
        {"/dev/zero", "not a regular file"},  // would never end
        {dir, "not a regular file"},          // would read as an empty field
        {big, "larger than"},
        {dir + "/missing", "No such file"},
    };
    for (const Case& c : cases) {
        std::string text, error;
        EXPECT_FALSE(sim::read_scenario_file(c.path, text, &error)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
    }
    std::string text, error;
    ASSERT_TRUE(sim::read_scenario_file(good, text, &error)) << error;
    EXPECT_EQ(text, "tag epc=E2001234\n");

    sim::UhfReaderSimOptions o;
    o.register_port = false;
    o.scenario_file = fifo;
    sim::UhfReaderSim reader(o);
    EXPECT_FALSE(reader.start(&error));
}

}  // namespace

namespace {

TEST(UhfSimField, TagsEnterAndLeaveAndKeepWhatWasWrittenToThem) {
    sim_test::PrivateRuntime runtime;
    sim_test::Watchdog watchdog;
    sim::UhfReaderSimOptions o;
    o.scenario_text =
        "tag epc=AAAA tid=E2001111\n"
        "tag epc=BBBB tid=E2002222 field=out\n";
    sim::UhfReaderSim reader(o);
    std::string error;
    ASSERT_TRUE(reader.start(&error)) << error;
    sim_test::Host host(reader.port_name());
    ASSERT_TRUE(host.ok());
    EXPECT_EQ(host.exchange("\nU\r"), "\nU0800AAAA\r\nU\r\n");
    EXPECT_EQ(host.exchange("\nT\r"), "\nT1\r\n");

    ASSERT_TRUE(reader.set_in_field(0, false));
    ASSERT_TRUE(reader.set_in_field(1, true));
    EXPECT_FALSE(reader.set_in_field(2, true));
    EXPECT_EQ(host.exchange("\nR2,0,1\r"), "\nRE200\r\n");
    EXPECT_EQ(host.exchange("\nW1,2,1,CCCC\r"), "\nZ1\r\n");
    EXPECT_EQ(host.exchange("\nW0,2,2,1234ABCD\r"), "\nZ2\r\n");
    EXPECT_EQ(host.exchange("\nP1234ABCD\r"), "\nP\r\n");
    EXPECT_EQ(host.exchange("\nL0A0,0A0\r"), "\nOK\r\n");

    // Out and back in: the EPC, the password and the locks stay.
    ASSERT_TRUE(reader.set_in_field(1, false));
    EXPECT_EQ(host.exchange("\nQ\r"), "\nQ\r\n");
    EXPECT_EQ(host.exchange("\nW1,2,1,DDDD\r"), "\nW\r\n");
    ASSERT_TRUE(reader.set_in_field(1, true));
    EXPECT_EQ(host.exchange("\nU\r"), "\nU0800CCCC\r\nU\r\n");
    EXPECT_EQ(host.exchange("\nP0\r"), "\nP\r\n");
    EXPECT_EQ(host.exchange("\nW1,2,1,DDDD\r"), "\n4\r\n");

    const std::vector<sim::UhfTagState> tags = reader.tag_states();
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_FALSE(tags[0].in_field);
    EXPECT_EQ(tags[0].pc_and_epc, "0800AAAA");
    EXPECT_TRUE(tags[1].in_field);
    EXPECT_EQ(tags[1].pc_and_epc, "0800CCCC");
    EXPECT_EQ(tags[1].tid, "E2002222");
    EXPECT_EQ(tags[1].access_password, 0x1234ABCDu);
    EXPECT_TRUE(tags[1].epc_locked);
    EXPECT_FALSE(tags[1].epc_permanent);
    EXPECT_TRUE(tags[1].access_locked);
}

}  // namespace
