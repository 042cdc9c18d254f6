// The --publish address and the topics of a reader: no address part can hide
// a password, and no reader ID can change the shape of a topic.
#include <gtest/gtest.h>

#include "tagwright/session/mqtt_target.h"

namespace {

namespace s = tagwright::session;

TEST(MqttTarget, AddressesThatNameABrokerAndAPrefix) {
    struct Case {
        const char* url;
        bool tls;
        const char* user;
        const char* host;
        uint16_t port;
        const char* prefix;
    } cases[] = {
        {"mqtt://broker/site", false, "", "broker", 1883, "site"},
        {"mqtts://broker/site", true, "", "broker", 8883, "site"},
        {"mqtt://ops@10.0.0.5:1884/plant/line-2", false, "ops", "10.0.0.5", 1884, "plant/line-2"},
        {"mqtts://[::1]:9000/x", true, "", "::1", 9000, "x"},
        {"mqtt://[fe80::1]/x", false, "", "fe80::1", 1883, "x"},
        {"mqtt://broker/a/$b", false, "", "broker", 1883, "a/$b"},  // only a first level is special
    };
    for (const Case& c : cases) {
        std::string error;
        const auto t = s::parse_mqtt_url(c.url, error);
        ASSERT_TRUE(t) << c.url << ": " << error;
        EXPECT_EQ(t->tls, c.tls) << c.url;
        EXPECT_EQ(t->user, c.user) << c.url;
        EXPECT_EQ(t->host, c.host) << c.url;
        EXPECT_EQ(t->port, c.port) << c.url;
        EXPECT_EQ(t->prefix, c.prefix) << c.url;
    }
}

TEST(MqttTarget, RefusedAddressesSayWhy) {
    struct Case {
        const char* url;
        const char* reason;
    } cases[] = {
        {"http://broker/site", "must begin with mqtt:// or mqtts://"},
        {"mqtt://ops:secret@broker/site", "--mqtt-password-file"},
        {"mqtt://@broker/site", "user name before @ is empty"},
        {"mqtt:///site", "names no host"},
        {"mqtt://broker", "needs a topic prefix"},
        {"mqtt://broker/", "needs a topic prefix"},
        {"mqtt://broker:0/x", "1 to 65535"},
        {"mqtt://broker:65536/x", "1 to 65535"},
        {"mqtt://broker:/x", "1 to 65535"},
        {"mqtt://broker:12a/x", "1 to 65535"},
        {"mqtt://[::1/x", "no closing ]"},
        {"mqtt://[::1]x/x", "only :PORT"},
        {"mqtt://broker/site/+", "wildcard"},
        {"mqtt://broker/site/#", "wildcard"},
        {"mqtt://broker/a//b", "empty level"},
        {"mqtt://broker/a/", "empty level"},
        {"mqtt://broker/$SYS/x", "begins with $"},
        {"mqtt://broker/$x", "begins with $"},
        {"mqtt://broker/a\x01", "control character"},
        {"mqtt://broker/caf\xc3\xa9", "outside ASCII"},
        {"mqtt://bro ker/x", "host name"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(s::parse_mqtt_url(c.url, error)) << c.url;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.url << ": " << error;
        EXPECT_EQ(error.find("secret"), std::string::npos) << error;
    }
}

TEST(MqttTarget, ReaderIdsCannotAddLevelsOrWildcards) {
    struct Case {
        std::string id;
        std::string level;
    } cases[] = {
        {"SSIM00001", "SSIM00001"},
        {"dock/door-1", "dock%2Fdoor-1"},
        {"a+b#c", "a%2Bb%23c"},
        {"100%", "100%25"},
        {std::string("nul\0x", 5), "nul%00x"},
        {"two words\r\n", "two%20words%0D%0A"},
        {"caf\xc3\xa9\xff", "caf%C3%A9%FF"},
        {"$SYS", "$SYS"},  // not the first level, so not a system topic
    };
    for (const Case& c : cases) EXPECT_EQ(s::topic_level(c.id), c.level);

    std::string error;
    const auto t = s::parse_mqtt_url("mqtt://b/plant/7", error);
    ASSERT_TRUE(t);
    EXPECT_EQ(s::reads_topic(*t, "x/y"), "plant/7/x%2Fy/reads");
    EXPECT_EQ(s::status_topic(*t, "x/y"), "plant/7/x%2Fy/status");
}

}  // namespace
