// Textures of the OpenGL ES driver on a real GL: images stretched to powers
// of two and turned for GL, mip chains, locks, and native files of every
// pixel type, PVRTC decoded on the CPU.
#include "../../../engine/src/video/CImage.h"
#include "../../../engine/src/video/COGLESTexture.h"
#include "BmpWriter.h"
#include "BtexWriter.h"
#include "GLDriverTest.h"
#include "GLRecorder.h"
#include "IReadFile.h"
#include "LogCapture.h"

#include <GLES/glext.h>

#include <cstring>

using namespace irr;
using namespace irr::video;

namespace
{

// Makes textures from images, native files and BMP files on a real GL context and checks them from
// three sides. The GL calls recorded during creation show how the pixels were uploaded, a
// read-only lock gives them back for comparison byte by byte, and a draw shows whether they reach
// the screen upright and in the right colours. Many tests end by comparing the driver's remembered
// GL state with the real one. Recording is switched on just around the step under test, so that
// draws and other textures do not add to the counts.
class GLTexture : public GLDriverTest
{
protected:
    // Four quadrants: red upper-left, green upper-right, blue lower-left,
    // white lower-right.
    static SColor quadrant(int x, int y, int width, int height)
    {
        // For a width of 300 the right half starts at x = 150; y counts down from the top row.
        const bool right = x >= width / 2;
        const bool lower = y >= height / 2;
        if (!lower)
            return right ? SColor(255, 0, 255, 0) : SColor(255, 255, 0, 0);
        return right ? SColor(255, 255, 255, 255) : SColor(255, 0, 0, 255);
    }

    void expectQuadrantsOnScreen(const char* what)
    {
        // The points are the centres of the four quadrants of a 320 x 480 screen. Screen values
        // are written as RGBA, so opaque blue is 0x0000FFFF here, while SColor and locked pixels
        // use ARGB.
        EXPECT_EQ(pixelFromTop(80, 120), 0xFF0000FFu) << what;
        EXPECT_EQ(pixelFromTop(240, 120), 0x00FF00FFu) << what;
        EXPECT_EQ(pixelFromTop(80, 360), 0x0000FFFFu) << what;
        EXPECT_EQ(pixelFromTop(240, 360), 0xFFFFFFFFu) << what;
    }

    using Pattern = std::function<SColor(int x, int y)>;

    // An image texture to make: its size and image format, the creation
    // flags, and the format the texture takes.
    struct ImageCase
    {
        const char* name;
        int width;
        int height;
        ECOLOR_FORMAT image;
        E_TEXTURE_CREATION_FLAG depth;
        bool noAlpha;
        ECOLOR_FORMAT texture;
    };

    ITexture* makeCase(const ImageCase& c, const Pattern& pattern)
    {
        // The flags stay set on the driver after the call. No case switches a depth flag off, so
        // tables that mix 16-bit and 32-bit cases count on the last one set winning.
        driver->setTextureCreationFlag(c.depth, true);
        driver->setTextureCreationFlag(ETCF_NO_ALPHA_CHANNEL, c.noAlpha);
        return makeImageTexture(c.name, c.width, c.height, pattern, c.image);
    }

    static void paint(CImage& image, const Pattern& pattern)
    {
        const core::dimension2d<s32>& size = image.getDimension();
        for (int y = 0; y < size.Height; ++y)
            for (int x = 0; x < size.Width; ++x)
                image.setPixel(static_cast<u32>(x), static_cast<u32>(y), pattern(x, y));
    }

    // Where what a read-only lock gives first differs from the pattern in the
    // image format it was made from, converted to the texture's format; the
    // number of bytes when nowhere.
    static std::size_t firstDifferingByte(ITexture* texture, const Pattern& pattern,
                                          ECOLOR_FORMAT imageFormat)
    {
        // Painting into the image's own format first and converting afterwards loses the same
        // precision as the texture did, so the comparison can be exact even for 16-bit formats.
        CImage source(imageFormat, texture->getOriginalSize());
        paint(source, pattern);
        CImage expected(texture->getColorFormat(), &source);
        const u8* pixels = static_cast<const u8*>(texture->lock(true));
        // The bytes are compared as one run, which is only meaningful when both sides have the
        // same row length. Returning 0 counts as a failure for callers, since they expect the full
        // byte count.
        if (!pixels || texture->getPitch() != expected.getPitch())
        {
            ADD_FAILURE() << texture->getName().c_str() << ": no pixels, or a pitch of "
                          << texture->getPitch() << " for " << expected.getPitch();
            texture->unlock();
            return 0;
        }
        const u8* wanted = static_cast<const u8*>(expected.lock());
        const std::size_t bytes = expected.getImageDataSizeInBytes();
        std::size_t first = 0;
        // Stops at the first mismatch, so a failing test names the place: for a 4 x 4 32-bit
        // texture 64 means equal, and 16 means that the second row starts wrong.
        while (first < bytes && pixels[first] == wanted[first])
            ++first;
        texture->unlock();
        return first;
    }

