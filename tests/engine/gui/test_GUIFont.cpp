/*
 * Checks how CGUIFont builds its character map and then measures and draws with it. Fonts come
 * from a marked image, from XML text or from the bare constructor, and the helpers push their
 * input through an in-memory file so that the real loaders run. Results are read back from the
 * font's sprite bank, from the images the recording driver collected and from the log lines. The
 * driver and log lists keep growing within a test, so they are cleared before a step that counts
 * or searches them.
 */
#include "../../../engine/src/gui/CGUIEnvironment.h"
#include "../../../engine/src/gui/CGUIFont.h"
#include "GuiFixtures.h"

#include "IGUISpriteBank.h"
#include "IReadFile.h"
#include "ITexture.h"

#include <gtest/gtest.h>

#include <string>

using namespace irr;
using namespace irr::gui;
using guitest::LogCatcher;
using guitest::RecordingDriver;
using guitest::ScopedLog;

namespace
{

// The loader takes its marker colours from the first three pixels of the image: upper-left,
// lower-right, background. Images built by hand below must start in that order.
constexpr u32 UpperLeft = 0xFFFFFF00;
constexpr u32 LowerRight = 0xFFFF0000;
constexpr u32 Background = 0xFF18FF00;

struct Font : guitest::GuiTest
{

    // The pixels go through a PNG file in memory, as a font image is read.
    CGUIFont* fontFromPixels(const char* name, s32 width, s32 height,
                             const std::vector<u32>& pixels, bool& loaded)
    {
        const std::vector<u8> bytes = guitest::encodePng(width, height, pixels);
        // The final false leaves the memory with the vector, so bytes has to outlive the file,
        // which is dropped before the return.
        io::IReadFile* file =
            io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), name, false);
        CGUIFont* font = new CGUIFont(environment, name);
        loaded = font->load(file);
        file->drop();
        // The font is returned even when loading failed, so the caller must drop it in both cases.
        return font;
    }

    // Builds an image of count cells, one row taller than the glyphs because the lower-right
    // markers sit just outside the area they close.
    CGUIFont* markedFont(s32 count, s32 width, s32 height)
    {
        s32 imageWidth = 0;
        const std::vector<u32> pixels = guitest::markedFont(count, width, height, imageWidth);
        bool loaded = false;
        CGUIFont* font = fontFromPixels("marked", imageWidth, height + 1, pixels, loaded);
        EXPECT_TRUE(loaded);
        return font;
    }

    // Wraps the body in a bitmap font element and encodes it as UTF-16, little end first, behind
    // the byte order mark FF FE. The load result goes to xmlLoaded, since the return value is the
    // font.
    CGUIFont* xmlFont(const std::wstring& body)
    {
        const std::wstring text =
            L"<?xml version=\"1.0\"?>\n<font type=\"bitmap\">" + body + L"</font>\n";
        std::string bytes;
        bytes.push_back(static_cast<char>(0xFF));
        bytes.push_back(static_cast<char>(0xFE));
        for (wchar_t c : text)
        {
            // Two bytes are kept per character, so a code above 0xFFFF would lose its upper bits.
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
        }
        io::IReadFile* file = io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()),
                                                       "font.xml", false);
        io::IXMLReader* reader = fileSystem->createXMLReader(file);
        // Each font gets its own sprite bank, registered under its name.
        const std::string name = "font" + std::to_string(++xmlFonts) + ".xml";
        CGUIFont* font = new CGUIFont(environment, name.c_str());
        xmlLoaded = font->load(reader);
        reader->drop();
        file->drop();
        return font;
    }

    // Result of the latest xmlFont call; the next call overwrites it.
    bool xmlLoaded = false;
    int xmlFonts = 0;
};

} // namespace

// Codes run from the space, 32, to the tilde, 126, which makes 95 sprites and gives the tilde
// number 126 - 32 = 94. Cells are 5 pixels apart: 4 of glyph and 1 of gap.
TEST_F(Font, MarkerScanMapsConsecutiveCodesFromTheSpace)
{
    CGUIFont* font = markedFont(95, 4, 6);
    IGUISpriteBank* bank = font->getSpriteBank();
    ASSERT_EQ(bank->getSprites().size(), 95u);
    ASSERT_EQ(bank->getPositions().size(), 95u);
    EXPECT_EQ(bank->getPositions()[0], core::rect<s32>(0, 0, 4, 6));
    EXPECT_EQ(bank->getPositions()[94], core::rect<s32>(94 * 5, 0, 94 * 5 + 4, 6));
    const wchar_t tilde = L'~';
    EXPECT_EQ(font->getSpriteNoFromChar(&tilde), 94u);
    // A character outside the map falls back to the space.
    const wchar_t outside = 0x263A;
    EXPECT_EQ(font->getSpriteNoFromChar(&outside), 0u);
    EXPECT_EQ(font->getDimension(L"ab"), core::dimension2d<s32>(8, 6));
    EXPECT_EQ(bank->getTextureCount(), 1u);
    EXPECT_TRUE(log.lines.empty());
    font->drop();
}

