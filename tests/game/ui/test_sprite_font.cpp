// Sprite-font text: the character list, line layout (breaks, wrapping,
// alignment, the fonts' spacing corrections, highlight markup) and drawing,
// over fonts made by our writers.
#include "SpriteFixture.h"

#include "LogCapture.h"
#include "SpriteFontWriter.h"

#include "match/Environment.h"
#include "ui/ASpriteFont.h"
#include "ui/SheetIds.h"

#include <climits>

namespace
{

// Fully opaque white as alpha, red, green, blue. DrawString takes its colour as an int, in which
// this value is -1.
constexpr int kWhite = static_cast<int>(0xFFFFFFFFu);
// Height of the modules in gridFont, and therefore the step in y that the layout tests expect from
// one line to the next.
constexpr int kLineHeight = 12;

// Glyph 0 is '?', the stand-in for characters the list lacks.
const std::u16string kCharacters = u"? abcdefghijklmnopqrstuvwxyzABCD0123456789.,:!-%|\u3042";

// The expected positions below are sums of these widths, so changing one moves them: "a b" is 10 +
// 5 + 10 = 25.
int widthOf(char16_t c)
{
    if (c == u' ')
        return 5;
    if (c >= u'0' && c <= u'9')
        return 6;
    if (c == u'.' || c == u',' || c == u':' || c == u'!' || c == u'-' || c == u'%' || c == u'|')
        return 3;
    if (c == u'\u3042')
        return 12;
    return 10;
}

// Frame 0: one frame-module per character, each its own module of the
// character's width and one line high.
writers::SpriteDescription gridFont()
{
    writers::SpriteDescription sprite;
    writers::SpriteFrame glyphs;
    for (std::size_t i = 0; i < kCharacters.size(); ++i)
    {
        // Cells start 13 pixels apart and the widest is 12, so neighbours never touch. The 50
        // characters end at 49 * 13 + 12 = 649, inside the 1024 pixel texture that SetUp writes.
        sprite.modules.push_back({static_cast<std::uint16_t>(i * 13), 0,
                                  static_cast<std::uint16_t>(widthOf(kCharacters[i])), kLineHeight,
                                  0});
        // Piece i shows module i, which belongs to character i. Because of this a glyph number
        // from the layout can be looked up directly in kCharacters.
        glyphs.pieces.push_back({static_cast<std::uint16_t>(i), 0, 0, 0});
    }
    sprite.frames = {glyphs};
    return sprite;
}

// Copies the UTF-16 code units into the string type that ArrangString and DrawString take.
UTF16String text(const std::u16string& s)
{
    return UTF16String(s.begin(), s.end());
}

// Puts a character list and four font sheets on a test device, then fetches the big blue font from
// the manager. The character table and the language are static, so both are reset before and after
// each test. The arrange helpers turn the parallel output arrays of ArrangString into values that
// can be compared whole.
class Font : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table is static and outlives the device, so entries from another test could still be
        // in it here.
        ASpriteFont::m_CharIndexTable.clear();
        Environment::languageID = 0;
        std::vector<std::uint8_t> table;
        writers::encodeCharTable(kCharacters, table);
        // The list and the sheets have to be on the device before the manager is asked for a font,
        // because that request loads them.
        device.write("charTable.txt", table);
        for (const char* name : {"bigblue.bsprite", "midblue.bsprite", "smallblue.bsprite",
                                 "menu_green_blue_big.bsprite"})
            device.writeSprite(name, gridFont(), plainTexture(1024, 16, 0xFFFFFFFF));
        font = ASpriteFontManager::getInstance()[font::kBigBlue];
        ASSERT_NE(font, nullptr);
        // A font can exist without a sprite, as the unloading test below shows, so both are
        // checked. A fatal failure in SetUp keeps the test body from running with a null font.
        ASSERT_NE(font->getSprite(), nullptr);
    }
    void TearDown() override
    {
        // Runs even when an assertion ended the test early, so language 5 from the Japanese test
        // does not reach the next one.
        Environment::languageID = 0;
        ASpriteFont::m_CharIndexTable.clear();
    }

    // One laid-out glyph: the character recovered from its glyph number, its drawing position
    // relative to the text's origin, and 1 or 0 for highlighted.
    struct Placed
    {
        char16_t c;
        int x, y, highlighted;
        // Lets EXPECT_EQ compare whole vectors of glyphs in one step, including their number and
        // order.
        bool operator==(const Placed&) const = default;
    };
    struct Layout
    {
        int lines = 0;
        std::vector<Placed> glyphs;
    };
    Layout arrange(ASpriteFont& with, const std::u16string& s, int flags = 0)
    {
        // ArrangString writes into arrays owned by the caller. MAX_STRING entries are enough for
        // long texts too, as the layout cuts them there.
        int glyphs[ASpriteFont::MAX_STRING], xs[ASpriteFont::MAX_STRING],
            ys[ASpriteFont::MAX_STRING], hl[ASpriteFont::MAX_STRING];
        // If the call left the count untouched, the loop below would not run and the layout would
        // come back without glyphs.
        int count = -1;
        Layout layout;
        // The length is passed in UTF-16 units and includes markup and line feeds, so it can
        // exceed the number of glyphs returned.
        layout.lines = with.ArrangString(text(s), static_cast<int>(s.size()), flags, glyphs, xs, ys,
                                         hl, count);
        for (int i = 0; i < count; ++i)
            layout.glyphs.push_back(
                {kCharacters[static_cast<std::size_t>(glyphs[i])], xs[i], ys[i], hl[i]});
        return layout;
    }
    Layout arrange(const std::u16string& s, int flags = 0) { return arrange(*font, s, flags); }

    SpriteTestDevice device;
    // Owned by the manager; the fixture only borrows it.
    ASpriteFont* font = nullptr;
};

