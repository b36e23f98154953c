// Text quoted from a file in a message keeps what is readable and escapes the rest.
#include "printableText.h"

#include <gtest/gtest.h>

#include <string>

using irr::core::printableText;

TEST(PrintableText, EscapesControlsAndBrokenUtf8)
{
    const struct
    {
        std::string text, shown;
    } cases[] = {
        {"plain text 123", "plain text 123"},
        {"\x1b[2J\a", "\\x1b[2J\\x07"},
        {"tab\tline\ncr\r", "tab\\tline\\ncr\\r"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x7f", "\\x7f"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"\xc3", "\\xc3"},                            // cut short
        {"\xc0\xaf", "\\xc0\\xaf"},                   // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},          // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"}, // past U+10FFFF
        {"\xc2\x9b", "\\xc2\\x9b"},                   // the C1 control sequence introducer
        {"\xff\xfe", "\\xff\\xfe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printableText(c.text), c.shown) << c.shown;
    EXPECT_EQ(printableText("say \"hi\" \\", false), "say \"hi\" \\");
    EXPECT_EQ(printableText("say \"hi\" \\", true), "say \\\"hi\\\" \\\\");
}
