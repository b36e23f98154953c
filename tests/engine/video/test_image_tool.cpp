// The data tool's image verb: decodes with the engine's loaders, writes PNG.
#include "../../../engine/src/video/CImageLoaderPNG.h"
#include "../../../engine/src/video/CImageLoaderTGA.h"
#include "BmpWriter.h"
#include "ImageLoaderFixtures.h"
#include "TestSupport.h"
#include "TgaWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace irr;
using namespace irr::video;

namespace
{

// Every test gets its own temporary directory and the path of the tennis-data program. A skip
// raised in SetUp keeps the test body from running, so a build without the tool reports skipped
// tests and not failed ones.
class ImageTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tool = (testsupport::binDir() / "tennis-data").string();
        if (!std::filesystem::exists(tool))
            GTEST_SKIP() << "tennis-data is not built";
    }

    // Builds a single shell command and returns the result of runCommand, which the tests compare
    // with exit statuses. The tool and output paths are quoted here, but the arguments go in
    // untouched, so callers pass each path through quoted(). The error stream is redirected after
    // the output stream; in the other order its messages would not reach the output file. Each run
    // overwrites that file, so a test can reuse one report.
    int run(const std::string& arguments, const std::string& output = "/dev/null")
    {
        std::string command = "'";
        command.append(tool).append("' image ").append(arguments);
        command.append(" > '").append(output).append("' 2>&1");
        return testsupport::runCommand(command);
    }

    // The path must not contain a single quote itself, as that would end the shell's quoting
    // early.
    static std::string quoted(const std::string& path) { return "'" + path + "'"; }

    static std::string text(const std::string& path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string tool;
    testsupport::TempDir dir;
};

writers::TgaImage sixteenBitTga()
{
    writers::TgaImage tga;
    tga.width = 3;
    tga.height = 2;
    tga.depth = 16;
    // Six words for 3 by 2 pixels, each stored low byte first: 0x7C00 becomes the bytes 00 and 7C.
    for (u16 word : {0x8000, 0x7C00, 0x83E0, 0x001F, 0xFFFF, 0x1234})
        tga.pixels.insert(tga.pixels.end(), {u8(word), u8(word >> 8)});
    return tga;
}

} // namespace

TEST_F(ImageTool, WritesTheDecodedPixelsAsPng)
{
    const std::string in = dir.file("sprite.tga");
    const std::string out = dir.file("sprite.png");
    std::string error;
    ASSERT_TRUE(writers::writeTgaFile(sixteenBitTga(), {}, in, error)) << error;
    ASSERT_EQ(run(quoted(in) + " " + quoted(out)), 0);

    Held<IImageLoader> tgaLoader(createImageLoaderTGA());
    Held<IImageLoader> pngLoader(createImageLoaderPNG());
    Held<IImage> original(loadBytes(tgaLoader.get(), readFileBytes(in)));
    Held<IImage> written(loadBytes(pngLoader.get(), readFileBytes(out)));
    ASSERT_TRUE(original);
    ASSERT_TRUE(written);
    // The source has 16 bits per pixel but the PNG reads back with 32, so the comparison is made
    // on pixel colours and not on stored bytes.
    EXPECT_EQ(written->getColorFormat(), ECF_A8R8G8B8);
    EXPECT_EQ(pixelsOf(written.get()), pixelsOf(original.get()));
}

TEST_F(ImageTool, InfoNamesSizeAndFormat)
{
    const std::string in = dir.file("sprite.tga");
    std::string error;
    ASSERT_TRUE(writers::writeTgaFile(sixteenBitTga(), {}, in, error)) << error;
    const std::string report = dir.file("report.txt");
    ASSERT_EQ(run("--info " + quoted(in), report), 0);
    EXPECT_EQ(text(report), "width 3\nheight 2\nformat ECF_A1R5G5B5\n");

    // A misnamed file is recognised by its content, as the texture cache does.
    writers::BmpImage bmp;
    bmp.width = 2;
    bmp.height = 1;
    bmp.bitsPerPixel = 24;
    bmp.pixels = {1, 2, 3, 4, 5, 6};
    const std::string misnamed = dir.file("really_a_bmp.png");
    ASSERT_TRUE(writers::writeBmpFile(bmp, {}, misnamed, error)) << error;
    ASSERT_EQ(run("--info " + quoted(misnamed), report), 0);
    EXPECT_NE(text(report).find("format ECF_R8G8B8"), std::string::npos);
}

TEST_F(ImageTool, BadInputFailsWithAMessage)
{
    const std::string garbage = dir.file("garbage.png");
    std::ofstream(garbage) << "not an image at all";
    const std::string report = dir.file("report.txt");
    EXPECT_EQ(run(quoted(garbage) + " " + quoted(dir.file("out.png")), report), 1);
    EXPECT_NE(text(report).find("cannot decode"), std::string::npos);
    EXPECT_NE(text(report).find("LOAD PNG: not really a png"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.png")));

    EXPECT_EQ(run(quoted(dir.file("missing.tga")) + " " + quoted(dir.file("out.png")), report), 1);
    EXPECT_NE(text(report).find("cannot open"), std::string::npos);
    // A call without arguments has its own exit status, 2, while input that cannot be opened or
    // decoded gives 1.
    EXPECT_EQ(run("", report), 2);
}