TEST_F(Font, LinesBreakAtLineFeedsAndWrapAfterTheLastSpaceThatFits)
{
    Layout two = arrange(u"AB\nCD");
    EXPECT_EQ(two.lines, 2);
    EXPECT_EQ(two.glyphs, (std::vector<Placed>{{u'A', 0, 0, 0},
                                               {u'B', 10, 0, 0},
                                               {u'C', 0, kLineHeight, 0},
                                               {u'D', 10, kLineHeight, 0}}));
    // These two are static and describe the latest layout, so they must be read before the next
    // call of arrange. The width is that of the widest line.
    EXPECT_EQ(ASpriteFont::_text_h, 2 * kLineHeight);
    EXPECT_EQ(ASpriteFont::_text_w, 20);

    // "one " is 35 wide, "one two " 70; "three" would reach 110.
    font->m_wrapWidth = 100;
    // The space at the break stays on the first line: it is glyph 7 at 35 + 30 = 65, and its 5
    // pixels count in the width of 70. With it the text gives 3 + 1 + 3 + 1 + 5 = 13 glyphs.
    Layout wrapped = arrange(u"one two three");
    EXPECT_EQ(wrapped.lines, 2);
    EXPECT_EQ(ASpriteFont::_text_w, 70);
    ASSERT_EQ(wrapped.glyphs.size(), 13u);
    EXPECT_EQ(wrapped.glyphs[7], (Placed{u' ', 65, 0, 0}));
    EXPECT_EQ(wrapped.glyphs[8], (Placed{u't', 0, kLineHeight, 0}));
    // The wrap width stays as set when the words fit; the next test shows when it does not.
    EXPECT_EQ(font->m_wrapWidth, 100);

    // An empty line of its own, and a line ending in a line feed.
    EXPECT_EQ(arrange(u"a\n\nb").lines, 3);
    // Each line feed moves down by one line even with nothing between the two, so b lands at 2 *
    // 12 = 24.
    EXPECT_EQ(arrange(u"a\n\nb").glyphs.back(), (Placed{u'b', 0, 2 * kLineHeight, 0}));
}

