#include "tmx_files/settings_file.h"

#include <gtest/gtest.h>

namespace tf = tmx::files;

namespace {

tf::SettingsFileRules rules() {
    tf::SettingsFileRules r;
    r.groups = {{"USB mode", {"add_enter", "key_delay"}}, {"RF power", {"power"}}};
    r.value_problem = [](const std::string& name, const std::string& value) {
        if (name == "key_delay" && value != "5" && value != "33")
            return std::string("key_delay takes 5 or 33");
        return std::string();
    };
    return r;
}

const std::string kHeader =
    "# tmx410b settings model=\"TMX-410B KEY\" firmware=\"0172\" identifier=\"TMX410B200001234\"";

}  // namespace

TEST(SettingsFile, WrittenFileReadsBackWithItsOriginAndLines) {
    // A model text with quotes, a backslash and a byte outside ASCII stays
    // one header line and comes back as it was.
    const tf::SettingsOrigin origin{"TMX \"410\" \\B\xE9", "0172", "TMX410B2 0001234"};
    const std::string text =
        tf::write_settings_file(origin, {{"add_enter", "1"}, {"key_delay", "33"}, {"power", "18"}});
    EXPECT_EQ(text.substr(text.find('\n') + 1), "add_enter=1\nkey_delay=33\npower=18\n");
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "# tmx410b settings model=\"TMX \\\"410\\\" \\\\B\\xE9\" firmware=\"0172\" "
              "identifier=\"TMX410B2 0001234\"");

    const tf::SettingsFileRead r = tf::read_settings_file(text, rules());
    ASSERT_TRUE(r.file) << r.error;
    EXPECT_EQ(r.file->origin, origin);
    const std::vector<tf::SettingValue> want{
        {"add_enter", "1", 2}, {"key_delay", "33", 3}, {"power", "18", 4}};
    EXPECT_EQ(r.file->values, want);
}

TEST(SettingsFile, CommentsBlankLinesBlanksAndCrLfAreTaken) {
    const tf::SettingsFileRead r = tf::read_settings_file(
        "\xEF\xBB\xBF" + kHeader +
            "\r\n\r\n# door 3\r\n  key_delay = 5 \r\npower=18\r\nadd_enter=0",
        rules());
    ASSERT_TRUE(r.file) << r.error;
    EXPECT_EQ(r.file->origin.model, "TMX-410B KEY");
    EXPECT_EQ(r.file->origin.identifier, "TMX410B200001234");
    ASSERT_EQ(r.file->values.size(), 3u);
    EXPECT_EQ(r.file->values[0], (tf::SettingValue{"key_delay", "5", 4}));
    EXPECT_EQ(r.file->values[2].line, 6);
}

TEST(SettingsFile, FileThatIsNotOneIsRefusedByItsLine) {
    const std::string body = "add_enter=1\nkey_delay=5\npower=18\n";
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "line 1: not a settings file"},
        {body, "line 1: not a settings file"},
        {"# some notes\n" + body, "line 1: not a settings file"},
        {"# tmx410b settings firmware=\"0172\"\n" + body, "line 1: not a settings file"},
        {"# tmx410b settings model=\"TMX\n" + body, "line 1: not a settings file"},
        {"# tmx410b settings model=\"A\\q\"\n" + body, "line 1: not a settings file"},
        {kHeader + "\nadd_enter=1\nkey_delay\npower=18\n", "line 3: 'key_delay' is not NAME=VALUE"},
        {kHeader + "\n=1\n" + body, "line 2: '=1' is not NAME=VALUE"},
        {kHeader + "\n" + body + "delay=5\n", "line 5: unknown setting 'delay'"},
        {kHeader + "\n" + body + "key\x1b[2J=5\n", "line 5: unknown setting 'key\\x1B[2J'"},
        {kHeader + "\n" + body + "key_delay=33\n", "line 5: key_delay again (first on line 3)"},
        {kHeader + "\nadd_enter=1\nkey_delay=7\npower=18\n", "line 3: key_delay takes 5 or 33"},
        {kHeader + "\nadd_enter=1\nkey_delay=5\n",
         "the RF power settings are incomplete: no "
         "power line"},
        {kHeader + "\nadd_enter=1\npower=1\n",
         "the USB mode settings are incomplete: no "
         "key_delay line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const tf::SettingsFileRead r = tf::read_settings_file(c.text, rules());
        EXPECT_FALSE(r.file);
        EXPECT_EQ(r.error.substr(0, c.error.size()), c.error) << r.error;
    }
}
