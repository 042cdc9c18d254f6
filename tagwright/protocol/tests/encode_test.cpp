// The EPC encoder: the standard's worked examples, every scheme's refusals,
// and the round trip through the decoder over random valid values.
#include <gtest/gtest.h>

#include <random>

#include "tagwright/protocol/epc_decode.h"
#include "tagwright/protocol/epc_encode.h"

namespace tp = tagwright::protocol;

TEST(EpcEncode, TheStandardsExamplesGiveTheirBinaryEncodings) {
    const struct {
        const char* uri;
        std::optional<int> filter;
        const char* hex;
    } cases[] = {
        {"urn:epc:tag:sgtin-96:3.0614141.812345.6789", {}, "3074257BF7194E4000001A85"},
        {"urn:epc:id:sgtin:0614141.812345.6789", 3, "3074257BF7194E4000001A85"},
        {"urn:epc:id:sgtin:0614141.812345.6789", {}, "3014257BF7194E4000001A85"},
        {"urn:epc:tag:sscc-96:3.0614141.1234567890", {}, "3174257BF4499602D2000000"},
        {"urn:epc:tag:sgln-96:3.0614141.12345.400", {}, "3274257BF460720000000190"},
        {"urn:epc:tag:grai-96:3.0614141.12345.400", {}, "3374257BF40C0E4000000190"},
        {"urn:epc:tag:giai-96:3.0614141.12345400", {}, "3474257BF400000000BC6038"},
        {"urn:epc:tag:gid-96:95100000.12345.400", {}, "355AB1C60003039000000190"},
        {"urn:epc:id:gid:95100000.12345.400", {}, "355AB1C60003039000000190"},
        // Partition 0: a 12-digit company prefix, the indicator digit alone.
        {"urn:epc:id:sgtin:123456789012.9.0", {}, "300072FA6468524000000000"},
        // A 12-digit prefix leaves the SGLN location reference no digits.
        {"urn:epc:id:sgln:123456789012..0", {}, "320072FA6468500000000000"},
    };
    for (const auto& c : cases) {
        const tp::EpcEncoding e = tp::uri_to_epc(c.uri, c.filter);
        EXPECT_EQ(e.hex, c.hex) << c.uri << ": " << e.refusal;
        EXPECT_EQ(e.refusal, "") << c.uri;
    }
}

TEST(EpcEncode, ValuesOutsideTheSchemeAreRefusedNamingTheField) {
    const struct {
        const char* uri;
        std::optional<int> filter;
        const char* field;
    } cases[] = {
        {"urn:epc:id:sgtin:0614141.812345.274877906944", {}, "serial: 274877906944 is above"},
        {"urn:epc:id:sgtin:0614141.812345.06789", {}, "serial: \"06789\" has leading zeros"},
        {"urn:epc:id:sgtin:0614141.812345.6a", {}, "serial:"},
        {"urn:epc:id:sgtin:0614141.81234.6789", {}, "indicator and item reference: needs 6"},
        {"urn:epc:id:sgtin:06141.8123456.6789", {}, "company prefix: has 5 digits"},
        {"urn:epc:id:sscc:0614141234567.1234", {}, "company prefix: has 13 digits"},
        {"urn:epc:id:sscc:0614141.123456789", {}, "serial reference: needs 10"},
        {"urn:epc:id:grai:0614141.12345.0400", {}, "serial: \"0400\" has leading zeros"},
        {"urn:epc:id:grai:0614141.12345.274877906944", {}, "serial: 274877906944 is above"},
        {"urn:epc:id:sgln:0614141.12345.2199023255552", {}, "extension: 2199023255552 is above"},
        {"urn:epc:id:giai:0614141.1152921504606846976", {}, "asset reference:"},
        {"urn:epc:id:giai:0614141.ABC", {}, "asset reference:"},
        {"urn:epc:id:gid:268435456.1.1", {}, "general manager number:"},
        {"urn:epc:id:gid:1.16777216.1", {}, "object class:"},
        {"urn:epc:id:gid:1.1.68719476736", {}, "serial:"},
        {"urn:epc:id:gid:1.1.1", 2, "filter: GID-96 has none"},
        {"urn:epc:id:sgtin:0614141.812345.6789", 8, "filter: 8 is not 0 to 7"},
        {"urn:epc:tag:sgtin-96:8.0614141.812345.6789", {}, "filter:"},
        {"urn:epc:tag:sgtin-96:3.0614141.812345.6789", 3, "filter: a tag URI carries its own"},
        {"urn:epc:tag:sgtin-198:3.0614141.812345.6789", {}, "scheme:"},
        {"urn:epc:id:gdti:0614141.12345.400", {}, "scheme:"},
        {"urn:epc:id:sgtin:0614141.812345", {}, "URI: needs"},
        {"urn:epc:id:sgtin:0614141.812345.1.2", {}, "URI: needs"},
        {"3074257BF7194E4000001A85", {}, "URI:"},
    };
    for (const auto& c : cases) {
        const tp::EpcEncoding e = tp::uri_to_epc(c.uri, c.filter);
        EXPECT_EQ(e.hex, "") << c.uri;
        EXPECT_TRUE(e.refusal.starts_with(c.field)) << c.uri << ": " << e.refusal;
    }
}