// With no space to break at, the character that crosses the limit is still placed and the break
// follows it: a, b and c fill 0 to 30, d goes at 30 and ends at 40, and e starts the next line.
TEST_F(Font, AWordWiderThanTheWrapWidthOverflowsAndRaisesIt)
{
    font->m_wrapWidth = 30;
    Layout layout = arrange(u"abcdef");
    EXPECT_EQ(layout.lines, 2);
    EXPECT_EQ(layout.glyphs[3], (Placed{u'd', 30, 0, 0}));
    EXPECT_EQ(layout.glyphs[4], (Placed{u'e', 0, kLineHeight, 0}));
    // Laying out text can change the font: the limit grows to the 40 pixels that the overflowing
    // line took. A caller that wants the old width has to set it again.
    EXPECT_EQ(font->m_wrapWidth, 40);

    // A character wider than the wrap width gets a line of its own.
    font->m_wrapWidth = 5;
    EXPECT_EQ(arrange(u"ab").lines, 2);
    // No text here gets this wide, so the value turns wrapping off.
    font->m_wrapWidth = INT_MAX;
}

TEST_F(Font, AlignmentFlagsPlaceEachLine)
{
    // Flag 1 centres the line on x: 25 / 2 is 12 in whole numbers, so it starts at -12. Flag 4
    // ends the line at x, so it starts at -25, and it wins when both are set. Flag 2 concerns the
    // vertical placement and leaves x as it was.
    struct Case
    {
        int flags;
        std::vector<int> xs;
    };
    // "a b" is 25 wide.
    for (const Case& c : {Case{0, {0, 10, 15}}, Case{1, {-12, -2, 3}}, Case{4, {-25, -15, -10}},
                          Case{5, {-25, -15, -10}}, Case{3, {-12, -2, 3}}})
    {
        std::vector<int> xs;
        for (const Placed& placed : arrange(u"a b", c.flags).glyphs)
            xs.push_back(placed.x);
        EXPECT_EQ(xs, c.xs) << "flags " << c.flags;
    }
}

TEST_F(Font, MarkupSwitchesHighlightAndIsNotDrawn)
{
    // ^H turns highlighting on and ^h turns it off. Neither pair takes any width, so b and c
    // follow at 10 and 20 as if the markup were absent.
    EXPECT_EQ(arrange(u"^Hab^hc").glyphs,
              (std::vector<Placed>{{u'a', 0, 0, 1}, {u'b', 10, 0, 1}, {u'c', 20, 0, 0}}));
    // A ^ before anything else hides that character, and a trailing ^ ends the text.
    EXPECT_EQ(arrange(u"a^xb^").glyphs, (std::vector<Placed>{{u'a', 0, 0, 0}, {u'b', 10, 0, 0}}));
    // A text without a single glyph still counts as one line.
    EXPECT_EQ(arrange(u"^").lines, 1);
}

TEST_F(Font, MissingAndUnprintableCharactersAndLongTexts)
{
    // Missing from the list: glyph 0. Below 32: nothing, and no stop.
    EXPECT_EQ(arrange(u"a\u00E9b").glyphs,
              (std::vector<Placed>{{u'a', 0, 0, 0}, {u'?', 10, 0, 0}, {u'b', 20, 0, 0}}));
    // The tab adds no advance either: b sits at 10, directly after a.
    EXPECT_EQ(arrange(u"a\tb").glyphs, (std::vector<Placed>{{u'a', 0, 0, 0}, {u'b', 10, 0, 0}}));
    // Past 2048 characters the text is cut.
    const Layout longest = arrange(std::u16string(3000, u'a'));
    // The cut keeps the layout within the four arrays that arrange passes in.
    EXPECT_EQ(longest.glyphs.size(), static_cast<std::size_t>(ASpriteFont::MAX_STRING));
}

