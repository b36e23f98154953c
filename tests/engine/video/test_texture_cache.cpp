// The base driver's texture cache and image services.
#include "../../../engine/src/io/CAttributes.h"
#include "../../../engine/src/video/CImage.h"
#include "../../../engine/src/video/CNullDriver.h"
#include "BmpWriter.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "ImageLoaderFixtures.h"
#include "LogCapture.h"
#include "PngWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace irr;
using namespace irr::video;

namespace
{

// Checks how the base driver turns names, open files and images into cached textures, without any
// GL. A file goes from its name to the cache lookup, then to the native hook or the image loaders,
// first by name and then by content, and the result is stored under its lower-case name. The
// TextureCache fixture plugs in a loader and a driver that count what reaches them and decline it,
// so the path taken can be read from the counters. TextureCacheFiles uses a plain driver over a
// real folder instead. Both capture the log, since failures are told apart by message and level.
Bytes pngBytes(u8 red)
{
    writers::PngImage png;
    png.width = 2;
    png.height = 2;
    png.color = writers::PngColor::Rgb;
    // Four pixels of three bytes, all with the same value, so the picture is a plain grey: 0x80
    // reads back as 0xFF808080.
    png.pixels.assign(12, red);
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(writers::encodePng(png, bytes, error)) << error;
    return bytes;
}

io::IReadFile* memoryFile(const Bytes& bytes, const char* name)
{
    // The false tells Irrlicht not to free the memory, which still belongs to the vector. The
    // Bytes must outlive the file, so tests keep them in a variable declared before it.
    return io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), name, false);
}

// Records which files reach it and accepts every name, so it shows which
// loader passes a file went through.
class CCountingLoader : public IImageLoader
{
public:
    bool isALoadableFileExtension(const c8*) const override { return true; }
    bool isALoadableFileFormat(io::IReadFile*) const override
    {
        ++contentTests;
        return false;
    }
    IImage* loadImage(io::IReadFile*) const override
    {
        ++loads;
        return nullptr;
    }
    mutable int contentTests = 0;
    mutable int loads = 0;
};

// Counts native texture requests and declines them.
class CTestDriver : public CNullDriver
{
public:
    CTestDriver() : CNullDriver(nullptr, core::dimension2d<s32>(480, 320)) {}
    int nativeRequests = 0;

protected:
    // Returning null makes getTexture fail for a native file; the count shows that the request
    // came here and was not passed on to the image loaders.
    ITexture* createDeviceDependentNativeTextureFromFile(io::IReadFile*, const c8*, bool) override
    {
        ++nativeRequests;
        return nullptr;
    }
};

class TextureCache : public ::testing::Test
{
protected:
    TextureCache()
    {
        loader = new CCountingLoader();
        driver->addExternalImageLoader(loader);
        // The driver holds its own reference from here on, so the raw pointer stays valid for
        // reading the counters as long as the driver lives.
        loader->drop();
    }

    ITexture* addImageTexture(const char* name, u32 color = 0xFF000000)
    {
        // The image is only needed during the call: the texture handed back belongs to the
        // driver's cache, and tests must not drop it.
        Held<IImage> image(driver->createImage(ECF_A8R8G8B8, core::dimension2d<s32>(2, 1)));
        image->fill(color);
        return driver->addTexture(name, image.get());
    }

    // Declared before the driver, so it is built first and destroyed last and also sees what the
    // driver logs while it is created and torn down.
    LogCapture log;
    Held<CTestDriver> driver{new CTestDriver()};
    CCountingLoader* loader = nullptr;
};

} // namespace

TEST_F(TextureCache, NamesAreFoldedSoLookupsIgnoreCase)
{
    ITexture* court = addImageTexture("Court.PNG");
    ASSERT_NE(court, nullptr);
    EXPECT_STREQ(court->getName().c_str(), "court.png");
    EXPECT_EQ(driver->findTexture("court.png"), court);
    EXPECT_EQ(driver->findTexture("COURT.png"), court);
    // A mere prefix of a cached name must not match.
    EXPECT_EQ(driver->findTexture("court.pn"), nullptr);
    EXPECT_EQ(driver->findTexture(nullptr), nullptr);
    EXPECT_EQ(driver->getTextureCount(), 1u);
}