    // In a recorded glTexImage2D args[0] is the level, followed by width and height. The result
    // points into the recorder's list, so read it before recording again; null means that the
    // level was never uploaded.
    static const glrecorder::Call* findUpload(const char* name, double level)
    {
        for (const glrecorder::Call& call : glrecorder::calls())
            if (call.name == name && call.args[0] == level)
                return &call;
        return nullptr;
    }
};

TEST_F(GLTexture, ImageOfAnySizeIsStretchedToPowersOfTwoAndShownUpright)
{
    glrecorder::start();
    ITexture* texture = makeImageTexture("npot.png", 300, 200,
                                         [](int x, int y) { return quadrant(x, y, 300, 200); });
    glrecorder::stop();
    ASSERT_NE(texture, nullptr);
    const glrecorder::Call* level0 = findUpload("glTexImage2D", 0);
    ASSERT_NE(level0, nullptr);
    // Each side goes up to the next power of two, 300 to 512 and 200 to 256, while the texture
    // goes on reporting the size of its image.
    EXPECT_EQ(level0->args[1], 512);
    EXPECT_EQ(level0->args[2], 256);
    EXPECT_EQ(texture->getOriginalSize(), core::dimension2d<s32>(300, 200));
    EXPECT_EQ(texture->getSize(), core::dimension2d<s32>(300, 200));
    EXPECT_EQ(texture->getColorFormat(), ECF_A8R8G8B8);
    EXPECT_TRUE(texture->hasMipMaps());

    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    drawTextured(texture);
    expectQuadrantsOnScreen("3D draw");
    expectShadowStateMatchesGL("after a textured draw");
}

TEST_F(GLTexture, AGLErrorAtTheBindIsReportedAndTheUploadGoesOn)
{
#ifdef NDEBUG
    GTEST_SKIP() << "GL errors are checked in debug builds only";
#endif
    LogCapture log;
    // GL keeps an error until someone asks for it, so the first check inside the texture code, the
    // one after the bind, finds this one. Asking also clears it, which is why the upload's own
    // check must stay silent.
    glEnable(0xFFFF); // leaves GL_INVALID_ENUM pending
    ITexture* texture =
        makeImageTexture("bind-error", 4, 4, [](int, int) { return SColor(255, 255, 0, 0); });
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(log.contains("Could not bind Texture", ELL_ERROR));
    EXPECT_FALSE(log.contains("Could not glTexImage2D"));
    EXPECT_TRUE(static_cast<COpenGLESTexture*>(texture)->isValid());
}

TEST_F(GLTexture, MipChainGoesDownToOnePixelAndIsComplete)
{
    glrecorder::start();
    ITexture* texture =
        makeImageTexture("mips", 64, 16, [](int, int) { return SColor(255, 255, 0, 0); });
    glrecorder::stop();
    // Each side halves until it reaches 1 and then stays there while the other goes on: 16 is down
    // to 1 at level 4, 64 only at level 6, which makes seven levels.
    const int expected[][2] = {{64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}};
    for (int level = 0; level < 7; ++level)
    {
        const glrecorder::Call* upload = findUpload("glTexImage2D", level);
        ASSERT_NE(upload, nullptr) << level;
        EXPECT_EQ(upload->args[1], expected[level][0]) << level;
        EXPECT_EQ(upload->args[2], expected[level][1]) << level;
    }
    EXPECT_EQ(findUpload("glTexImage2D", 7), nullptr);

    // Drawn into a few pixels, a small level is sampled: an incomplete chain
    // would switch texturing off and show the white vertex colour.
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    drawTextured(texture, true);
    EXPECT_EQ(gl->pixel(160, 240), 0xFF0000FFu);

    glrecorder::start();
    // A single pixel is already the last level, so the chain must end after one upload.
    ITexture* single = makeImageTexture("one", 1, 1, [](int, int) { return SColor(0xFFFFFFFF); });
    glrecorder::stop();
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(glrecorder::count("glTexImage2D"), 1u);
}

TEST_F(GLTexture, ColourFormatFollowsTheCreationFlags)
{
    // An RGB image gains an alpha channel unless the no-alpha flag is set, the depth flag chooses
    // between 32 and 16 bits, and an alpha-only image keeps its format.
    const struct
    {
        ECOLOR_FORMAT image;
        E_TEXTURE_CREATION_FLAG flag;
        bool noAlpha;
        ECOLOR_FORMAT texture;
    } cases[] = {
        {ECF_R8G8B8, ETCF_ALWAYS_32_BIT, false, ECF_A8R8G8B8},
        {ECF_R8G8B8, ETCF_ALWAYS_32_BIT, true, ECF_R8G8B8},
        {ECF_A8R8G8B8, ETCF_ALWAYS_16_BIT, false, ECF_A1R5G5B5},
        {ECF_R5G6B5, ETCF_ALWAYS_16_BIT, true, ECF_R5G6B5},
        {ECF_A8, ETCF_ALWAYS_32_BIT, false, ECF_A8},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        driver->setTextureCreationFlag(c.flag, true);
        driver->setTextureCreationFlag(ETCF_NO_ALPHA_CHANNEL, c.noAlpha);
        const std::string name = "format" + std::to_string(index++);
        ITexture* texture = makeImageTexture(
            name.c_str(), 4, 4, [](int, int) { return SColor(255, 255, 0, 0); }, c.image);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getColorFormat(), c.texture) << name;
        // An alpha-only texture carries no red that could be looked for on the screen.
        if (c.texture == ECF_A8)
            continue;
        // Whatever the format, red reaches the screen as red.
        driver->beginScene(true, true, SColor(255, 0, 0, 0));
        drawTextured(texture);
        EXPECT_EQ(centrePixel(), 0xFF0000FFu) << name;
    }
    expectShadowStateMatchesGL("after every format");
}

