/*
 * Paints a few coloured pixels into the headless screen, reads the picture back turned for each
 * rotation, and checks that every marker lands where it should, both in memory and in a written
 * PNG. The fixture repaints the markers before each of its tests. The remaining tests take the PNG
 * writer and reader on their own: a round trip, a picture of the wrong size, an unwritable path
 * and damaged files.
 */
#include "FramebufferMarkers.h"
#include "PngFile.h"
#include "TestSupport.h"

#include "platform/FramebufferFunctions.h"
#include "platform/Screenshot.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <zlib.h>

using platform::ScreenRotation;

namespace
{

// Framebuffer pixels, with row 0 at the bottom: the four corners and one point inside, each in its
// own colour, so a mirrored or wrongly turned picture puts a colour in the wrong place.
constexpr testsupport::Marker markers[] = {
    {0, 0, {255, 0, 0, 255}},       {319, 0, {0, 255, 0, 255}},   {0, 479, {0, 0, 255, 255}},
    {319, 479, {255, 255, 0, 255}}, {10, 20, {255, 0, 255, 255}},
};

struct Case
{
    ScreenRotation rotation;
    // Landscape pixel (origin top left) where each marker must appear.
    irr::s32 expected[std::size(markers)][2];
};

// Marker (10, 20) shows the rules: rotation 90 puts it at (479 - 20, 319 - 10) = (459, 309),
// rotation 270 at (20, 10), and portrait only flips the rows, to (10, 479 - 20) = (10, 459).
constexpr Case cases[] = {
    {ScreenRotation::Rotation90, {{479, 319}, {479, 0}, {0, 319}, {0, 0}, {459, 309}}},
    {ScreenRotation::Rotation270, {{0, 0}, {0, 319}, {479, 0}, {479, 319}, {20, 10}}},
    // Unturned: the portrait view with its top row first.
    {ScreenRotation::Portrait, {{0, 479}, {319, 479}, {0, 0}, {319, 0}, {10, 459}}},
};

void expectMarkers(const std::vector<irr::u8>& landscape, const Case& c)
{
    const platform::PictureSize picture = platform::pictureSize(c.rotation);
    // Portrait holds as many bytes as landscape. A wrong size ends this helper before anything is
    // indexed.
    ASSERT_EQ(landscape.size(), 480u * 320u * 4u);
    std::size_t lit = 0;
    for (std::size_t at = 0; at < landscape.size(); at += 4)
        lit += landscape[at] || landscape[at + 1] || landscape[at + 2];
    // Every marker has some red, green or blue, so an exact count shows that no other pixel was
    // coloured and none was lost. Alpha is not counted.
    EXPECT_EQ(lit, std::size(markers));
    for (std::size_t m = 0; m < std::size(markers); ++m)
    {
        SCOPED_TRACE(testing::Message() << "marker " << m);
        // Rows come top first, four bytes a pixel: with a width of 480, (459, 309) starts at (309
        // * 480 + 459) * 4 = 595116.
        std::size_t at =
            (static_cast<std::size_t>(c.expected[m][1]) * picture.width + c.expected[m][0]) * 4;
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(landscape[at + channel], markers[m].rgba[channel]);
    }
}

class Screenshot : public testing::Test
{
protected:
    void SetUp() override
    {
        gl_ = testsupport::HeadlessPhone::shared();
        ASSERT_NE(gl_, nullptr);
        // An earlier test may have left framebuffer 0 bound, so the screen is bound before
        // painting.
        gl_->screen().bind();
        testsupport::paintMarkers(markers, std::size(markers));
    }

    testsupport::HeadlessPhone* gl_ = nullptr;
};

} // namespace

TEST_F(Screenshot, TurnsTheScreenToLandscapeTheWayThePresenterDoes)
{
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "rotation " << static_cast<int>(c.rotation));
        expectMarkers(platform::readLandscape(gl_->screen(), c.rotation), c);
    }
}