TEST_F(TextureCache, StaysSortedAsTexturesComeAndGo)
{
    // Added out of order, with names that are prefixes of others (z and zz, b and ball), so each
    // insertion has to find its place by the full comparison.
    const char* names[] = {"m", "b", "zz", "a", "\xE9t\xE9", "court.png", "ball", "z"};
    std::vector<ITexture*> textures;
    for (const char* name : names)
        textures.push_back(addImageTexture(name));
    // Looked up only after all insertions, which shows that later ones did not disturb entries
    // already there.
    for (std::size_t i = 0; i < textures.size(); ++i)
        EXPECT_EQ(driver->findTexture(names[i]), textures[i]) << names[i];
    // Characters compare as signed values: the accented name sorts first.
    EXPECT_EQ(driver->getTextureByIndex(0), textures[4]);
    for (u32 i = 1; i < driver->getTextureCount(); ++i)
        EXPECT_TRUE(driver->getTextureByIndex(i - 1)->getName() <
                    driver->getTextureByIndex(i)->getName());
    // The valid indices end at count - 1; the count itself yields null instead of an entry.
    EXPECT_EQ(driver->getTextureByIndex(driver->getTextureCount()), nullptr);

    driver->removeTexture(textures[0]);
    EXPECT_EQ(driver->findTexture("m"), nullptr);
    EXPECT_EQ(driver->findTexture("zz"), textures[2]);
    driver->removeAllTextures();
    EXPECT_EQ(driver->getTextureCount(), 0u);
    EXPECT_EQ(driver->findTexture("zz"), nullptr);
}

TEST_F(TextureCache, TwoTexturesMayShareOneName)
{
    // addTexture does not look for an existing name, so the folded names collide and both entries
    // stay. Which of the two a lookup returns is left open, and callers must not depend on it.
    ITexture* first = addImageTexture("twin");
    ITexture* second = addImageTexture("TWIN");
    EXPECT_NE(first, second);
    EXPECT_EQ(driver->getTextureCount(), 2u);
    ITexture* found = driver->findTexture("twin");
    EXPECT_TRUE(found == first || found == second);
}

TEST_F(TextureCache, RenamedTexturesStayFindable)
{
    ITexture* texture = addImageTexture("old");
    addImageTexture("other");
    // The new name is folded like one given to addTexture, and the entry must be found by the new
    // name and no longer by the old one.
    driver->renameTexture(texture, "New.PNG");
    EXPECT_EQ(driver->findTexture("new.png"), texture);
    EXPECT_EQ(driver->findTexture("NEW.PNG"), texture);
    EXPECT_EQ(driver->findTexture("old"), nullptr);
}

TEST_F(TextureCache, RemovingAnUncachedTextureChangesNothing)
{
    addImageTexture("kept");
    const Bytes png = pngBytes(0x10);
    Held<io::IReadFile> file(memoryFile(png, "kept"));
    // loadTextureFromFile makes a texture without entering it in the cache, so the caller holds
    // the reference. It shares the name of the cached one on purpose: removal goes by pointer, and
    // a removal by name would take the wrong texture.
    Held<ITexture> stranger(driver->loadTextureFromFile(file.get()));
    ASSERT_TRUE(stranger);
    driver->removeTexture(stranger.get());
    driver->removeTexture(nullptr);
    EXPECT_EQ(driver->getTextureCount(), 1u);
    EXPECT_NE(driver->findTexture("kept"), nullptr);
}

TEST_F(TextureCache, OpenFilesAreCachedUnderTheirNames)
{
    const Bytes png = pngBytes(0x40);
    Held<io::IReadFile> file(memoryFile(png, "Court.PNG"));
    ITexture* texture = driver->getTexture(file.get());
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(log.contains("Loaded texture", ELL_INFORMATION));
    EXPECT_EQ(texture->getSize(), core::dimension2d<s32>(2, 2));
    // The second request never reads its file: it holds no image at all.
    const Bytes nothing(3, 0);
    Held<io::IReadFile> again(memoryFile(nothing, "court.png"));
    EXPECT_EQ(driver->getTexture(again.get()), texture);
    EXPECT_EQ(driver->getTextureCount(), 1u);
    // The cast picks the overload for open files; a plain nullptr could also mean a name.
    EXPECT_EQ(driver->getTexture(static_cast<io::IReadFile*>(nullptr)), nullptr);
}