TEST_F(GLTexture, WritableLockUploadsTheCopyAndReadOnlyLockUploadsNothing)
{
    ITexture* texture =
        makeImageTexture("locked", 4, 4, [](int, int) { return SColor(255, 255, 0, 0); });
    glrecorder::start();
    const void* pixels = texture->lock(true);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(static_cast<const u32*>(pixels)[0], 0xFFFF0000u);
    texture->unlock();
    glrecorder::stop();
    // A read-only lock promises that nothing changed, so unlocking must not send the pixels again.
    EXPECT_EQ(glrecorder::count("glTexSubImage2D") + glrecorder::count("glTexImage2D"), 0u);

    u32* writable = static_cast<u32*>(texture->lock());
    // 4 pixels of 4 bytes make a row of 16 bytes without padding, which is what allows the loop to
    // fill the picture as 16 consecutive words.
    ASSERT_EQ(texture->getPitch(), 16u);
    for (int i = 0; i < 16; ++i)
        writable[i] = 0xFF00FF00;
    // Recording starts after the lock, because the upload under test is the one made by unlock().
    glrecorder::start();
    texture->unlock();
    glrecorder::stop();
    EXPECT_EQ(glrecorder::count("glTexSubImage2D"), 1u);
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    drawTextured(texture);
    EXPECT_EQ(centrePixel(), 0x00FF00FFu);
    // Only one glTexSubImage2D was made, for the full size. The shrunken draw samples a smaller
    // level and would still show red if that one had kept the old pixels.
    drawTextured(texture, true);
    EXPECT_EQ(gl->pixel(160, 240), 0x00FF00FFu) << "mip levels follow the new pixels";
}

