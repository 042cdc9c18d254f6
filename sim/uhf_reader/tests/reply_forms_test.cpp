// The reply forms of every command, over the pty, with the built-in field.
#include <gtest/gtest.h>

#include "sim/uhf_reader_sim.h"
#include "sim_host.h"

namespace {

using sim_test::visible;

struct Step {
    const char* command;  // without LF and CR
    const char* reply;    // without the leading LF and the final CR LF
};

struct UhfSimReplies : ::testing::Test {
    sim_test::PrivateRuntime runtime;
    sim_test::Watchdog watchdog{60};
    sim::UhfReaderSim reader;
    std::unique_ptr<sim_test::Host> host;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(reader.start(&error)) << error;
        host = std::make_unique<sim_test::Host>(reader.port_name());
        ASSERT_TRUE(host->ok());
    }
    void run(std::initializer_list<Step> steps) {
        for (const Step& s : steps) {
            const std::string got = host->exchange("\n" + std::string(s.command) + "\r");
            EXPECT_EQ(visible(got), visible("\n" + std::string(s.reply) + "\r\n"))
                << "command " << s.command;
        }
    }
};

TEST_F(UhfSimReplies, InformationAndBasicReads) {
    run({
        {"V", "V1.00 UHF SIM"},
        {"S", "SSIM00001"},
        {"Q", "Q3000E20000172211006612345601"},
        {"R2,0,4", "RE2003412A0010000"},          // the TID command
        {"R1,2,6", "RE20000172211006612345601"},  // EPC words
        {"R1,1,1", "R3000"},                      // PC
        {"R3,0,4", "R1111222233334444"},
        {"R3,0,0", "R1111222233334444"},  // 0 words: to the end of the bank
        {"R0,0,4", "R0000000000000000"},  // no passwords set
        {"R3,3,2", "3"},                  // beyond the user bank
        {"R3,4,1", "3"},
        {"R2,0,7", "3"},
        {"R4,0,1", "X"},  // no such bank
        {"R3,0", "X"},
        {"R3,G,1", "X"},
        {"Y", "X"},  // unknown command
    });
}

TEST_F(UhfSimReplies, WritesWholeAndPartial) {
    run({
        {"W3,0,2,ABCD1234", "Z2"},
        {"R3,0,4", "RABCD123433334444"},
        {"W3,3,2,00010002", "3Z1"},  // one word fits, then the bank ends
        {"R3,3,1", "R0001"},
        {"W3,4,1,0000", "3"},  // nothing fits
        {"W2,0,1,0000", "4"},  // TID is locked for good
        {"W3,0,2,ABC", "X"},   // data does not match the count
        {"W3,0,0,", "X"},
        {"W3,0,1,GGGG", "X"},
        {"W1,2,1,1234", "Z1"},  // EPC: the inventory shows the new EPC at once
        {"Q", "Q3000123400172211006612345601"},
    });
}

TEST_F(UhfSimReplies, EpcWriteKeepsCrcInStepWithPcAndEpc) {
    const std::string before = host->exchange("\nR1,0,1\r");
    run({{"W1,7,1,0000", "Z1"}});
    const std::string after = host->exchange("\nR1,0,1\r");
    EXPECT_NE(before, after);
    run({{"W1,7,1,5601", "Z1"}});
    EXPECT_EQ(host->exchange("\nR1,0,1\r"), before);
}

TEST_F(UhfSimReplies, SelectAddressesOneTag) {
    run({
        {"T1,20,60,E20000172211006612345603", "T1"},
        {"Q", "Q3000E20000172211006612345603"},
        {"T1,20,10,E200", "T3"},  // three of four EPCs start with E200
        {"Q", "Q3000E20000172211006612345601"},
        {"T2,5C,4,4", "T1"},  // TID bits: last digit of tag 4
        {"Q",
         "Q3000"
         "3005FB63AC1F3841EC880467"},
        {"T1,20,10,FFFF", "T0"},  // matches nobody: every single-tag command finds no tag
        {"Q", "Q"},
        {"R1,2,1", "R"},
        {"W3,0,1,0000", "W"},
        {"L002,002", "L"},
        {"K87654321,0", "K"},
        {"T", "T4"},  // cleared
        {"Q", "Q3000E20000172211006612345601"},
        {"T0,0,8,FF", "X"},  // the reserved bank cannot be selected
        {"T1,20,8,F", "X"},  // fewer digits than bits
        {"T1,4000,8,FF", "X"},
    });
}

TEST_F(UhfSimReplies, AccessPasswordGuardsLockedMemory) {
    run({
        {"T1,20,60,E20000172211006612345603", "T1"},
        {"R3,0,1", "R0000"},   // reading the user bank needs no password
        {"W3,0,1,1111", "4"},  // writing it does
        {"R0,2,2", "4"},       // the access password is read-locked
        {"L002,000", "4"},     // locking needs the secured state
        {"P12345678", "P"},
        {"W3,0,1,1111", "Z1"},
        {"R0,2,2", "R12345678"},
        {"P11111111", "P"},  // a wrong password fails every access
        {"R3,0,1", "4"},
        {"W3,0,1,2222", "4"},
        {"P12345678", "P"},
        {"L002,000", "OK"},  // user bank unlocked: now writable without a password
        {"P0", "P"},
        {"W3,0,1,3333", "Z1"},
        {"R3,0,1", "R3333"},
        {"PXYZ", "X"},
        {"P123456789", "X"},
    });
}