TEST_F(TextureCache, NativeTextureFilesNeverReachTheImageLoaders)
{
    // The content opens with the native mark while the name says PNG, so this shows that content
    // is examined before any loader is asked by name.
    Bytes native = {'B', 'T', 'E', 'X', 'p', 'v', 'r', 0};
    Held<io::IReadFile> file(memoryFile(native, "native.png"));
    EXPECT_EQ(driver->getTexture(file.get()), nullptr);
    EXPECT_EQ(driver->nativeRequests, 1);
    EXPECT_EQ(loader->loads, 0);
    EXPECT_EQ(loader->contentTests, 0);
    EXPECT_TRUE(log.contains("Could not load texture", ELL_WARNING));

    // Three bytes are too short to hold the whole mark, so this file must be treated as an
    // ordinary image and not be read past its end.
    const Bytes tiny = {'B', 'T', 'E'};
    Held<io::IReadFile> shortFile(memoryFile(tiny, "tiny.png"));
    EXPECT_EQ(driver->getTexture(shortFile.get()), nullptr);
    // Still 1 from the first file. The loader was asked to load once in the pass by name and
    // tested once in the pass by content, where its refusal keeps loads from reaching 2.
    EXPECT_EQ(driver->nativeRequests, 1);
    EXPECT_EQ(loader->loads, 1);
    EXPECT_EQ(loader->contentTests, 1);
}

