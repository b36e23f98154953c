// The native texture file: what the reader accepts, the level sizes it
// counts, and every refusal, on files made by the BTEX writer.
#include "../../../engine/src/video/nativeTextureFile.h"
#include "BtexWriter.h"
#include "PngWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using namespace irr;
using namespace irr::video;

namespace
{

// The side limit handed to the reader; the refusal table goes one beyond it.
constexpr u32 MaxSide = 4096;

// Fills the pixels with 0, 7, 14 and so on, wrapping at 256. As 7 is odd, a value comes back only
// after 256 bytes, so misplaced data would show.
std::vector<std::uint8_t> rgbaImage(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<std::uint8_t>(i * 7);
    return rgba;
}

// The intact 8 x 4 file that the refusal cases damage. Its four levels take 128 + 32 + 8 + 4 = 172
// bytes after the 8-byte prefix and the 52-byte header, 232 in all.
std::vector<std::uint8_t> goodFile()
{
    writers::BtexTexture texture;
    std::string error;
    EXPECT_TRUE(writers::makeBtexTexture(rgbaImage(8, 4), 8, 4, writers::BtexPixelType::Rgba8888,
                                         true, texture, error))
        << error;
    return writers::encodeBtex(texture);
}

// Overwrites four bytes in place, lowest byte first: 4097 is stored as 01 10 00 00. The file must
// already reach past offset + 3.
void putWord(std::vector<std::uint8_t>& file, std::size_t offset, std::uint32_t value)
{
    for (int b = 0; b < 4; ++b)
        file[offset + b] = static_cast<std::uint8_t>(value >> (8 * b));
}

// Checks the prefix and hands the reader only what follows it. A bad prefix gets the error text
// "prefix" here, so the refusal table can tell it from the reader's own messages. The check has to
// come first, because the size subtraction below would wrap for a file shorter than the prefix.
bool read(const std::vector<std::uint8_t>& file, SNativeTexture& texture, const c8*& error)
{
    if (!isNativeTexturePrefix(file.data(), file.size()))
    {
        error = "prefix";
        return false;
    }
    return readNativeTexture(file.data() + NATIVE_TEXTURE_PREFIX_SIZE,
                             file.size() - NATIVE_TEXTURE_PREFIX_SIZE, MaxSide, texture, error);
}

TEST(NativeTextureFile, ReadsEveryLevelOfAWrittenFile)
{
    SNativeTexture texture;
    const c8* error = nullptr;
    ASSERT_TRUE(read(goodFile(), texture, error)) << error;
    ASSERT_EQ(texture.Levels.size(), 4u);
    // Each side halves but stops at 1, so the height goes 4, 2, 1, 1.
    const u32 sizes[4][2] = {{8, 4}, {4, 2}, {2, 1}, {1, 1}};
    u64 offset = 0;
    for (u32 i = 0; i < 4; ++i)
    {
        EXPECT_EQ(texture.Levels[i].Width, sizes[i][0]);
        EXPECT_EQ(texture.Levels[i].Height, sizes[i][1]);
        // Offsets count from the start of the pixel data, not of the file: 0, 128, 160, 168.
        EXPECT_EQ(texture.Levels[i].Offset, offset);
        EXPECT_EQ(texture.Levels[i].Size, u64(sizes[i][0]) * sizes[i][1] * 4);
        offset += texture.Levels[i].Size;
    }
    EXPECT_EQ(texture.InternalFormat, static_cast<GLenum>(GL_RGBA));
    EXPECT_TRUE(texture.Alpha);
}

TEST(NativeTextureFile, CountsPVRTCLevelsAsAtLeastTwoBlocksEachWay)
{
    writers::BtexTexture texture;
    texture.width = 8;
    texture.height = 8;
    texture.type = writers::BtexPixelType::Pvrtc4;
    texture.alpha = true;
    // A PVRTC block at four bits per pixel covers 4 x 4 pixels in 8 bytes. 8 x 8 needs exactly 2 x
    // 2 blocks, 32 bytes; the 4 x 4, 2 x 2 and 1 x 1 levels would need one block but are still
    // stored as four.
    texture.levels.assign(4, std::vector<std::uint8_t>(32));
    SNativeTexture native;
    const c8* error = nullptr;
    ASSERT_TRUE(read(writers::encodeBtex(texture), native, error)) << error;
    ASSERT_EQ(native.Levels.size(), 4u);
    for (const SNativeLevel& level : native.Levels)
        EXPECT_EQ(level.Size, 32u);
    EXPECT_EQ(native.InternalFormat, static_cast<GLenum>(0x8C02));
}

// One way to spoil a good file. The message is a fragment that the error must contain, and the
// name appears only in the test's output.
struct Refusal
{
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* message;
};

TEST(NativeTextureFile, RefusesDamagedFiles)
{
    // Offsets in the whole file: the PowerVR header starts at 8.
    const Refusal refusals[] = {
        {"tag pvrt", [](auto& f) { f[7] = 't'; }, "prefix"},
        {"magic", [](auto& f) { f[0] = 'X'; }, "prefix"},
        {"header size", [](auto& f) { putWord(f, 8, 51); }, "without a PVR header"},
        {"PVR! tag", [](auto& f) { f[52] = 'X'; }, "without a PVR header"},
        {"data size one short", [](auto& f) { putWord(f, 28, static_cast<u32>(f.size() - 61)); },
         "data size"},
        {"file cut short", [](auto& f) { f.resize(f.size() - 1); }, "data size"},
        {"only a header", [](auto& f) { f.resize(40); }, "shorter than its header"},
        {"pixel type 0x14", [](auto& f) { f[24] = 0x14; }, "unsupported pixel type"},
        {"pixel type 0x1A", [](auto& f) { f[24] = 0x1A; }, "unsupported pixel type"},
        {"pixel type 0", [](auto& f) { f[24] = 0; }, "unsupported pixel type"},
        {"bits per pixel", [](auto& f) { putWord(f, 32, 8); }, "bits per pixel"},
        {"width 0", [](auto& f) { putWord(f, 16, 0); }, "unsupported size"},
        {"height beyond GL", [](auto& f) { putWord(f, 12, MaxSide + 1); }, "unsupported size"},
        {"huge width", [](auto& f) { putWord(f, 16, 0xFFFFFFFF); }, "unsupported size"},
        {"too many levels", [](auto& f) { putWord(f, 20, 4); }, "more levels"},
        {"levels beyond the data",
         [](auto& f)
         {
             // At 16 x 16 the first level alone needs 1,024 bytes, but the file still holds 172.
             // The stated data size stays correct, so only the sum over the levels can reveal the
             // damage.
             putWord(f, 16, 16);
             putWord(f, 12, 16);
         },
         "runs past the end"},
    };
    for (const Refusal& refusal : refusals)
    {
        // Each case starts from a new good file, so damage does not add up from one case to the
        // next.
        std::vector<std::uint8_t> file = goodFile();
        refusal.damage(file);
        SNativeTexture texture;
        // Starts as an empty text rather than null because it is turned into a std::string below
        // even if the reader set nothing.
        const c8* error = "";
        EXPECT_FALSE(read(file, texture, error)) << refusal.name;
        EXPECT_NE(std::string(error).find(refusal.message), std::string::npos)
            << refusal.name << ": " << error;
    }
}

TEST(NativeTextureFile, WriterPutsTheBottomRowFirst)
{
    // A picture one pixel wide and two high: bytes 1 to 4 are the top row and must come out
    // second.
    const std::vector<std::uint8_t> rgba = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(writers::encodeBtexLevel(rgba.data(), 1, 2, writers::BtexPixelType::Rgba8888),
              (std::vector<std::uint8_t>{5, 6, 7, 8, 1, 2, 3, 4}));
    // Opaque red tells the two 16-bit layouts apart. Both have alpha in bit 0, but red sits in
    // bits 1 to 5 for the first (0x003F) and in bits 11 to 15 for the second (0xF801), stored low
    // byte first.
    const std::vector<std::uint8_t> red = {255, 0, 0, 255};
    EXPECT_EQ(writers::encodeBtexLevel(red.data(), 1, 1, writers::BtexPixelType::Bgra5551),
              (std::vector<std::uint8_t>{0x3F, 0x00}));
    EXPECT_EQ(writers::encodeBtexLevel(red.data(), 1, 1, writers::BtexPixelType::Rgba5551),
              (std::vector<std::uint8_t>{0x01, 0xF8}));
}

// Runs the real command-line tool and reads its output back, so it is skipped where the tool has
// not been built.
TEST(NativeTextureFile, DataToolWritesAFileTheReaderAccepts)
{
    const std::filesystem::path tool = testsupport::binDir() / "tennis-data";
    if (!std::filesystem::exists(tool))
        GTEST_SKIP() << "tennis-data is not built";
    testsupport::TempDir dir;
    writers::PngImage png;
    png.width = 4;
    png.height = 2;
    png.pixels = rgbaImage(4, 2);
    std::string error;
    ASSERT_TRUE(writers::writePngFile(png, (dir.path() / "in.png").string(), error)) << error;
    const std::string out = (dir.path() / "out.btex").string();
    const auto command = [&](const char* format)
    {
        // The paths stand in single quotes so that spaces in them survive the shell. Output is
        // thrown away, as only the exit status counts.
        std::string text = "'";
        text.append(tool.string()).append("' btex '").append((dir.path() / "in.png").string());
        text.append("' '").append(out).append("' --format ").append(format);
        return text.append(" > /dev/null 2>&1");
    };
    ASSERT_EQ(testsupport::runCommand(command("rgb565")), 0);
    std::ifstream in(out, std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    SNativeTexture texture;
    const c8* message = nullptr;
    ASSERT_TRUE(read(file, texture, message)) << message;
    EXPECT_EQ(texture.Format->Type, 0x13u);
    // 4 x 2, 2 x 1 and 1 x 1.
    EXPECT_EQ(texture.Levels.size(), 3u);
    // A format the tool does not offer has to show in its exit status.
    EXPECT_NE(testsupport::runCommand(command("dxt1")), 0);
}

} // namespace