TEST_F(GLTexture, ImageTexturesKeepACopyOnlyWhereLockCannotReadThePixelsBack)
{
    const struct
    {
        ImageCase make;
        bool keepsCopy;
    } cases[] = {
        {{"square", 256, 256, ECF_A8R8G8B8, ETCF_ALWAYS_32_BIT, false, ECF_A8R8G8B8}, false},
        {{"stretched", 300, 200, ECF_A8R8G8B8, ETCF_ALWAYS_32_BIT, false, ECF_A8R8G8B8}, false},
        {{"odd 16-bit", 37, 19, ECF_A8R8G8B8, ETCF_ALWAYS_16_BIT, false, ECF_A1R5G5B5}, false},
        {{"no alpha", 20, 12, ECF_R8G8B8, ETCF_ALWAYS_32_BIT, true, ECF_R8G8B8}, false},
        {{"565", 9, 5, ECF_R5G6B5, ETCF_ALWAYS_16_BIT, true, ECF_R5G6B5}, false},
        // GL cannot draw into an alpha texture, so it cannot read one back.
        {{"alpha", 6, 3, ECF_A8, ETCF_ALWAYS_32_BIT, false, ECF_A8}, true},
    };
    for (const auto& [c, keepsCopy] : cases)
    {
        // Neighbouring pixels differ, so a swapped or shifted row is noticed. Alpha stays between
        // 128 and 255, which keeps the single alpha bit of the 16-bit format set throughout.
        const auto pattern = [](int x, int y)
        { return SColor(128 + (x + y) % 128, x % 256, y % 256, (x * y) % 256); };
        ITexture* texture = makeCase(c, pattern);
        ASSERT_NE(texture, nullptr) << c.name;
        ASSERT_EQ(texture->getColorFormat(), c.texture) << c.name;
        // Must be read before any lock: the pitch is 0 while no pixels are held in memory, and
        // locking brings them in, after which every texture has a pitch.
        EXPECT_EQ(texture->getPitch() != 0, keepsCopy) << c.name << ": CPU copy after the upload";

        // What the texture was made from, in the texture's format.
        const std::size_t bytes =
            CImage(c.texture, core::dimension2d<s32>(c.width, c.height)).getImageDataSizeInBytes();
        EXPECT_EQ(firstDifferingByte(texture, pattern, c.image), bytes)
            << c.name << ": first differing byte";
        EXPECT_EQ(texture->getSize(), core::dimension2d<s32>(c.width, c.height)) << c.name;
    }
    expectShadowStateMatchesGL("after reading textures back");
}

// Without mip maps level 0 goes to GL from the image itself, bottom row first,
// a band of rows at a time: every band lands on its own rows, in every format,
// and a lock's new pixels are uploaded the same way.
TEST_F(GLTexture, LevelZeroWithoutMipMapsArrivesInBandsWithEveryRowInPlace)
{
    // A band holds as many whole rows as fit into 65536 bytes. 128 pixels of 4 bytes are 512 a
    // row, so 128 rows a band and 4 bands for 512 rows. 64 pixels of 3 bytes are 192 a row, so 341
    // rows and then a last band of 171.
    const struct
    {
        ImageCase make;
        int uploads; // rows handed over in bands of 64 KiB
    } cases[] = {
        {{"32-bit, four bands", 128, 512, ECF_A8R8G8B8, ETCF_ALWAYS_32_BIT, false, ECF_A8R8G8B8},
         4},
        {{"16-bit, two bands", 256, 256, ECF_A8R8G8B8, ETCF_ALWAYS_16_BIT, false, ECF_A1R5G5B5}, 2},
        {{"24-bit, a short last band", 64, 512, ECF_R8G8B8, ETCF_ALWAYS_32_BIT, true, ECF_R8G8B8},
         2},
        {{"565, one band", 32, 4, ECF_R5G6B5, ETCF_ALWAYS_16_BIT, true, ECF_R5G6B5}, 1},
    };
    driver->setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, false);
    for (const auto& [c, uploads] : cases)
    {
        const auto pattern = [](int x, int y)
        { return SColor(255, (x * 7 + y) % 256, (y * 3) % 256, (x + y * 5) % 256); };
        glrecorder::start();
        ITexture* texture = makeCase(c, pattern);
        glrecorder::stop();
        ASSERT_NE(texture, nullptr) << c.name;
        ASSERT_EQ(texture->getColorFormat(), c.texture) << c.name;
        EXPECT_FALSE(texture->hasMipMaps()) << c.name;
        EXPECT_EQ(glrecorder::count("glTexImage2D"), 1u) << c.name;
        // The bands together must cover each row once, as in 341 + 171 = 512; a wrong sum means
        // rows sent twice or left out.
        int rows = 0;
        for (const glrecorder::Call& call : glrecorder::calls())
            if (call.name == "glTexSubImage2D")
                rows += static_cast<int>(call.args[2]);
        EXPECT_EQ(glrecorder::count("glTexSubImage2D"), static_cast<std::size_t>(uploads))
            << c.name;
        EXPECT_EQ(rows, c.height) << c.name;

        // Serves first for its byte count alone, and is painted further down as the source of the
        // new pixels.
        CImage quadrants(c.texture, core::dimension2d<s32>(c.width, c.height));
        EXPECT_EQ(firstDifferingByte(texture, pattern, c.image),
                  quadrants.getImageDataSizeInBytes())
            << c.name << ": first differing byte";

        // A writable lock's pixels reach the screen upright.
        auto* writable = static_cast<u8*>(texture->lock());
        ASSERT_NE(writable, nullptr) << c.name;
        // Plain copies for the lambda below, because c is a structured binding and C++17 does not
        // let a lambda capture one.
        const int width = c.width;
        const int height = c.height;
        paint(quadrants, [width, height](int x, int y) { return quadrant(x, y, width, height); });
        // One copy for the whole picture works only because both sides have the same pitch, which
        // firstDifferingByte() has just compared.
        std::memcpy(writable, quadrants.lock(), quadrants.getImageDataSizeInBytes());
        texture->unlock();
        driver->beginScene(true, true, SColor(255, 0, 0, 0));
        drawTextured(texture);
        expectQuadrantsOnScreen(c.name);
    }
    expectShadowStateMatchesGL("after textures uploaded in bands");
}