TEST_F(Font, MarkersAndBackgroundBecomeTransparent)
{
    // A: upper-left marker with alpha below full; B: lower-right; C: background.
    const u32 A = 0x10FFFF00, B = LowerRight, C = Background;
    // The B at (1,0) only names the colour and closes nothing. The first area therefore ends at
    // the B in (2,2), and the second runs from (4,0) to (5,2). The yellow at (4,0) has full alpha
    // and still matches A, so A's own alpha must not count.
    const std::vector<u32> pixels = {
        A, B,          C, C, 0xFFFFFF00, C, //
        C, 0xFF123456, C, C, C,          C, //
        C, C,          B, C, C,          B, //
    };
    bool loaded = false;
    CGUIFont* font = fontFromPixels("abc", 6, 3, pixels, loaded);
    EXPECT_TRUE(loaded);
    IGUISpriteBank* bank = font->getSpriteBank();
    ASSERT_EQ(bank->getPositions().size(), 2u);
    EXPECT_EQ(bank->getPositions()[0], core::rect<s32>(0, 0, 2, 2));
    EXPECT_EQ(bank->getPositions()[1], core::rect<s32>(4, 0, 5, 2));

    video::ITexture* texture = bank->getTexture(0);
    ASSERT_NE(texture, nullptr);
    auto* texels = static_cast<const u32*>(texture->lock(true));
    // The pitch is in bytes and a texture row may be longer than the 6 image pixels, so rows are
    // stepped by pitch / 4 texels.
    const u32 pitch = texture->getPitch() / 4;
    EXPECT_EQ(texels[0], 0u);
    EXPECT_EQ(texels[1], 0u);
    EXPECT_EQ(texels[2], 0u);
    EXPECT_EQ(texels[4], 0u);
    EXPECT_EQ(texels[pitch + 1], 0xFF123456u);
    EXPECT_EQ(texels[2 * pitch + 2], 0u);
    texture->unlock();
    font->drop();
}

TEST_F(Font, UnmatchedMarkersFailWithTheirMessages)
{
    const u32 C = Background;
    // More lower-right than upper-left markers: the scan stops and finds nothing.
    bool loaded = true;
    // One upper-left marker faces two lower-right ones in the second row; the second of them has
    // no open area to close, which fails the load.
    CGUIFont* surplus = fontFromPixels(
        "surplus", 4, 2, {UpperLeft, LowerRight, C, C, C, LowerRight, LowerRight, C}, loaded);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(log.contains("Either no upper or lower corner pixels in the font file."));
    surplus->drop();

    log.lines.clear();
    // Here two areas are opened and one is closed. That is only logged, and the font still loads.
    CGUIFont* unequal = fontFromPixels(
        "unequal", 4, 2, {UpperLeft, LowerRight, C, UpperLeft, C, LowerRight, C, C}, loaded);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(log.contains("The amount of upper corner pixels and the lower corner pixels is "
                             "not equal, font file may be corrupted."));
    unequal->drop();
}

// With no load call there is not even a space to fall back to, so lookups find no area at all.
TEST_F(Font, FontWithoutAreasDrawsNothingAndMeasuresZero)
{
    CGUIFont* font = new CGUIFont(environment, "empty");
    font->draw(L"abc", {0, 0, 100, 20}, 0xFFFFFFFF, true, true);
    EXPECT_TRUE(driver->images.empty());
    EXPECT_EQ(font->getDimension(L"abc\ndef"), core::dimension2d<s32>(0, 0));
    EXPECT_EQ(font->getCharacterFromPos(L"abc", 1), -1);
    EXPECT_EQ(font->getKerningWidth(L"a", L"b"), 0);
    font->drop();
}