TEST_F(TextureCache, ContentDecidesWhenTheNameMisleads)
{
    const Bytes png = pngBytes(0x80);
    Held<io::IReadFile> file(memoryFile(png, "sprite.bmp"));
    Held<IImage> image(driver->createImageFromFile(file.get()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getColorFormat(), ECF_R8G8B8);
    // The RGB format stores no alpha, and getPixel reports such pixels as opaque.
    EXPECT_EQ(image->getPixel(1, 1).color, 0xFF808080u);
    // The name pass asked every loader that takes the name, ours included.
    EXPECT_EQ(loader->loads, 1);
}

// The BMP loader refuses bit-field pixels; the file reaches it by its name
// and again by its content, and the refusal is still said once.
TEST_F(TextureCache, ARefusedImageIsLoggedOnce)
{
    writers::BmpImage picture;
    picture.width = 1;
    picture.height = 1;
    picture.bitsPerPixel = 32;
    picture.pixels = {1, 2, 3, 4};
    Bytes bitFields;
    std::string error;
    ASSERT_TRUE(writers::encodeBmp(picture, writers::BmpOptions(), bitFields, error)) << error;
    // In a BMP the compression field starts at byte 30, 14 bytes of file header plus 16 into the
    // info header; the value 3 stands for bit fields.
    bitFields[30] = 3;
    for (const char* name : {"sprite.bmp", "sprite.png"})
    {
        // Each name gets a fresh log, so the count below belongs to one file and not to the sum of
        // both.
        log.clear();
        Held<io::IReadFile> file(memoryFile(bitFields, name));
        EXPECT_FALSE(Held<IImage>(driver->createImageFromFile(file.get()))) << name;
        const auto refusals =
            std::count_if(log.lines.begin(), log.lines.end(),
                          [](const LogCapture::Line& line)
                          { return line.text == "Compression mode not supported."; });
        EXPECT_EQ(refusals, 1) << name;
    }
}

TEST_F(TextureCache, MissingFilesAreReported)
{
    // This fixture's driver was built with a null file system, so opening by name must fail with a
    // warning and not go through the null pointer.
    EXPECT_EQ(driver->getTexture("missing.png"), nullptr);
    EXPECT_TRUE(log.contains("Could not open file of texture", ELL_WARNING));
    EXPECT_EQ(driver->createImageFromFile("missing.png"), nullptr);
    EXPECT_TRUE(log.contains("Could not open file of image", ELL_WARNING));
    EXPECT_EQ(driver->createImageFromFile(static_cast<const char*>(nullptr)), nullptr);
}

TEST_F(TextureCache, ColourKeys)
{
    Held<IImage> image(driver->createImage(ECF_A8R8G8B8, core::dimension2d<s32>(2, 1)));
    image->setPixel(0, 0, 0xFF00FF00);
    image->setPixel(1, 0, 0x80123456);
    ITexture* texture = driver->addTexture("keyed", image.get());
    // The key has alpha 0 and the first pixel alpha 255, yet they match, because only the colour
    // is compared. A match becomes 0 in all channels; any other pixel is made opaque, so
    // 0x80123456 turns into 0xFF123456.
    driver->makeColorKeyTexture(texture, SColor(0x0000FF00));
    const u32* pixels = static_cast<const u32*>(texture->lock());
    EXPECT_EQ(pixels[0], 0u);
    EXPECT_EQ(pixels[1], 0xFF123456u);
    texture->unlock();

    Held<IImage> image16(driver->createImage(ECF_A1R5G5B5, core::dimension2d<s32>(3, 1)));
    u16* words = static_cast<u16*>(image16->lock());
    // Words 0 and 2 are the same red without and with the alpha bit, word 1 is blue. The key is
    // taken from pixel (2, 0) and must clear both reds, while blue only gains its alpha bit:
    // 0x001F becomes 0x801F.
    words[0] = 0x7C00;
    words[1] = 0x001F;
    words[2] = 0xFC00;
    ITexture* texture16 = driver->addTexture("keyed16", image16.get());
    driver->makeColorKeyTexture(texture16, core::position2d<s32>(2, 0));
    const u16* keyed = static_cast<const u16*>(texture16->lock());
    EXPECT_EQ(keyed[0], 0);
    EXPECT_EQ(keyed[1], 0x801F);
    EXPECT_EQ(keyed[2], 0);
    texture16->unlock();
    // A key pixel outside the texture leaves it alone.
    driver->makeColorKeyTexture(texture16, core::position2d<s32>(3, 0));
    EXPECT_EQ(static_cast<const u16*>(texture16->lock())[1], 0x801F);

    // A format without alpha has nowhere to put the key, so the call only logs an error.
    Held<IImage> rgb(driver->createImage(ECF_R8G8B8, core::dimension2d<s32>(1, 1)));
    driver->makeColorKeyTexture(driver->addTexture("rgb", rgb.get()), SColor(0));
    EXPECT_TRUE(log.contains(
        "Error: Unsupported texture color format for making color key channel.", ELL_ERROR));
}

TEST_F(TextureCache, NormalMapsOfAFlatHeightMapPointUp)
{
    ITexture* texture = addImageTexture("height", 0xFF646464);
    // All neighbours have the same height, so there is no slope for the amplitude of 3 to scale
    // and the normal is (0, 1, 0). Mapping -1..1 to 0..255 puts 0 at 127 (0x7F) and 1 at 255, and
    // the grey 0x64 goes to alpha.
    driver->makeNormalMapTexture(texture, 3.0f);
    const u32* pixels = static_cast<const u32*>(texture->lock());
    // Alpha keeps the height; red and green hold x and z (0), blue holds y (1).
    EXPECT_EQ(pixels[0], 0x647F7FFFu);
    EXPECT_EQ(pixels[1], 0x647F7FFFu);
    texture->unlock();

    Held<IImage> rgb(driver->createImage(ECF_R8G8B8, core::dimension2d<s32>(1, 1)));
    driver->makeNormalMapTexture(driver->addTexture("rgb", rgb.get()));
    EXPECT_TRUE(
        log.contains("Error: Unsupported texture color format for making normal map.", ELL_ERROR));
}

TEST_F(TextureCache, ImageServicesMakeImages)
{
    u8 pixels[4] = {1, 2, 3, 4};
    // The two flags ask the image to work directly on the caller's array and not to free it.
    // Without them, as in the next call, it makes its own copy.
    Held<IImage> borrowed(
        driver->createImageFromData(ECF_A8, core::dimension2d<s32>(2, 2), pixels, true, false));
    EXPECT_EQ(borrowed->lock(), pixels);
    Held<IImage> copied(driver->createImageFromData(ECF_A8, core::dimension2d<s32>(2, 2), pixels));
    EXPECT_NE(copied->lock(), static_cast<void*>(pixels));
    Held<IImage> converted(driver->createImage(ECF_A8R8G8B8, copied.get()));
    // Pixel (1, 1) is the fourth byte, 4. An alpha-only pixel becomes that alpha with black, and
    // the part cut out from (1, 1) starts with the same pixel.
    EXPECT_EQ(converted->getPixel(1, 1).color, 0x04000000u);
    Held<IImage> part(driver->createImage(copied.get(), core::position2d<s32>(1, 1),
                                          core::dimension2d<s32>(1, 1)));
    EXPECT_EQ(part->getPixel(0, 0).color, 0x04000000u);
    ITexture* empty = driver->addTexture(core::dimension2d<s32>(4, 2), "empty", ECF_A1R5G5B5);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getColorFormat(), ECF_A1R5G5B5);
    // Without a name or without an image nothing is made, and null comes back.
    EXPECT_EQ(driver->addTexture(core::dimension2d<s32>(4, 2), nullptr), nullptr);
    EXPECT_EQ(driver->addTexture("none", nullptr), nullptr);
}

class TextureCacheFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        writers::PngImage png;
        png.width = 1;
        png.height = 1;
        png.pixels = {1, 2, 3, 4};
        ASSERT_TRUE(writers::writePngFile(png, dir.file("court.png"), error)) << error;
        ASSERT_TRUE(writers::writePngFile(png, dir.file("ball.png"), error)) << error;
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before a test opens the file.
        std::ofstream(dir.file("broken.png")) << "not an image";
        ASSERT_TRUE(fileSystem->addFolderFileArchive((dir.path().string() + "/").c_str()));
    }

    // Members are built from top to bottom and destroyed in reverse: the driver needs the file
    // system in its initialiser, and the folder object outlives both.
    testsupport::TempDir dir;
    LogCapture log;
    Held<io::IFileSystem> fileSystem{io::createFileSystem()};
    Held<CNullDriver> driver{new CNullDriver(fileSystem.get(), core::dimension2d<s32>(480, 320))};
};

TEST_F(TextureCacheFiles, LoadsEachNameOnce)
{
    ITexture* court = driver->getTexture("court.png");
    ASSERT_NE(court, nullptr);
    // The second request must not open the file: it is gone by now.
    std::filesystem::remove(dir.file("court.png"));
    EXPECT_EQ(driver->getTexture(core::stringc("Court.PNG")), court);
    EXPECT_EQ(driver->getTextureCount(), 1u);
}

TEST_F(TextureCacheFiles, ReportsFilesItCannotOpenOrLoad)
{
    EXPECT_EQ(driver->getTexture("missing.png"), nullptr);
    EXPECT_TRUE(log.contains("Could not open file of texture: missing.png", ELL_WARNING));
    // A file that opens but fits no loader is logged as an error, one that cannot be opened only
    // as a warning. Neither leaves an entry in the cache.
    EXPECT_EQ(driver->getTexture("broken.png"), nullptr);
    EXPECT_TRUE(log.contains("Could not load texture: broken.png", ELL_ERROR));
    EXPECT_EQ(driver->getTextureCount(), 0u);
    Held<IImage> image(driver->createImageFromFile("ball.png"));
    EXPECT_TRUE(image);
}

TEST_F(TextureCacheFiles, ImageWritersDeclineEveryFormat)
{
    Held<IImage> image(driver->createImage(ECF_A8R8G8B8, core::dimension2d<s32>(1, 1)));
    // The call must return false and say why in the log, so a caller can tell that no picture was
    // written.
    EXPECT_FALSE(driver->writeImageToFile(image.get(), dir.file("shot.png").c_str()));
    EXPECT_TRUE(log.contains("Writing PNG images is not supported", ELL_WARNING));
}

TEST_F(TextureCache, TextureAttributesFindTheirTextureThroughTheDriver)
{
    ITexture* court = addImageTexture("court.png");
    Held<io::IAttributes> attributes(new io::CAttributes(driver.get()));
    // Adding it with a null texture fixes the attribute's type. Setting it from a string
    // afterwards is then a lookup by name in the driver's cache, and reading it as a string gives
    // the folded name of the texture found.
    attributes->addTexture("Texture1", nullptr);
    attributes->setAttribute("Texture1", "Court.PNG");
    EXPECT_EQ(attributes->getAttributeAsTexture("Texture1"), court);
    EXPECT_STREQ(attributes->getAttributeAsString("Texture1").c_str(), "court.png");
    // The attribute holds its own reference while it keeps the texture.
    attributes->setAttribute("Texture1", "");
    EXPECT_EQ(attributes->getAttributeAsTexture("Texture1"), nullptr);
}