// A texture is uploaded straight from an image already in its format; the
// copy an alpha texture keeps must still be its own, or a caller reusing its
// image would change the texture's pixels under it.
TEST_F(GLTexture, TheKeptCopyIsTheTexturesOwnNotTheCallersImage)
{
    CImage* image = new CImage(ECF_A8, core::dimension2d<s32>(4, 2));
    // The alpha values run from 40 to 161 and are all different, so a misplaced pixel would be
    // seen.
    for (u32 y = 0; y < 2; ++y)
        for (u32 x = 0; x < 4; ++x)
            image->setPixel(x, y, SColor(40 * (x + 1) + y, 0, 0, 0));
    ITexture* texture = driver->addTexture("alpha", image);
    ASSERT_NE(texture, nullptr);
    // The driver has kept no reference to the image, so the caller is free to change or drop it.
    EXPECT_EQ(image->getReferenceCount(), 1);
    // If the texture still used the caller's memory, the reads below would find 0 instead of the
    // alpha values.
    image->fill(SColor(0));
    const u8* pixels = static_cast<const u8*>(texture->lock(true));
    ASSERT_NE(pixels, nullptr);
    for (u32 y = 0; y < 2; ++y)
        for (u32 x = 0; x < 4; ++x)
            EXPECT_EQ(pixels[y * texture->getPitch() + x], 40 * (x + 1) + y) << x << "," << y;
    texture->unlock();
    image->drop();
}

std::vector<std::uint8_t> nativeFile(writers::BtexPixelType type,
                                     const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                     std::uint32_t height, bool mipMaps)
{
    writers::BtexTexture texture;
    std::string error;
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(writers::makeBtexTexture(rgba, width, height, type, mipMaps, texture, error))
        << error;
    return writers::encodeBtex(texture);
}

std::vector<std::uint8_t> quadrantRgba()
{
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Opaque 2 x 2 blocks in the layout of quadrant(), written as R, G, B, A with the top
            // row first.
            const SColor c = [x, y]
            {
                const bool right = x >= 2;
                const bool lower = y >= 2;
                if (!lower)
                    return right ? SColor(255, 0, 255, 0) : SColor(255, 255, 0, 0);
                return right ? SColor(255, 255, 255, 255) : SColor(255, 0, 0, 255);
            }();
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(c.getRed()),
                                     static_cast<std::uint8_t>(c.getGreen()),
                                     static_cast<std::uint8_t>(c.getBlue()), 255});
        }
    return rgba;
}