namespace {

class Values {
  public:
    explicit Values(unsigned seed) : random_(seed) {}
    // Up to `bits` bits, often at the ends of the range.
    uint64_t number(int bits) {
        const uint64_t max = (uint64_t{1} << bits) - 1;
        switch (pick(5)) {
            case 0:
                return 0;
            case 1:
                return max;
            default:
                return std::uniform_int_distribution<uint64_t>(0, max)(random_);
        }
    }
    // Exactly `digits` digits, zeros in front kept.
    std::string digits(int digits) {
        std::string text;
        for (int i = 0; i < digits; ++i) text += static_cast<char>('0' + pick(10));
        return text;
    }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  private:
    std::mt19937_64 random_;
};

// A random valid pure-identity URI of `scheme` (0 SGTIN ... 5 GID).
std::string random_uri(int scheme, Values& v) {
    const int company_digits = 6 + v.pick(7);
    const std::string company = v.digits(company_digits);
    const int p = 12 - company_digits;
    const int giai_bits[] = {42, 45, 48, 52, 55, 58, 62};
    auto n = [&](int bits) { return std::to_string(v.number(bits)); };
    switch (scheme) {
        case 0:
            return "urn:epc:id:sgtin:" + company + "." + v.digits(p + 1) + "." + n(38);
        case 1:
            return "urn:epc:id:sscc:" + company + "." + v.digits(p + 5);
        case 2:
            return "urn:epc:id:sgln:" + company + "." + v.digits(p) + "." + n(41);
        case 3:
            return "urn:epc:id:grai:" + company + "." + v.digits(p) + "." + n(38);
        case 4:
            return "urn:epc:id:giai:" + company + "." + n(giai_bits[p]);
        default:
            return "urn:epc:id:gid:" + n(28) + "." + n(24) + "." + n(36);
    }
}

}  // namespace

TEST(EpcEncode, DecodingTheEncodingOfAnyValidValueGivesTheUriBack) {
    Values v(20270105);
    for (int scheme = 0; scheme < 6; ++scheme) {
        for (int i = 0; i < 2000; ++i) {
            const std::string uri = random_uri(scheme, v);
            const std::optional<int> filter = scheme == 5 ? std::nullopt : std::optional(v.pick(8));
            const tp::EpcEncoding e = tp::uri_to_epc(uri, filter);
            ASSERT_EQ(e.hex.size(), 24u) << uri << ": " << e.refusal;
            ASSERT_EQ(tp::epc_to_uri(e.hex), uri) << e.hex;
        }
    }
}