TEST_F(Font, DrawWalksThePenAndCentres)
{
    CGUIFont* font = markedFont(95, 4, 6);
    font->setKerningWidth(1);
    driver->images.clear();
    // The pen moves by 4 + 1 = 5 per character. The newline is no line break for draw: it takes a
    // third image at x = 20 on the same row.
    font->draw(L"ab\n", {10, 20, 30, 40}, 0xFF00FF00);
    ASSERT_EQ(driver->images.size(), 3u);
    EXPECT_EQ(driver->images[0].position, core::position2d<s32>(10, 20));
    EXPECT_EQ(driver->images[1].position, core::position2d<s32>(15, 20));
    EXPECT_EQ(driver->images[2].position, core::position2d<s32>(20, 20));
    EXPECT_EQ(driver->images[0].source, core::rect<s32>(65 * 5, 0, 65 * 5 + 4, 6));

    struct Case
    {
        const wchar_t* text;
        s32 offset;
    };
    // Text widths 10 (two letters and a kerning each) and 20 in a rectangle 20 wide.
    const Case cases[] = {{L"ab", 5}, {L"abcd", 0}, {L"abcde", -3}};
    // Five letters are 25 wide, so the offset is half of -5. The expected -3 means halving rounds
    // down; truncation would give -2.
    for (const Case& c : cases)
    {
        driver->images.clear();
        font->draw(c.text, {0, 0, 20, 6}, 0xFFFFFFFF, true, false);
        EXPECT_EQ(driver->images[0].position.X, c.offset) << static_cast<int>(c.offset);
    }
    font->drop();
}

// A line is 6 high. "\r\n" counts as one break and a lone "\r" as one too, while "\n\n" gives
// three lines, 18. Empty text still has the height of one line. Position 5 falls in the second
// letter, which covers 4 to 8, and 13 lies past the end at 12.
TEST_F(Font, DimensionsCountLines)
{
    CGUIFont* font = markedFont(95, 4, 6);
    EXPECT_EQ(font->getDimension(L"ab\r\ncd").Height, 12);
    EXPECT_EQ(font->getDimension(L"ab\n\ncd").Height, 18);
    EXPECT_EQ(font->getDimension(L"ab\rcd").Height, 12);
    EXPECT_EQ(font->getDimension(L""), core::dimension2d<s32>(0, 6));
    EXPECT_EQ(font->getDimension("narrow"), core::dimension2d<s32>(0, 0));
    EXPECT_EQ(font->getCharacterFromPos(L"abc", 5), 1);
    EXPECT_EQ(font->getCharacterFromPos(L"abc", 13), -1);
    EXPECT_EQ(font->getKerningWidth(), 0);
    font->drop();
}

TEST_F(Font, XmlRectanglesAndDuplicateCharacters)
{
    // Spaces around the numbers are accepted, while a rectangle with a negative number ends up all
    // zero. The element without a character adds no position. The first "A" keeps the mapping: its
    // width is 7 + 1 + 2 = 10, and the kerning of the pair is 1 + 2 = 3.
    CGUIFont* font = xmlFont(L"<c c=\"A\" r=\"3,4, 10 ,20\" u=\"1\" o=\"2\" i=\"0\"/>"
                             L"<c c=\"A\" r=\"-1,2,3,4\" i=\"0\"/>"
                             L"<c r=\"1,1,2,2\"/>");
    EXPECT_TRUE(xmlLoaded);
    IGUISpriteBank* bank = font->getSpriteBank();
    ASSERT_EQ(bank->getPositions().size(), 2u);
    EXPECT_EQ(bank->getPositions()[0], core::rect<s32>(3, 4, 10, 20));
    EXPECT_EQ(bank->getPositions()[1], core::rect<s32>(0, 0, 0, 0));
    const wchar_t a = L'A';
    EXPECT_EQ(font->getSpriteNoFromChar(&a), 0u);
    EXPECT_EQ(font->getDimension(L"A"), core::dimension2d<s32>(10, 16));
    EXPECT_EQ(font->getKerningWidth(L"A", L"A"), 3);
    font->drop();
}

// The index comes straight from the file, so it must be refused before the bank's list grows to
// reach it; the bound on the texture count shows that.
TEST_F(Font, XmlTextureSlotsFromTheFileAreChecked)
{
    for (const wchar_t* index : {L"-1", L"100000000"})
    {
        log.lines.clear();
        CGUIFont* font =
            xmlFont(std::wstring(L"<Texture filename=\"x.png\" index=\"") + index + L"\"/>");
        EXPECT_FALSE(xmlLoaded);
        EXPECT_TRUE(log.contains("Unable to load all textures in the font, aborting"));
        EXPECT_LT(font->getSpriteBank()->getTextureCount(), 1000u);
        font->drop();
    }
}

TEST_F(Font, NarrowAndTextureOperationsDoNothing)
{
    CGUIFont* font = markedFont(95, 4, 6);
    // Emptied so that the later check sees just what the calls below record.
    driver->images.clear();
    font->draw("ab", {0, 0, 10, 10}, 0xFFFFFFFF);
    font->drawInTexture(L"ab", nullptr, {0, 0, 10, 10}, 0xFFFFFFFF);
    font->setBorder(2, 0xFF000000);
    font->setTracking(3);
    EXPECT_TRUE(driver->images.empty());
    EXPECT_EQ(font->getType(), EGFT_BITMAP);
    font->drop();
}