TEST_F(GLTexture, NativeFilesOfEveryUncompressedTypeShowTheirPicture)
{
    // The picture uses only the channel values 0 and 255, which 4, 5 and 6 bit channels hold
    // without loss. That is why one set of exact screen colours serves for all six types.
    const writers::BtexPixelType types[] = {
        writers::BtexPixelType::Bgra5551, writers::BtexPixelType::Rgba4444,
        writers::BtexPixelType::Rgba5551, writers::BtexPixelType::Rgba8888,
        writers::BtexPixelType::Rgb565,   writers::BtexPixelType::Rgb888,
    };
    for (writers::BtexPixelType type : types)
    {
        const std::string name = "native" + std::to_string(static_cast<int>(type)) + ".btex";
        ITexture* texture =
            loadTextureFile(nativeFile(type, quadrantRgba(), 4, 4, true), name.c_str());
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_EQ(texture->getOriginalSize(), core::dimension2d<s32>(4, 4));
        driver->beginScene(true, true, SColor(255, 0, 0, 0));
        SMaterial material;
        drawTextured(texture);
        expectQuadrantsOnScreen(name.c_str());
    }
    expectShadowStateMatchesGL("after native textures");
}

// A file's own levels are sampled whether or not the driver makes levels for
// images: the game loads with that flag off, and its far textures depend on
// the levels they carry.
TEST_F(GLTexture, NativeFiltersFollowTheLevelCount)
{
    // Kept outside the loop so that the texture of the last pass is still at hand for the lock
    // test below.
    COpenGLESTexture* single = nullptr;
    for (bool createMipMaps : {true, false})
    {
        driver->setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, createMipMaps);
        // The names must differ between the passes, or the second could be handed the cached
        // texture of the first and never look at the changed flag.
        const std::string suffix = createMipMaps ? "-made.btex" : "-kept.btex";
        auto* withLevels = static_cast<COpenGLESTexture*>(loadTextureFile(
            nativeFile(writers::BtexPixelType::Rgba8888, quadrantRgba(), 4, 4, true),
            ("levels" + suffix).c_str()));
        single = static_cast<COpenGLESTexture*>(loadTextureFile(
            nativeFile(writers::BtexPixelType::Rgba8888, quadrantRgba(), 4, 4, false),
            ("one" + suffix).c_str()));
        ASSERT_NE(withLevels, nullptr);
        ASSERT_NE(single, nullptr);
        EXPECT_TRUE(withLevels->hasMipMaps()) << suffix;
        EXPECT_EQ(withLevels->Sampler.MinFilter, GL_LINEAR_MIPMAP_NEAREST) << suffix;
        EXPECT_EQ(withLevels->Sampler.MagFilter, GL_LINEAR) << suffix;
        // A texture with a single level needs a filter without mip maps: with a mip-map filter GL
        // would treat it as incomplete and draw it untextured.
        EXPECT_EQ(single->Sampler.MinFilter, GL_LINEAR) << suffix;
        EXPECT_EQ(single->Sampler.MagFilter, GL_LINEAR) << suffix;
        EXPECT_FALSE(single->hasMipMaps()) << suffix;
    }
    driver->setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, true);
    LogCapture log;
    // A native texture gives no pixels to the caller, who gets null and a log entry.
    EXPECT_EQ(single->lock(), nullptr);
    EXPECT_TRUE(log.contains("Native textures cannot be locked"));

    std::vector<std::uint8_t> bad =
        nativeFile(writers::BtexPixelType::Rgba8888, quadrantRgba(), 4, 4, false);
    bad[24] = 0x14;
    EXPECT_EQ(loadTextureFile(bad, "bad.btex"), nullptr);
    EXPECT_TRUE(log.contains("unsupported pixel type"));
    // A file refused after its type was read must not leave a half-made entry under its name.
    EXPECT_EQ(driver->findTexture("bad.btex"), nullptr);
}

