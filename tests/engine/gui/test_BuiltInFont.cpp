/*
 * Checks the bitmap font compiled into the engine, first as raw bytes and then through the
 * environment that loads it. The byte tests compare the array with fresh output from the font
 * writer and pin its BMP header and palette. The fixture tests follow the font onward to sprites,
 * a texture and a recorded draw call, then load another font image by name from a zip archive.
 */
#include "../../../engine/src/gui/BuiltInFont.h"
#include "../../../engine/src/gui/CGUIEnvironment.h"
#include "FontWriter.h"
#include "GuiFixtures.h"
#include "TestSupport.h"
#include "ZipWriter.h"

#include "IGUIFontBitmap.h"
#include "IGUISpriteBank.h"
#include "ITexture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace irr;
using namespace irr::gui;
using guitest::LogCatcher;
using guitest::RecordingDriver;
using guitest::ScopedLog;

namespace
{

// Builds a little-endian value byte by byte, so it works at unaligned offsets such as 2 or 10. The
// top byte is widened to u32 first, since 0x80 or more shifted by 24 would not fit a signed int.
u32 read32(const u8* bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<u32>(bytes[3]) << 24;
}

struct BuiltInFont : guitest::GuiTest
{
};

} // namespace

TEST(BuiltInFontData, IsWhatTheFontWriterMakes)
{
    std::vector<std::uint8_t> bmp;
    std::string error;
    ASSERT_TRUE(writers::encodeBuiltInFont(bmp, error)) << error;
    // Must hold before the comparison below, because memcmp reads bmp.size() bytes from both
    // arrays.
    ASSERT_EQ(bmp.size(), BuiltInFontDataSize)
        << "regenerate with: tennis-data font builtin engine/src/gui/BuiltInFontData.cpp";
    EXPECT_EQ(std::memcmp(bmp.data(), BuiltInFontData, bmp.size()), 0);
}

TEST(BuiltInFontData, IsA128By128FourBitBitmapWithFiveColours)
{
    const u8* bmp = BuiltInFontData;
    EXPECT_EQ(BuiltInFontDataSize, 8266u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(read32(bmp + 2), 8266u);
    // Pixels start after the 14-byte file header, the 40-byte info header and 5 colours of 4
    // bytes: 14 + 40 + 20 = 74. At 4 bits a pixel, 128 rows of 64 bytes add 8192, which gives the
    // file size of 8266.
    EXPECT_EQ(read32(bmp + 10), 74u);
    EXPECT_EQ(read32(bmp + 14), 40u);
    EXPECT_EQ(read32(bmp + 18), 128u);
    EXPECT_EQ(read32(bmp + 22), 128u);
    EXPECT_EQ(bmp[28], 4);
    EXPECT_EQ(read32(bmp + 30), 0u);
    EXPECT_EQ(read32(bmp + 46), 5u);
    const u32 palette[] = {0x000000, 0xFF0000, 0x18FF00, 0xFFFF00, 0xFFFFFF};
    for (u32 i = 0; i < 5; ++i)
        EXPECT_EQ(read32(bmp + 54 + 4 * i), palette[i]) << i;
}

TEST_F(BuiltInFont, HoldsThePrintableCharactersAndDrawsGlyphPixels)
{
    auto* font = static_cast<IGUIFontBitmap*>(environment->getBuiltInFont());
    ASSERT_NE(font, nullptr);
    IGUISpriteBank* bank = font->getSpriteBank();
    // One sprite for each character from space (32) to tilde (126): 126 - 32 + 1 = 95.
    EXPECT_EQ(bank->getSprites().size(), 95u);
    EXPECT_EQ(bank->getPositions().size(), 95u);
    EXPECT_TRUE(log.lines.empty());

    // Forgets earlier draws, so the single image counted below comes from this call.
    driver->images.clear();
    font->draw(L"H", {10, 10, 100, 40}, 0xFFFFFFFF);
    ASSERT_EQ(driver->images.size(), 1u);
    const core::rect<s32> source = driver->images[0].source;
    EXPECT_EQ(source, bank->getPositions()[u32('H' - 32)]);

    // The glyph's rectangle holds opaque texels; its marker corner is transparent.
    video::ITexture* texture = bank->getTexture(0);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->getColorFormat(), video::ECF_A1R5G5B5);
    auto* texels = static_cast<const u16*>(texture->lock(true));
    // The pitch is in bytes and a texel takes two, so halving it gives the row step for the u16
    // pointer.
    const u32 pitch = texture->getPitch() / 2;
    int opaque = 0;
    for (s32 y = source.UpperLeftCorner.Y; y < source.LowerRightCorner.Y; ++y)
        for (s32 x = source.UpperLeftCorner.X; x < source.LowerRightCorner.X; ++x)
            opaque += (texels[static_cast<u32>(y) * pitch + static_cast<u32>(x)] & 0x8000) != 0;
    EXPECT_EQ(texels[static_cast<u32>(source.UpperLeftCorner.Y) * pitch +
                     static_cast<u32>(source.UpperLeftCorner.X)],
              0);
    texture->unlock();
    EXPECT_GT(opaque, 10);
}

TEST_F(BuiltInFont, DefaultFontImageLoadsOnceFromAnArchive)
{
    testsupport::TempDir dir;
    std::vector<writers::ZipEntry> entries;
    std::string error;
    ASSERT_TRUE(writers::generateFontEntries(dir.path(), entries, error)) << error;
    bool written = false;
    ASSERT_TRUE(writers::writeZipFile(entries, dir.file("fonts.pak"), written, error)) << error;
    ASSERT_TRUE(fileSystem->addZipFileArchive(dir.file("fonts.pak").c_str()));

    IGUIFont* font = environment->getFont("bigDefFont.png");
    ASSERT_NE(font, nullptr) << (log.lines.empty() ? "" : log.lines.back());
    // The same pointer comes back for another spelling, so the lookup ignores case and does not
    // load the image again.
    EXPECT_EQ(environment->getFont("BIGDEFFONT.PNG"), font);
    EXPECT_NE(environment->getSpriteBank("bigdeffont.png"), nullptr);
    auto* bitmap = static_cast<IGUIFontBitmap*>(font);
    EXPECT_EQ(bitmap->getSpriteBank()->getSprites().size(), 95u);
    EXPECT_GT(font->getDimension(L"Tennis").Height, 16);

    IGUISkin* skin = environment->getSkin();
    skin->setFont(font);
    skin->setColor(EGDC_BUTTON_TEXT, 0xFFFFFFFF);
    EXPECT_EQ(skin->getFont(EGDF_TOOLTIP), font);
}
