// The TID and EPC decoders, with the example values of the GS1 EPC Tag Data
// Standard and its mask designer list.
#include <gtest/gtest.h>

#include "tagwright/protocol/epc_decode.h"
#include "tagwright/protocol/tid_decode.h"

namespace tp = tagwright::protocol;

TEST(EpcDecode, EachNinetySixBitSchemeGivesItsPureIdentityUri) {
    const struct {
        const char* hex;
        const char* uri;
    } cases[] = {
        {"3074257BF7194E4000001A85", "urn:epc:id:sgtin:0614141.812345.6789"},
        {"3074257bf7194e4000001a85", "urn:epc:id:sgtin:0614141.812345.6789"},
        {"3174257BF4499602D2000000", "urn:epc:id:sscc:0614141.1234567890"},
        {"3274257BF460720000000190", "urn:epc:id:sgln:0614141.12345.400"},
        {"3374257BF40C0E4000000190", "urn:epc:id:grai:0614141.12345.400"},
        {"3474257BF400000000BC6038", "urn:epc:id:giai:0614141.12345400"},
        {"355AB1C60003039000000190", "urn:epc:id:gid:95100000.12345.400"},
        // Partition 0: a 12-digit company prefix, the indicator digit alone.
        {"302072FA6468524000000000", "urn:epc:id:sgtin:123456789012.9.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(tp::epc_to_uri(c.hex), c.uri) << c.hex;
}

TEST(EpcDecode, OtherTextIsNotAKnownEncoding) {
    for (const char* hex : {
             "",
             "E20000172211006612345601",    // a plain serial number, header E2
             "307C257BF7194E4000001A85",    // partition 7
             "307BD0900000004000000001",    // 1000000 in a 6-digit company prefix
             "3074257BF7194E4000001A8",     // 92 bits
             "3074257BF7194E4000001A8500",  // 104 bits
             "3074257BF7194E4000001A8G",    // not hex
             " 074257BF7194E4000001A85",
             "3174257BF4499602D2000001",  // SSCC-96 with its unallocated bits not all zero
             "3174257BF4499602D2800000",
         }) {
        EXPECT_EQ(tp::epc_to_uri(hex), std::nullopt) << hex;
    }
}

TEST(TidDecode, MakerModelAndIndicatorsComeFromTheFirstTwoWords) {
    const struct {
        const char* hex;
        const char* maker;
        const char* model;
        bool extended, security, file;
    } cases[] = {
        {"E2801105200074B7", "Impinj", "Monza 4QT", true, false, false},
        {"E2003412A0010000000B0001", "Alien Technology", "Higgs 3", false, false, false},
        {"E2806894", "NXP Semiconductors", "UCODE 8", true, false, false},
        {"E2006003", "NXP Semiconductors", "G2XM", false, false, false},  // GS1's spelling
        {"e2806894", "NXP Semiconductors", "UCODE 8", true, false, false},
        // A maker of the list with a model it lacks, and a maker it lacks.
        {"E2801FFF", "Impinj", "model FFFh", true, false, false},
        {"E2FFF000", "mask designer 1FFh", "model 000h", true, true, true},
        {"E2425001", "mask designer 025h", "model 001h", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        const auto tid = tp::decode_tid(c.hex);
        ASSERT_TRUE(tid);
        EXPECT_EQ(tp::tid_maker_text(*tid), c.maker);
        EXPECT_EQ(tp::tid_model_text(*tid), c.model);
        EXPECT_EQ(tid->extended, c.extended);
        EXPECT_EQ(tid->security, c.security);
        EXPECT_EQ(tid->file, c.file);
    }
    EXPECT_EQ(tp::tid_summary(*tp::decode_tid("E2801105")),
              "Impinj Monza 4QT (extended TID: yes, security: no, file: no)");
}

TEST(TidDecode, OnlyAClassE2TidOfThirtyTwoBitsOrMoreIsDecoded) {
    for (const char* hex : {"", "E280110", "E0801105", "E28011G5", "E2801105 ", "R2801105"})
        EXPECT_EQ(tp::decode_tid(hex), std::nullopt) << hex;
}