TEST_F(GLTexture, PVRTCIsDecodedBeforeUpload)
{
    const struct
    {
        writers::BtexPixelType type;
        std::uint32_t width;
        bool alpha;
        std::uint32_t modulation;
        std::uint32_t expected;
    } cases[] = {
        {writers::BtexPixelType::Pvrtc4, 8, true, 0x00000000, 0xFF0000FF},
        {writers::BtexPixelType::Pvrtc4, 8, false, 0xFFFFFFFF, 0x0000FFFF},
        {writers::BtexPixelType::Pvrtc2, 16, true, 0xFFFFFFFF, 0x0000FFFF},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        writers::BtexTexture texture;
        texture.width = c.width;
        texture.height = 8;
        texture.type = c.type;
        texture.alpha = c.alpha;
        // The two block colours are 16-bit words with the opaque bit set: 0x8000 | 31 << 10 is
        // 0xFC00, red, and 0x8000 | 31 is 0x801F, blue. Modulation bits all 0 choose the first
        // colour and all 1 the second.
        const std::uint64_t block =
            writers::packPvrtcBlock(0x8000 | 31 << 10, 0x8000 | 31, false, c.modulation);
        std::vector<std::uint8_t> level;
        // Both sizes need 2 x 2 blocks: 8 x 8 in blocks of 4 x 4 at 4 bits a pixel, 16 x 8 in
        // blocks of 8 x 4 at 2 bits. All four are alike, so neither their order nor the blending
        // between neighbours changes the colour. Bytes go out lowest first.
        for (int b = 0; b < 4; ++b)
            for (int i = 0; i < 8; ++i)
                level.push_back(static_cast<std::uint8_t>(block >> (8 * i)));
        texture.levels.push_back(level);
        const std::string name = "pvrtc" + std::to_string(index++) + ".btex";
        ITexture* loaded = loadTextureFile(writers::encodeBtex(texture), name.c_str());
        ASSERT_NE(loaded, nullptr) << name;
        EXPECT_EQ(static_cast<u32>(loaded->getColorFormat()), 9u);
        driver->beginScene(true, true, SColor(255, 0, 0, 0));
        drawTextured(loaded);
        EXPECT_EQ(centrePixel(), c.expected) << name;
    }
}

TEST_F(GLTexture, DestroyedTextureIsDrawnFromItsBatchAndForgotten)
{
    ITexture* texture =
        makeImageTexture("doomed", 2, 2, [](int, int) { return SColor(255, 0, 255, 0); });
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    driver->beginScene2D();
    driver->draw2DImage(texture, core::rect<s32>(0, 0, 320, 480), core::rect<s32>(0, 0, 2, 2));
    // The image is still waiting in the 2D batch. Removing its texture has to draw the batch
    // first, while the texture exists; otherwise the batch would refer to a texture that is gone.
    driver->removeTexture(texture);
    EXPECT_EQ(centrePixel(), 0x00FF00FFu);
    glrecorder::start();
    driver->endScene2D();
    glrecorder::stop();
    // The batch was emptied by the removal, so closing the 2D scene finds nothing to draw.
    EXPECT_EQ(glrecorder::count("glDrawElements"), 0u);
    EXPECT_EQ(driver->getBoundTexture(0), nullptr);
    expectShadowStateMatchesGL("after destroying a batched texture");
}

} // namespace