TEST_F(UhfSimReplies, LockStates) {
    run({
        {"L002,002", "OK"},  // tag 1 has no access password: it is always secured
        {"W3,0,1,1111", "Z1"},
        {"L003,003", "OK"},  // user bank locked for good
        {"W3,0,1,2222", "4"},
        {"L003,000", "4"},  // a permanent lock cannot be undone
        {"L002,000", "4"},
        {"L00C,008", "4"},  // TID is permalocked
        {"L008,000", "4"},
        {"L00C,00C", "OK"},  // asking for the lock it has is no change
        {"L0G0,000", "X"},
        {"L0002,002", "X"},
    });
}

TEST_F(UhfSimReplies, KillTakesATagOutOfTheField) {
    run({
        {"K00000000,0", "0"},  // tag 1: a zero kill password cannot kill
        {"T1,20,60,3005FB63AC1F3841EC880467", "T1"},
        {"K00000001,0", "4"},  // wrong kill password
        {"K87654321,8", "X"},
        {"K87654321", "X"},
        {"K87654321,0", "OK"},
        {"Q", "Q"},
        {"T", "T3"},
    });
    const std::string run_text = host->exchange("\nU\r");
    EXPECT_EQ(run_text.find("3005FB63"), std::string::npos) << visible(run_text);
}

TEST_F(UhfSimReplies, MultiTagRun) {
    EXPECT_EQ(visible(host->exchange("\nU\r")), visible("\nU3000E20000172211006612345601\r\n"
                                                        "U3000E20000172211006612345602\r\n"
                                                        "U3000E20000172211006612345603\r\n"
                                                        "U30003005FB63AC1F3841EC880467\r\n"
                                                        "U\r\n"));
    ASSERT_TRUE(reader.load_scenario(""));
    EXPECT_EQ(visible(host->exchange("\nU\r")), visible("\nU\r\n"));
    EXPECT_EQ(visible(host->exchange("\nQ\r")), visible("\nQ\r\n"));
    EXPECT_EQ(visible(host->exchange("\nR2,0,4\r")), visible("\nR\r\n"));
}

TEST_F(UhfSimReplies, RemoteControlKeysAreEchoed) {
    run({
        {"M0,53,0,2", "M0,53,0,2"},
        {"M0,73,0,37", "M0,73,0,37"},
        {"M1,50,3,FFFFFFFF,37", "M1,50,3,FFFFFFFF,37"},
        {"M0,53,7,2", "X"},  // flags are 0 to 6
        {"M2,53,0,2", "X"},
        {"M0,53,0", "X"},
    });
}

TEST_F(UhfSimReplies, TagErrorFlagsFromTheScenario) {
    ASSERT_TRUE(
        reader.load_scenario("tag epc=E2000001 user=0000000000000000 error=B error_after=2\n"));
    run({
        {"W3,0,4,1111222233334444", "BZ2"},
        {"W3,0,1,1111", "Z1"},  // each write gets its two words in
        {"R3,0,1", "B"},
        {"L002,002", "B"},
        {"K00000001,0", "B"},
    });
    ASSERT_TRUE(reader.load_scenario("tag epc=E2000001 user=0000 error=F\n"));
    run({{"W3,0,1,1111", "F"}, {"R3,0,1", "F"}, {"Q", "Q1000E2000001"}});
}

TEST_F(UhfSimReplies, LenientLineFraming) {
    EXPECT_EQ(host->exchange("Q\r"), "\nQ3000E20000172211006612345601\r\n");  // no LF
    EXPECT_EQ(host->exchange(std::string("\x00\xFF\nV\r", 5)), "\nV1.00 UHF SIM\r\n");
    EXPECT_EQ(host->exchange("\nv\r"), "\nV1.00 UHF SIM\r\n");
    EXPECT_EQ(host->exchange("\nR3,0\nS\r"), "\nSSIM00001\r\n");  // an LF restarts the line
    // Two lines in one write: both are answered, in order.
    EXPECT_EQ(host->exchange("\nV\r\nS\r"), "\nV1.00 UHF SIM\r\n\nSSIM00001\r\n");
    // An empty line and an overlong line get no answer.
    EXPECT_EQ(host->exchange("\n\r", 300), "");
    EXPECT_EQ(host->exchange("\nR" + std::string(300, '1') + "\r", 300), "");
    EXPECT_EQ(host->exchange("\nV\r"), "\nV1.00 UHF SIM\r\n");
    const auto seen = reader.received_commands();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], "Q");
    EXPECT_EQ(seen.back(), "V");
}

}  // namespace
