#include "tmx_files/delimited_text.h"

#include <gtest/gtest.h>

namespace tf = tmx::files;
using Fields = std::vector<std::string>;

TEST(SplitDelimited, FieldsEndAtCommasAndBlanks) {
    struct Case {
        std::string text;
        Fields fields;
    };
    const Case cases[] = {
        {"12,00AB,7", {"12", "00AB", "7"}},
        {"003 , 1A2B3C4D ,018", {"003", "1A2B3C4D", "018"}},
        {"003 1A2B3C4D 018", {"003", "1A2B3C4D", "018"}},  // blanks separate too
        {"a\tb", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},  // a final delimiter adds an empty field
        {",a", {"", "a"}},
        {"", {}},
        {"   ", {}},
        {"\"x y\",z", {"x y", "z"}},  // quotes keep blanks and delimiters
        {"\"a\"\"b\",c", {"a\"b", "c"}},
        {"\"ab\"cd,e", {"ab", "cd", "e"}},
        {"\"open", {"open"}},  // an unclosed quote runs to the end
        {std::string("a,b\0,c", 6), {"a", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(tf::split_delimited(c.text), c.fields) << c.text;
}

TEST(SplitLines, AnyLineEndAndNoEmptyLastLine) {
    EXPECT_EQ(tf::split_lines("a\r\nb\r\n"), (Fields{"a", "b"}));
    EXPECT_EQ(tf::split_lines("a\nb\rc"), (Fields{"a", "b", "c"}));
    EXPECT_EQ(tf::split_lines("a\r\n\r\nb"), (Fields{"a", "", "b"}));
    EXPECT_EQ(tf::split_lines("\n\r"), (Fields{"", ""}));  // LF then a lone CR
    EXPECT_TRUE(tf::split_lines("").empty());
}