// A 32-bit BMP held in memory, its rows bottom first, is uploaded from the
// file's own bytes with no image made; every file, lent or not, reads back
// from GL as the texture made from its loaded image does, byte for byte.
TEST_F(GLTexture, BottomFirstSheetsUploadedFromTheFileEqualTheirImagesUpload)
{
    // The first four cases can go straight from the file, at odd, tiny and long sizes. Each of the
    // last four changes one condition, row order, mip maps, depth or alpha, and must go through an
    // image.
    const struct
    {
        const char* name;
        int width;
        int height;
        bool topDown;
        bool mipMaps;
        E_TEXTURE_CREATION_FLAG depth;
        bool noAlpha;
        bool lent;
    } cases[] = {
        {"odd width", 5, 3, false, false, ETCF_ALWAYS_32_BIT, false, true},
        {"one pixel", 1, 1, false, false, ETCF_ALWAYS_32_BIT, false, true},
        {"wide and short", 333, 7, false, false, ETCF_ALWAYS_32_BIT, false, true},
        {"tall", 16, 256, false, false, ETCF_ALWAYS_32_BIT, false, true},
        {"top row first", 8, 4, true, false, ETCF_ALWAYS_32_BIT, false, false},
        {"mip maps", 8, 4, false, true, ETCF_ALWAYS_32_BIT, false, false},
        {"16-bit texture", 8, 4, false, false, ETCF_ALWAYS_16_BIT, false, false},
        {"no alpha", 8, 4, false, false, ETCF_ALWAYS_32_BIT, true, false},
    };
    // Without support for other sizes a picture is stretched and cannot be lent, so the
    // expectation is checked only where the size itself allows lending.
    const bool npot = driver->queryFeature(EVDF_TEXTURE_NPOT);
    // A power of two has a single bit set: 8 & 7 is 0, while 5 & 4 leaves 4.
    const auto powerOfTwo = [](int side) { return (side & (side - 1)) == 0; };
    for (const auto& c : cases)
    {
        writers::BmpImage picture;
        picture.width = c.width;
        picture.height = c.height;
        picture.bitsPerPixel = 32;
        // The bytes are blue, green, red, alpha. Larger sums wrap at 256, which does no harm
        // because both textures are made from the same file bytes.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                picture.pixels.insert(picture.pixels.end(),
                                      {u8(x * 7 + y), u8(y * 3), u8(x + y * 5), u8(255 - x - y)});
        std::vector<u8> bytes;
        std::string error;
        writers::BmpOptions options;
        options.topDown = c.topDown;
        ASSERT_TRUE(writers::encodeBmp(picture, options, bytes, error)) << error;

        // Set before either texture is made, so both are created under the same flags and may be
        // compared.
        driver->setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, c.mipMaps);
        driver->setTextureCreationFlag(c.depth, true);
        driver->setTextureCreationFlag(ETCF_NO_ALPHA_CHANNEL, c.noAlpha);
        glrecorder::start();
        ITexture* fromFile = loadTextureFile(bytes, (std::string(c.name) + ".bmp").c_str());
        glrecorder::stop();
        ASSERT_NE(fromFile, nullptr) << c.name;
        // Lent rows go to GL in one call; an image's rows go in bands, or
        // stretched, or with mip maps.
        const bool asLent = glrecorder::count("glTexImage2D") == 1 &&
                            glrecorder::count("glTexSubImage2D") == 0 && !fromFile->hasMipMaps();
        if (npot || (powerOfTwo(c.width) && powerOfTwo(c.height)))
        {
            EXPECT_EQ(asLent, c.lent) << c.name;
        }

        // The same bytes take the long way here, through the loader into an image and then into a
        // texture. Its name differs from the first one's, so the cache holds the two side by side.
        io::IReadFile* file = io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()),
                                                       "image.bmp", false);
        IImage* image = driver->createImageFromFile(file);
        file->drop();
        ASSERT_NE(image, nullptr) << c.name;
        ITexture* fromImage = driver->addTexture((std::string(c.name) + " image").c_str(), image);
        image->drop();
        ASSERT_NE(fromImage, nullptr) << c.name;

        EXPECT_EQ(fromFile->getColorFormat(), fromImage->getColorFormat()) << c.name;
        EXPECT_EQ(fromFile->getSize(), fromImage->getSize()) << c.name;
        EXPECT_EQ(fromFile->hasMipMaps(), fromImage->hasMipMaps()) << c.name;
        const u8* filePixels = static_cast<const u8*>(fromFile->lock(true));
        const u8* imagePixels = static_cast<const u8*>(fromImage->lock(true));
        ASSERT_NE(filePixels, nullptr) << c.name;
        ASSERT_NE(imagePixels, nullptr) << c.name;
        // Equal pitches make it valid to compare the pictures as one block of pitch times height
        // bytes.
        ASSERT_EQ(fromFile->getPitch(), fromImage->getPitch()) << c.name;
        const std::size_t size = std::size_t(fromFile->getPitch()) *
                                 static_cast<std::size_t>(fromFile->getSize().Height);
        EXPECT_EQ(std::memcmp(filePixels, imagePixels, size), 0) << c.name;
        // The top row's second pixel, upright: blue 7, green 0, red 1, alpha 254.
        if (fromFile->getColorFormat() == ECF_A8R8G8B8 && c.width > 1)
        {
            u32 second = 0;
            // Four bytes further is the second pixel of the first row. The file stores its bottom
            // row first, so finding the values for y = 0 here shows that the rows were put the
            // right way up.
            std::memcpy(&second, filePixels + 4, sizeof second);
            EXPECT_EQ(second, 0xFE010007u) << c.name;
        }
        fromFile->unlock();
        fromImage->unlock();
    }
    // The last case leaves this flag on, and it would affect any texture made afterwards with the
    // same driver.
    driver->setTextureCreationFlag(ETCF_NO_ALPHA_CHANNEL, false);
    expectShadowStateMatchesGL("after sheets uploaded from their files");
}