TEST_F(Screenshot, PngFileHoldsTheLandscapePictureTopRowFirst)
{
    testsupport::TempDir folder;
    for (const Case& c : cases)
    {
        std::string path = folder.file("shot.png");
        ASSERT_TRUE(platform::writeScreenshot(path, gl_->screen(), c.rotation));
        std::vector<irr::u8> rgba;
        irr::s32 width = 0, height = 0;
        ASSERT_TRUE(testsupport::readRgbaPng(path, rgba, width, height));
        EXPECT_EQ(width, c.rotation == ScreenRotation::Portrait ? 320 : 480);
        EXPECT_EQ(height, c.rotation == ScreenRotation::Portrait ? 480 : 320);
        expectMarkers(rgba, c);
    }
}

TEST_F(Screenshot, LeavesFramebufferBindingAndPackAlignmentAsTheyWere)
{
    // Neither value is what reading the screen would leave by chance: the screen is not
    // framebuffer 0, and 8 is not OpenGL's default alignment.
    platform::framebufferFunctions().bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    platform::readLandscape(gl_->screen(), ScreenRotation::Rotation90);
    GLint binding = -1, alignment = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &binding);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(binding, 0);
    EXPECT_EQ(alignment, 8);
    // Back to the default of 4, as the context is shared with other tests.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
}

TEST(PngWriter, RefusesAPictureOfTheWrongSizeAndAnUnwritablePath)
{
    testsupport::TempDir folder;
    std::vector<irr::u8> small(4 * 4 * 4, 200);
    // The 64 bytes fit 4 x 4 pixels; 5 x 4 would need 80.
    EXPECT_FALSE(platform::writePng(folder.file("bad.png"), small, 5, 4));
    EXPECT_FALSE(platform::writePng(folder.file("missing/folder/x.png"), small, 4, 4));
    ASSERT_TRUE(platform::writePng(folder.file("good.png"), small, 4, 4));
    std::vector<irr::u8> back;
    irr::s32 width = 0, height = 0;
    ASSERT_TRUE(testsupport::readRgbaPng(folder.file("good.png"), back, width, height));
    EXPECT_EQ(back, small);
}

TEST(PngReader, ReadsWhatTheWriterWroteAndRefusesDamage)
{
    testsupport::TempDir folder;
    std::vector<irr::u8> picture(6 * 3 * 4);
    for (std::size_t at = 0; at < picture.size(); ++at)
        picture[at] = static_cast<irr::u8>(at * 7);
    std::string good = folder.file("good.png");
    ASSERT_TRUE(platform::writePng(good, picture, 6, 3));
    std::vector<irr::u8> back;
    irr::s32 width = 0, height = 0;
    ASSERT_TRUE(platform::readPng(good, back, width, height));
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(back, picture);

    std::string text = testsupport::readTextFile(good);
    std::vector<irr::u8> bytes(text.begin(), text.end());
    std::string error;
    // Cut inside the image data.
    std::vector<irr::u8> cut(bytes.begin(), bytes.end() - 20);
    // A PNG ends with the 12 bytes of its IEND chunk, after the 4 of the image data's CRC, so
    // losing 20 bytes reaches into the data itself.
    EXPECT_FALSE(platform::decodePng(cut, back, width, height, error));
    EXPECT_FALSE(error.empty());
    // A header claiming 5000 pixels a side (its CRC mended) is refused before
    // anything is allocated for it.
    std::vector<irr::u8> huge = bytes;
    // 5000 as a big-endian number: 0x13 * 256 + 0x88 = 4864 + 136.
    const irr::u8 side[4] = {0, 0, 0x13, 0x88};
    std::copy(side, side + 4, huge.begin() + 16);
    std::copy(side, side + 4, huge.begin() + 20);
    // The CRC covers the chunk's type and its 13 bytes of data, 17 bytes from offset 12, and is
    // stored right after them at offset 29. Without mending it the file could be refused for the
    // CRC instead of the size.
    irr::u32 crc = static_cast<irr::u32>(::crc32(0, huge.data() + 12, 17));
    for (int i = 0; i < 4; ++i)
        huge[29 + i] = static_cast<irr::u8>(crc >> (24 - 8 * i));
    error.clear();
    EXPECT_FALSE(platform::decodePng(huge, back, width, height, error));
    EXPECT_NE(error.find("5000 x 5000"), std::string::npos) << error;
    EXPECT_FALSE(platform::readPng(folder.file("missing.png"), back, width, height));
}
