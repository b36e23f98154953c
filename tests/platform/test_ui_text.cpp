/*
 * Checks the text layer: decoding UTF-8, then measuring, wrapping and truncating lines. The
 * fixture's tests use the shared TextEngine, and where the exact number does not matter they take
 * their widths from measureWidth itself. The last test makes an engine of its own with an empty
 * font folder, so the shared one is left as it is.
 */
#include "TestSupport.h"
#include "UiFixture.h"

#include "platform/toolkit/TextEngine.h"
#include "platform/toolkit/Utf8.h"

using toolkit::decodeUtf8;
using toolkit::Font;
using toolkit::TextEngine;

namespace
{

class UiText : public testsupport::UiFixture
{
};

} // namespace

TEST(UiUtf8, DecodesWellFormedTextAndReplacesEveryBadSequence)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        std::u32string code;
    };
    // A bad sequence gives one U+FFFD for each of its bytes, not one for the whole: C0 AF gives
    // two, and so does E3 81, cut before its third byte. A good one joins its bits: E3 81 82 holds
    // 3, 1 and 2, so 3 * 4096 + 1 * 64 + 2 = U+3042.
    const Case cases[] = {
        {"ascii", "Aa", U"Aa"},
        {"two, three and four bytes", "\xc3\xa9\xe3\x81\x82\xf0\x9f\x8e\xbe",
         U"\u00e9\u3042\U0001F3BE"},
        {"overlong slash", "\xc0\xaf!", U"\uFFFD\uFFFD!"},
        {"surrogate", "\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"cut at the end", "ok\xe3\x81", U"ok\uFFFD\uFFFD"},
        {"stray continuation", "\x80z", U"\uFFFDz"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(decodeUtf8(c.bytes), c.code) << c.what;
        // Only good text makes the way back: U+FFFD encodes to bytes of its own, not to the bad
        // ones it replaced.
        if (c.code.find(U'\uFFFD') == std::u32string::npos)
        {
            EXPECT_EQ(toolkit::encodeUtf8(c.code), c.bytes) << c.what;
        }
    }
}

TEST_F(UiText, MeasuresWithTheArialCompatibleMetrics)
{
    TextEngine& text = TextEngine::shared();
    // Advances of the metric-compatible face, in thousandths of the size:
    // H 722, e 556, l 222, o 556; bold H 722, e 556, l 278, o 611.
    EXPECT_NEAR(text.measureWidth("Hello", Font::named("Arial", 12)), 2.278f * 12, 0.05f);
    // 722 + 556 + 2 * 278 + 611 = 2445 thousandths, so 24.45 points at size 10.
    EXPECT_NEAR(text.measureWidth("Hello", Font::named("Arial-BoldMT", 10)), 2.445f * 10, 0.05f);
    EXPECT_NEAR(text.measureWidth("Hello", Font::boldSystem(10)), 2.445f * 10, 0.05f);
    const toolkit::LineMetrics m = text.metrics(Font::system(20));
    EXPECT_NEAR(m.ascender, 0.905f * 20, 0.1f);
    EXPECT_NEAR(m.descender, 0.212f * 20, 0.1f);
    // More than ascender and descender together, 1.117, by a gap of 0.032 of the size. The
    // descender is a positive number.
    EXPECT_NEAR(m.lineHeight, 1.149f * 20, 0.1f);
    EXPECT_EQ(text.measureWidth("", Font::system(20)), 0);
}

TEST_F(UiText, WrapsAtWordsAndCutsWhatCannotWrap)
{
    TextEngine& text = TextEngine::shared();
    const Font font = Font::named("Arial", 12);
    const float oneTwo = text.measureWidth("one two", font);
    struct Case
    {
        const char* what;
        std::u32string text;
        float width;
        std::vector<std::u32string> lines;
    };
    // The half or whole point added to a width keeps rounding from pushing out text that should
    // just fit. The space at a break belongs to neither line.
    const Case cases[] = {
        {"fits", U"one two", oneTwo + 1, {U"one two"}},
        {"breaks after a word", U"one two three", oneTwo + 1, {U"one two", U"three"}},
        {"line breaks always break", U"one\ntwo", 300, {U"one", U"two"}},
        {"empty lines stay", U"a\n\nb", 300, {U"a", U"", U"b"}},
        {"a long word is cut",
         U"abcdabcdab",
         text.measureWidth("abcd", font) + 0.5f,
         {U"abcd", U"abcd", U"ab"}},
        {"kana wrap between characters",
         U"\u3042\u3044\u3046\u3048",
         text.measureWidth(U"\u3042\u3044", font) + 0.5f,
         {U"\u3042\u3044", U"\u3046\u3048"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text.wrap(c.text, font, c.width), c.lines) << c.what;
}

TEST_F(UiText, TruncatesTheTailWithAnEllipsis)
{
    TextEngine& text = TextEngine::shared();
    const Font font = Font::named("Arial", 12);
    const float word = text.measureWidth("Tennis", font);
    struct Case
    {
        const char* what;
        std::u32string line;
        float width;
        bool always;
        std::u32string result;
    };
    // The flag asks for an ellipsis even when the line fits. In the third case 12.5 points hold
    // the ellipsis but not " club". In the last not even the ellipsis fits, and it is returned all
    // the same.
    const Case cases[] = {
        {"fits", U"Tennis", word, false, U"Tennis"},
        {"text left out after it", U"Tennis", word + 20, true, U"Tennis\u2026"},
        {"cut, and the space before the ellipsis goes", U"Tennis club", word + 12.5f, false,
         U"Tennis\u2026"},
        {"nothing fits", U"Tennis", 2, false, U"\u2026"},
    };
    for (const Case& c : cases)
    {
        const std::u32string got = text.truncateTail(c.line, font, c.width, c.always);
        EXPECT_EQ(got, c.result) << c.what;
        // A lone ellipsis may be wider than the width, so only longer results are measured.
        if (got.size() > 1)
        {
            EXPECT_LE(text.measureWidth(got, font), c.width) << c.what;
        }
    }
}

TEST(UiTextWithoutFaces, MeasuresNothingAndDrawsNothing)
{
    testsupport::TempDir empty;
    TextEngine engine;
    engine.setFontFolder(empty.path().string());
    EXPECT_EQ(engine.measureWidth("No faces here", Font::named("Arial", 12)), 0);
    EXPECT_EQ(engine.metrics(Font::system(12)).lineHeight, 0);
    // With nothing measured, the text stays on one line even at a width of 10.
    EXPECT_EQ(engine.wrap(U"one two", Font::system(12), 10),
              (std::vector<std::u32string>{U"one two"}));
    EXPECT_FALSE(engine.ready());
    EXPECT_EQ(engine.rasterisations(), 0u);
}
