/*
 * Checks how text is split into lines, shortened with an ellipsis and measured. The expected
 * widths and line heights come from the same shared engine at run time, so the cases are about
 * layout decisions and not about a font's exact glyph sizes. Boxes are built from a measured
 * phrase plus one unit, which puts the break at a known word. Whole blocks with their lines are
 * examined first, then a single truncated line and the helpers that only measure or cut, and last
 * the height of a long text.
 */
#include "UiFixture.h"

#include "platform/toolkit/TextEngine.h"
#include "platform/toolkit/TextLayout.h"
#include "platform/toolkit/Utf8.h"

#include <cmath>

using toolkit::Font;
using toolkit::LineBreak;
using toolkit::Size;
using toolkit::TextEngine;

namespace
{

class UiTextLayout : public testsupport::UiFixture
{
};

float width(std::u32string_view text, const Font& font)
{
    return TextEngine::shared().measureWidth(text, font);
}

} // namespace

TEST_F(UiTextLayout, WrapsAtWordsKeepingTheLinesTheBoxHolds)
{
    const Font font = Font::named("Arial", 12);
    const float line = TextEngine::shared().metrics(font).lineHeight;
    // A box one unit wider than this holds "one two" but not "one two three", so the third word
    // has to move to the next line or be cut.
    const float oneTwo = width(U"one two", font);
    struct Case
    {
        const char* what;
        const char* text;
        Size box;
        LineBreak mode;
        std::vector<std::u32string> lines;
    };
    // Heights are given in line heights: 2 * line + 1 holds two of the three "one two" lines and
    // the last is dropped. A box only 3 high still yields its first line, so a low box never hides
    // a non-empty text completely.
    const Case cases[] = {
        {"one line", "one two", {320, 480}, LineBreak::WordWrap, {U"one two"}},
        {"wraps at the word",
         "one two three",
         {oneTwo + 1, 480},
         LineBreak::WordWrap,
         {U"one two", U"three"}},
        {"line breaks break", "one\ntwo", {320, 480}, LineBreak::WordWrap, {U"one", U"two"}},
        {"a short box drops lines",
         "one two one two one two",
         {oneTwo + 1, 2 * line + 1},
         LineBreak::WordWrap,
         {U"one two", U"one two"}},
        {"clipping drops them too",
         "one two one two one two",
         {oneTwo + 1, 2 * line},
         LineBreak::Clip,
         {U"one two", U"one two"}},
        {"a box lower than a line keeps one",
         "one two three",
         {oneTwo + 1, 3},
         LineBreak::WordWrap,
         {U"one two"}},
        {"tail truncation marks what was left out",
         "one two three four",
         {oneTwo + 1, line + 1},
         LineBreak::TailTruncation,
         {U"one two\u2026"}},
        {"tail truncation leaves a fitting text alone",
         "one two",
         {320, 480},
         LineBreak::TailTruncation,
         {U"one two"}},
        {"empty text has no lines", "", {320, 480}, LineBreak::WordWrap, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const toolkit::TextBlock block = toolkit::layoutText(c.text, font, c.box, c.mode);
        std::vector<std::u32string> lines = block.lines;
        // The ellipsis may take characters from the line to fit.
        if (c.mode == LineBreak::TailTruncation && !lines.empty() && !c.lines.empty() &&
            c.lines.back().back() == U'\u2026')
        {
            ASSERT_EQ(lines.size(), c.lines.size());
            EXPECT_EQ(lines.back().back(), U'\u2026');
            EXPECT_LE(width(lines.back(), font), c.box.width);
            // How many characters give way to the mark depends on the font, so the exact lines and
            // the block size are not compared for this case.
            continue;
        }
        EXPECT_EQ(lines, c.lines);
        // Starting at zero makes the empty case work too: no lines must give a block of 0 x 0.
        // Otherwise the block is as wide as its widest line, rounded up to a whole unit.
        float widest = 0;
        for (const std::u32string& l : lines)
            widest = std::max(widest, width(l, font));
        EXPECT_EQ(block.size.width, std::ceil(widest));
        EXPECT_EQ(block.size.height, std::ceil(line * static_cast<float>(lines.size())));
    }
}

TEST_F(UiTextLayout, TailTruncationCutsALongLineToItsBoxWithAnEllipsis)
{
    const Font font = Font::boldSystem(14);
    const std::string name = "A Rather Long Tennis Game Name For The Button";
    const Size box{120, 20};
    const toolkit::TextBlock block =
        toolkit::layoutText(name, font, box, LineBreak::TailTruncation);
    ASSERT_EQ(block.lines.size(), 1u);
    const std::u32string& shown = block.lines[0];
    EXPECT_EQ(shown.back(), U'\u2026');
    EXPECT_LE(block.size.width, box.width);
    // The longest start that fits: one more character would not.
    const std::u32string whole = toolkit::decodeUtf8(name);
    const std::u32string kept = shown.substr(0, shown.size() - 1);
    // The kept part must be an unchanged start of the name, or the longer candidate built from the
    // name below would not extend what is shown.
    ASSERT_EQ(whole.compare(0, kept.size(), kept), 0);
    // A space alone does not count as one more character. If "A Rather" was kept, the next
    // candidate would end in a space, so the loop goes on to "A Rather L". It ends because the
    // name's last character is not a space.
    std::u32string longer = whole.substr(0, kept.size() + 1);
    while (!longer.empty() && longer.back() == U' ')
        longer = whole.substr(0, longer.size() + 1);
    EXPECT_GT(width(longer + U'\u2026', font), box.width);

    // A label's width in the review form: a box of the screen with tail truncation.
    const Size label =
        toolkit::measureText("Nickname:", font, {320, 480}, LineBreak::TailTruncation);
    EXPECT_EQ(label.width, std::ceil(width(U"Nickname:", font)));
    // A text that fits comes back without a mark; the mark appears only when something was cut.
    EXPECT_EQ(toolkit::truncateTail(U"fits", font, 320), U"fits");
    EXPECT_EQ(toolkit::truncateTail(U"wide", font, 1), U"\u2026") << "nothing fits but the mark";
}

TEST_F(UiTextLayout, ADescriptionMeasuredInATallBoxGrowsWithItsLines)
{
    const Font font = Font::named("Arial", 12);
    std::string description;
    for (int sentence = 0; sentence < 40; ++sentence)
        description += "Serve, volley and smash your way through the season. ";
    // The box is far higher than the text needs, because lines beyond its height would be dropped
    // and the measured height would stop growing.
    const Size shortText = toolkit::measureText("Serve.", font, {310, 3000}, LineBreak::WordWrap);
    const Size longText = toolkit::measureText(description, font, {310, 3000}, LineBreak::WordWrap);
    const float line = TextEngine::shared().metrics(font).lineHeight;
    EXPECT_EQ(shortText.height, std::ceil(line));
    // Forty sentences on more than 20 lines means fewer than two sentences to a line on average.
    EXPECT_GT(longText.height, 20 * line);
    EXPECT_LE(longText.width, 310);
    EXPECT_GT(longText.width, 250) << "full lines fill most of the width";
}