TEST_F(Font, SpacingCorrectionsOfTheCharactersAndOfFontsFiftyFortySevenAndFortyFive)
{
    // SetUp writes the same glyphs and widths for the four sheets, so differences in spacing
    // between these cases come from the font's id and not from its artwork.
    struct Case
    {
        int font;
        std::u16string s;
        std::vector<Placed> glyphs;
    };
    // The shift in drawing does not move the pen. In "a.b-c" the dot is drawn at 11 with the pen
    // at 10; the pen then goes on by 3 + 2 to 15 for b, and 3 + 1 after the dash takes it from 25
    // to 29. In "aib" the pen stands at 0, 7 and 15 while the glyphs are drawn at -1, 6 and 14.
    const Case cases[] = {
        // Punctuation: +2 after, drawn one to the right; '-' one higher and +1.
        {font::kBigBlue,
         u"a.b-c",
         {{u'a', 0, 0, 0},
          {u'.', 11, 0, 0},
          {u'b', 15, 0, 0},
          {u'-', 26, -1, 0},
          {u'c', 29, 0, 0}}},
        // The big menu font: 3 narrower (2 for i), drawn one to the left.
        {font::kMenuGreenBlueBig, u"aib", {{u'a', -1, 0, 0}, {u'i', 6, 0, 0}, {u'b', 14, 0, 0}}},
        // The middle blue font: spaces 4 narrower.
        {font::kMidBlue, u"a b", {{u'a', 0, 0, 0}, {u' ', 10, 0, 0}, {u'b', 11, 0, 0}}},
        // The small blue font: the digit 1 one wider.
        {font::kSmallBlue, u"1a", {{u'1', 0, 0, 0}, {u'a', 7, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        ASpriteFont* with = ASpriteFontManager::getInstance()[c.font];
        ASSERT_NE(with, nullptr);
        EXPECT_EQ(arrange(*with, c.s).glyphs, c.glyphs) << "font " << c.font;
    }
}

// A bar marks a place where the line may break and is neither drawn nor given width. With a limit
// of 30 the pen stands at 0, 13 and 26; the third character would end at 39, so it moves to the
// next line.
TEST_F(Font, JapaneseBreaksAtBarsAndWidensWideCharacters)
{
    Environment::languageID = 5;
    font->m_wrapWidth = 30;
    // Wide characters advance their width + 1 and are drawn one to the right.
    const Layout layout = arrange(u"\u3042|\u3042|\u3042");
    EXPECT_EQ(layout.lines, 2);
    EXPECT_EQ(layout.glyphs,
              (std::vector<Placed>{
                  {u'\u3042', 1, 0, 0}, {u'\u3042', 14, 0, 0}, {u'\u3042', 1, kLineHeight, 0}}));
    font->m_wrapWidth = INT_MAX;
}

TEST_F(Font, DrawStringPaintsHighlightsYellowOverABlackShadowAndAlignsTheBlock)
{
    // The length of 6 counts the four markup units as well as a and b.
    font->DrawString(text(u"^Ha^hb"), 6, 100, 50, 0, 1, 1, kWhite, 0);
    // Drawing only collects quads in a shared batch; the recorder sees them once the batch is
    // flushed.
    ASprite::GlobalDrawMission.FlushDraw();
    const std::vector<irr::video::S3DVertex> quads = device.recorder()->quads();
    // Three quads of four vertices: the shadow of a, a itself, then b, which is not highlighted
    // and has no shadow. The order matters, as the shadow has to be painted before the glyph that
    // covers it.
    ASSERT_EQ(quads.size(), 12u);
    EXPECT_EQ(quads[0].Color.color, 0xFF000000u);
    EXPECT_FLOAT_EQ(quads[0].Position.X, 101);
    // Vertices carry y negated, so -51 is one pixel below the text's y of 50, and the shadow lies
    // one pixel right and one down.
    EXPECT_FLOAT_EQ(quads[0].Position.Y, -51);
    EXPECT_EQ(quads[4].Color.color, 0xFFFCFF5Eu);
    EXPECT_FLOAT_EQ(quads[4].Position.X, 100);
    EXPECT_EQ(quads[8].Color.color, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(quads[8].Position.X, 110);

    // Flags 0x40 end the block at y, flags 2 centre it: two lines are 24 high.
    struct Case
    {
        int flags;
        float top;
    };
    for (const Case& c : {Case{0x40, 26}, Case{2, 38}})
    {
        // Drops the quads of the previous drawing, so that the first quad read below belongs to
        // this case.
        device.recorder()->draws.clear();
        font->DrawString(text(u"a\nb"), 3, 0, 50, 0, 1, 1, kWhite, c.flags);
        ASprite::GlobalDrawMission.FlushDraw();
        // Must be fatal, since the next line takes the first element.
        ASSERT_FALSE(device.recorder()->quads().empty());
        EXPECT_FLOAT_EQ(-device.recorder()->quads()[0].Position.Y, c.top) << c.flags;
    }
}

TEST_F(Font, AFontNeverDrawsThroughAnUnloadedSprite)
{
    ASprite* sprite = ASpriteManager::getInstance()[font::kBigBlue];
    ASSERT_EQ(font->getSprite(), sprite);
    // A second request returns the cached font instead of building another.
    EXPECT_EQ(ASpriteFontManager::getInstance()[font::kBigBlue], font);
    ASpriteManager::getInstance().UnloadASprite(font::kBigBlue);
    // The font outlives its sprite and reports null rather than a pointer to the unloaded one.
    // DrawString then has to end without adding to the batch.
    EXPECT_EQ(font->getSprite(), nullptr);
    font->DrawString(text(u"abc"), 3, 0, 0, 0, 1, 1, kWhite, 0);
    ASprite::GlobalDrawMission.FlushDraw();
    EXPECT_TRUE(device.recorder()->quads().empty());
    // Unloading the font leaves its sprite cached.
    ASpriteFontManager::getInstance()[font::kBigBlue];
    // Asking the sprite manager again loads the sheet anew after the unloading above.
    ASprite* reloaded = ASpriteManager::getInstance()[font::kBigBlue];
    ASpriteFontManager::getInstance().UnloadASpriteFont(font::kBigBlue);
    EXPECT_EQ(ASpriteManager::getInstance()[font::kBigBlue], reloaded);
}

// An index of zero is treated as not yet set. In "xyxyz" x gets 0 and then 2 from its repeat, y
// keeps 1 although it returns at 3, and z gets 4.
TEST(CharTable, RepeatedCharactersKeepTheirFirstIndexUnlessThatWasZero)
{
    ASpriteFont::m_CharIndexTable.clear();
    std::vector<std::uint8_t> bytes;
    writers::encodeCharTable(u"xyxyz", bytes);
    // Two bytes of byte order mark and two for each of the five characters, low byte first.
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[2], 'x');
    EXPECT_EQ(bytes[3], 0);
    ASpriteFont::fillCharIndexTable(bytes.data(), static_cast<long>(bytes.size()));
    EXPECT_EQ(ASpriteFont::m_CharIndexTable[u'x'], 2);
    EXPECT_EQ(ASpriteFont::m_CharIndexTable[u'y'], 1);
    EXPECT_EQ(ASpriteFont::m_CharIndexTable[u'z'], 4);
    ASpriteFont::m_CharIndexTable.clear();
    // An odd last byte and a list without characters are read without harm.
    const std::uint8_t odd[] = {0xFF, 0xFE, 'a', 0, 'b'};
    // The mark is skipped, a is entered, and the lone fifth byte is dropped because it is half a
    // character.
    ASpriteFont::fillCharIndexTable(odd, 5);
    EXPECT_EQ(ASpriteFont::m_CharIndexTable.size(), 1u);
    // One byte is shorter than the mark itself, so there is nothing to enter.
    ASpriteFont::fillCharIndexTable(odd, 1);
    ASpriteFont::m_CharIndexTable.clear();
}

// A damaged list costs the font its characters but not its existence: the manager still returns
// the font, logs an error naming the file and leaves the table empty. The refusal belongs to
// loading, since fillCharIndexTable by itself accepts an odd length.
TEST(CharTable, ADamagedListIsRefusedByName)
{
    std::vector<std::uint8_t> whole;
    writers::encodeCharTable(u"?ab", whole);
    std::vector<std::uint8_t> noMark = whole;
    noMark[0] = 0xFE;
    // In order: an empty file, a mark with no characters, a last character cut in half, and a
    // wrong mark. Their sizes of 0, 2, 7 and 8 bytes differ, so the size printed on failure tells
    // which case it was.
    const std::vector<std::uint8_t> damaged[] = {
        {},
        {0xFF, 0xFE},
        std::vector<std::uint8_t>(whole.begin(), whole.end() - 1),
        noMark,
    };
    for (const std::vector<std::uint8_t>& bytes : damaged)
    {
        // The table has to be empty before the load, or the last check would see old entries
        // instead of what this list added.
        ASpriteFont::m_CharIndexTable.clear();
        SpriteTestDevice device;
        device.write("charTable.txt", bytes);
        // The sheet is intact, which leaves the character list as the only damaged input.
        device.writeSprite("bigblue.bsprite", gridFont(), plainTexture(1024, 16, 0xFFFFFFFF));
        // Created before the font is requested, so that it is listening when the load reports its
        // error.
        LogCapture log;
        ASSERT_NE(ASpriteFontManager::getInstance()[font::kBigBlue], nullptr);
        EXPECT_TRUE(log.contains("charTable.txt", irr::ELL_ERROR)) << bytes.size();
        EXPECT_TRUE(ASpriteFont::m_CharIndexTable.empty()) << bytes.size();
    }
    ASpriteFont::m_CharIndexTable.clear();
}

TEST(CharTable, AFontHoldsMoreGlyphsThanAByteCounts)
{
    // Japanese texts alone use more than 255 characters.
    ASpriteFont::m_CharIndexTable.clear();
    std::u16string characters = u"? ";
    // Adds 298 consecutive characters after the question mark and the space, which makes 300 with
    // indices 0 to 299.
    for (char16_t c = 0x4E00; characters.size() < 300; ++c)
        characters.push_back(c);
    SpriteTestDevice device;
    std::vector<std::uint8_t> table;
    writers::encodeCharTable(characters, table);
    device.write("charTable.txt", table);
    writers::SpriteDescription sprite;
    writers::SpriteFrame glyphs;
    for (std::size_t i = 0; i < characters.size(); ++i)
    {
        // Modules one pixel wide, side by side, so the 300 of them fit in the 512 pixel texture.
        sprite.modules.push_back({static_cast<std::uint16_t>(i), 0, 1, 8, 0});
        glyphs.pieces.push_back({static_cast<std::uint16_t>(i), 0, 0, 0});
    }
    sprite.frames = {glyphs};
    device.writeSprite("bigblue.bsprite", sprite, plainTexture(512, 8, 0xFFFFFFFF));
    ASpriteFont* font = ASpriteFontManager::getInstance()[font::kBigBlue];
    ASSERT_NE(font, nullptr);
    const std::u16string last(1, characters.back());
    int glyph[ASpriteFont::MAX_STRING], xs[ASpriteFont::MAX_STRING], ys[ASpriteFont::MAX_STRING],
        hl[ASpriteFont::MAX_STRING];
    int count = 0;
    font->ArrangString(text(last), 1, 0, glyph, xs, ys, hl, count);
    ASSERT_EQ(count, 1);
    // A glyph number squeezed into a byte would come out as 299 - 256 = 43.
    EXPECT_EQ(glyph[0], 299);
    ASpriteFont::m_CharIndexTable.clear();
}

TEST(SpriteFontWriter, OneModulePerCharacterAsWideAsItsAdvanceAndOneLineHigh)
{
    writers::SpriteFontOptions options;
    options.pixelSize = 16;
    writers::SpriteDescription sprite;
    writers::SpriteTexture texture;
    std::string error;
    // Modules and pieces follow the order of this string: 0 is i, 1 is W, 2 is the space and 3 is
    // the dot.
    const std::u16string characters = u"iW .";
    ASSERT_TRUE(writers::rasteriseSpriteFont(options, characters, sprite, texture, error)) << error;
    ASSERT_EQ(sprite.modules.size(), 4u);
    ASSERT_EQ(sprite.frames.size(), 1u);
    ASSERT_EQ(sprite.frames[0].pieces.size(), 4u);
    EXPECT_LT(sprite.modules[0].width, sprite.modules[1].width); // i narrower than W
    for (const writers::SpriteModule& module : sprite.modules)
    {
        EXPECT_EQ(module.height, sprite.modules[0].height);
        EXPECT_GT(module.height, 10);
        EXPECT_LT(module.height, 256);
    }
    // A power of two has a single bit set, so clearing its lowest set bit leaves zero: 32 & 31 is
    // 0, while 48 & 47 is 32.
    EXPECT_EQ(texture.height & (texture.height - 1), 0);
    // The W's cell holds ink; the space's does not.
    const auto inkIn = [&](const writers::SpriteModule& m)
    {
        // Counts the pixels of the cell whose alpha, the top eight bits, is not zero, so the
        // faintest edge pixel counts too.
        int ink = 0;
        for (int y = m.y; y < m.y + m.height; ++y)
            for (int x = m.x; x < m.x + m.width; ++x)
                ink += (texture.pixels[static_cast<std::size_t>(y * texture.width + x)] >> 24) > 0;
        return ink;
    };
    EXPECT_GT(inkIn(sprite.modules[1]), 20);
    EXPECT_EQ(inkIn(sprite.modules[2]), 0);

    options.face = "/nonexistent.ttf";
    EXPECT_FALSE(writers::rasteriseSpriteFont(options, characters, sprite, texture, error));
    // The failure has to name the face's path, so that the caller can report which file could not
    // be used.
    EXPECT_NE(error.find("/nonexistent.ttf"), std::string::npos);
}

// An emboldened font keeps the face's cells, and its strokes cover more of
// them at full strength: thin strokes that reach their colour.
TEST(SpriteFontWriter, AnEmboldenedFontKeepsItsCellsAndFillsMoreOfThem)
{
    const std::u16string characters = u"iW";
    writers::SpriteFontOptions plain;
    plain.pixelSize = 12;
    // Copied from the plain options, so the emboldening is the one difference between the two
    // sheets.
    writers::SpriteFontOptions bold = plain;
    bold.embolden = 40;
    writers::SpriteDescription before, after;
    writers::SpriteTexture beforeTexture, afterTexture;
    std::string error;
    ASSERT_TRUE(writers::rasteriseSpriteFont(plain, characters, before, beforeTexture, error));
    ASSERT_TRUE(writers::rasteriseSpriteFont(bold, characters, after, afterTexture, error));
    // Counts nearly opaque pixels, with an alpha of at least 240 out of 255. Soft edge pixels are
    // left out, so a stroke that only gains a faint fringe does not raise the count.
    const auto full = [](const writers::SpriteTexture& texture, const writers::SpriteModule& m)
    {
        int count = 0;
        for (int y = m.y; y < m.y + m.height; ++y)
            for (int x = m.x; x < m.x + m.width; ++x)
                count +=
                    (texture.pixels[static_cast<std::size_t>(y * texture.width + x)] >> 24) >= 240;
        return count;
    };
    for (std::size_t i = 0; i < characters.size(); ++i)
    {
        // Equal cells also make the counts below comparable, as both are taken over the same area.
        EXPECT_EQ(after.modules[i].width, before.modules[i].width) << i;
        EXPECT_EQ(after.modules[i].height, before.modules[i].height) << i;
        EXPECT_GT(full(afterTexture, after.modules[i]), full(beforeTexture, before.modules[i]))
            << i;
    }
}

// A trimmed character's cell is narrower than its advance by the trim where
// its ink allows, and its frame piece moves the glyph left by the shift less
// the bearing its cell left out; the other characters keep cell and place,
// and no ink is lost.
TEST(SpriteFontWriter, ATrimmedCharacterKeepsItsInkInANarrowerCellMovedLeft)
{
    const std::u16string characters = u"W,0";
    writers::SpriteFontOptions plain;
    plain.pixelSize = 32;
    writers::SpriteFontOptions trimmed = plain;
    // For the comma, a cell 2 pixels narrower and ink shifted 1 pixel to the left. W and 0 have no
    // entry and serve as the unchanged neighbours.
    trimmed.trims = {{u',', 2, 1}};
    writers::SpriteDescription before, after;
    writers::SpriteTexture beforeTexture, afterTexture;
    std::string error;
    ASSERT_TRUE(writers::rasteriseSpriteFont(plain, characters, before, beforeTexture, error));
    ASSERT_TRUE(writers::rasteriseSpriteFont(trimmed, characters, after, afterTexture, error));
    const auto ink = [](const writers::SpriteTexture& texture, const writers::SpriteModule& m)
    {
        // Adds up alpha rather than counting pixels, so losing a faint column weighs little. The
        // last check lets a tenth of the sum go.
        long sum = 0;
        for (int y = m.y; y < m.y + m.height; ++y)
            for (int x = m.x; x < m.x + m.width; ++x)
                sum += texture.pixels[static_cast<std::size_t>(y * texture.width + x)] >> 24;
        return sum;
    };
    for (const std::size_t kept : {std::size_t{0}, std::size_t{2}})
    {
        EXPECT_EQ(after.modules[kept].width, before.modules[kept].width) << kept;
        EXPECT_EQ(after.frames[0].pieces[kept].x, 0) << kept;
    }
    // The first column of a cell that shows, from the cell's left.
    const auto firstInk = [](const writers::SpriteTexture& texture, const writers::SpriteModule& m)
    {
        // Goes column by column from the left and stops at the first pixel with at least half
        // alpha, so faint edge columns do not count as the start of the ink. A cell without such a
        // pixel gives -1.
        for (int x = m.x; x < m.x + m.width; ++x)
            for (int y = m.y; y < m.y + m.height; ++y)
                if ((texture.pixels[static_cast<std::size_t>(y * texture.width + x)] >> 24) >= 128)
                    return x - m.x;
        return -1;
    };
    const writers::SpriteModule& comma = after.modules[1];
    EXPECT_LE(comma.width, before.modules[1].width - 2);
    // The piece's offset plus the ink's place in its cell is where the ink appears. If the face
    // put it at column 3 and the narrower cell left out 2 columns, the ink would start at 1 in the
    // cell and the piece would need an x of 1, for 2 in total.
    EXPECT_EQ(after.frames[0].pieces[1].x + firstInk(afterTexture, comma),
              firstInk(beforeTexture, before.modules[1]) - 1)
        << "the ink one pixel left of where the face puts it";
    // The faint columns at the ink's edges may go; the glyph does not.
    EXPECT_GE(ink(afterTexture, comma), ink(beforeTexture, before.modules[1]) * 9 / 10);
}

} // namespace
