// Sprite files as the game reads them, from files our writer makes: the
// tables, the index bits in the flags, the cut counts, the texture's name and
// size, and files that are missing, short or without a texture.
#include "SpriteFixture.h"

#include "LogCapture.h"
#include "TestSupport.h"
#include "ui/SheetIds.h"

#include "ITexture.h"
#include "IVideoDriver.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <map>

namespace
{

using writers::SpriteAnimation;
using writers::SpriteDescription;
using writers::SpriteFrame;

// The common sheet of these tests, with different values in almost every field so that swapped or
// shifted fields show up when it is read back.
SpriteDescription smallSprite()
{
    SpriteDescription sprite;
    sprite.header = 7;
    sprite.modules = {{1, 2, 30, 40, 9}, {100, 0, 8, 8, 0}};
    SpriteFrame frame;
    // The second piece names module 261 although there are only two modules. The index needs a
    // ninth bit, which is what the writer and reader tests look for.
    frame.pieces = {{0, -3, 4, 0x01}, {261, 10, -20, 0x02}};
    frame.block[2] = 77;
    SpriteFrame nested;
    // Flag 0x10 makes the piece name a frame instead of a module, so this frame draws frame 0
    // inside itself.
    nested.pieces = {{0, 5, 6, 0x10}};
    sprite.frames = {frame, nested};
    SpriteAnimation animation;
    // The fields of a step are frame, ticks, x offset, y offset and flags.
    animation.steps = {{1, 3, -1, 2, 0x05}, {0, 0, 0, 0, 0}};
    sprite.animations = {animation};
    return sprite;
}

// Returns the raw bytes. A file that cannot be opened gives an empty vector, which then fails the
// comparison in the caller.
std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(SpriteWriter, BytesAreTheFileLayoutPackedIndependently)
{
    if (!testsupport::haveProgram("python3"))
        GTEST_SKIP() << "no python3";
    testsupport::TempDir dir;
    std::vector<std::uint8_t> ours;
    std::string error;
    ASSERT_TRUE(writers::encodeSprite(smallSprite(), ours, error)) << error;
    // Module 261 goes out as index byte 5 with bit 8 in the flags' bit 6.
    const std::string script = dir.file("pack.py");
    // The '<' in every format means little-endian without padding, so a module record takes
    // exactly 9 bytes and a piece 6. Frames are stored as pairs of count and first piece: 2 from
    // 0, then 1 from 2. The temporary stream is closed at the end of this statement, so the script
    // is complete on disk before python runs.
    std::ofstream(script) << "import struct, sys\n"
                             "b = struct.pack('<HBBH', 0, 7, 0, 0)\n"
                             "b += struct.pack('<H', 2)\n"
                             "b += struct.pack('<BHHHH', 9, 1, 2, 30, 40)\n"
                             "b += struct.pack('<BHHHH', 0, 100, 0, 8, 8)\n"
                             "b += struct.pack('<H', 3)\n"
                             "b += struct.pack('<BhhB', 0, -3, 4, 0x01)\n"
                             "b += struct.pack('<BhhB', 5, 10, -20, 0x42)\n"
                             "b += struct.pack('<BhhB', 0, 5, 6, 0x10)\n"
                             "b += struct.pack('<H', 2)\n"
                             "b += struct.pack('<HHHH', 2, 0, 1, 2)\n"
                             "b += struct.pack('<HHHHHHHH', 0, 0, 77, 0, 0, 0, 0, 0)\n"
                             "b += struct.pack('<H', 2)\n"
                             "b += struct.pack('<BBhhB', 1, 3, -1, 2, 0x05)\n"
                             "b += struct.pack('<BBhhB', 0, 0, 0, 0, 0)\n"
                             "b += struct.pack('<H', 1)\n"
                             "b += struct.pack('<HH', 2, 0)\n"
                             "open(sys.argv[1], 'wb').write(b)\n";
    ASSERT_EQ(testsupport::runCommand("python3 " + script + " " + dir.file("expected.bin")), 0);
    // Compares the bytes with ones packed by separate code. A round trip through our own reader
    // could hide a mistake made the same way on both sides.
    EXPECT_EQ(ours, readFile(dir.file("expected.bin")));
}

TEST(SpriteFile, TablesReadAsWritten)
{
    SpriteTestDevice device;
    device.writeSprite("menu.bsprite", smallSprite(), plainTexture(40, 20, 0xFFFFFFFF));
    ASprite sprite(&device, device.fileSystem, "menu.bsprite");
    sprite.Initialize();
    ASSERT_TRUE(sprite.isValid());
    EXPECT_EQ(sprite.getModuleCount(), 2);
    EXPECT_EQ(sprite.getModuleX(0), 1);
    EXPECT_EQ(sprite.getModuleHeight(0), 40);
    EXPECT_EQ(sprite.getFrameCount(), 2);
    EXPECT_EQ(sprite.getFModules(0), 2);
    int target, dx, dy, flags;
    // The target comes back as one number, joined from the index byte 5 and the extra bit in the
    // flags: 256 + 5 = 261.
    ASSERT_TRUE(sprite.getFModule(0, 1, target, dx, dy, flags));
    EXPECT_EQ(target, 261);
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, -20);
    // The target 0 is a frame here, as flag 0x10 says. The caller has to look at the flags before
    // using the number.
    ASSERT_TRUE(sprite.getFModule(1, 0, target, dx, dy, flags));
    EXPECT_EQ(target, 0);
    EXPECT_EQ(flags, 0x10);
    EXPECT_EQ(sprite.getAnimationCount(), 1);
    EXPECT_EQ(sprite.getAFrameCount(0), 2);
    int frame, ticks;
    ASSERT_TRUE(sprite.getAFrame(0, 0, frame, ticks, dx, dy, flags));
    EXPECT_EQ(frame, 1);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(flags, 0x05);
    // The texture is padded to 64 x 32; modules are measured against that.
    EXPECT_EQ(sprite.getTextureWidth(), 64);
    EXPECT_EQ(sprite.getTextureHeight(), 32);
    // Playback state is kept per animation. A freshly loaded sheet stands at step 0 with the flag
    // set to 1.
    const ASprite::strAnimFrame* record = sprite.getAnimRecord(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->step, 0);
    EXPECT_EQ(record->flag, 1);
}

TEST(SpriteFile, IndexBitsCountsAndEmptyTablesReadAsTheFlagsSay)
{
    SpriteTestDevice device;
    SpriteDescription sprite;
    // No modules: the frame-module count follows the header at once.
    SpriteFrame frame;
    // An index byte of 5 with flag 0x40 reads as 256 + 5 = 261. In 0x50 the same bit is joined by
    // 0x10, so 261 then names a frame. 1023 needs ten bits, two more than the byte holds, and the
    // writer has to move them into the flags itself.
    frame.pieces = {{5, 0, 0, 0x40}, {5, 0, 0, 0x50}, {1023, 0, 0, 0}};
    // A font's frame: one piece per glyph, more than a byte can count.
    SpriteFrame glyphs;
    // The x offset repeats the piece's position, so reading piece 299 shows that the high pieces
    // are really reached and not wrapped round to low ones.
    for (int i = 0; i < 300; ++i)
        glyphs.pieces.push_back({0, static_cast<std::int16_t>(i), 0, 0});
    sprite.frames = {frame, glyphs};
    SpriteAnimation animation;
    animation.steps = {{0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}};
    // Writes a count of 514 although there are three steps. It is read back as 2, so the 512 is
    // cut away and the third step is not part of the animation.
    animation.storedCount = 512 + 2;
    sprite.animations = {animation};
    device.writeSprite("cut.bsprite", sprite, plainTexture(8, 8, 0xFFFFFFFF));

    ASprite read(&device, device.fileSystem, "cut.bsprite");
    read.Initialize();
    ASSERT_TRUE(read.isValid());
    EXPECT_EQ(read.getModuleCount(), 0);
    // The pieces of all frames share one table: 3 + 300.
    EXPECT_EQ(read.getFModuleCount(), 303);
    EXPECT_EQ(read.getFModules(0), 3);
    EXPECT_EQ(read.getFModules(1), 300);
    int target, dx, dy, flags;
    ASSERT_TRUE(read.getFModule(1, 299, target, dx, dy, flags));
    EXPECT_EQ(dx, 299);
    // 299 is the last piece of this frame, so one past it has to be refused.
    EXPECT_FALSE(read.getFModule(1, 300, target, dx, dy, flags));
    EXPECT_EQ(read.getAFrameCount(0), 2);
    struct Case
    {
        int index;
        int target;
        bool namesFrame;
    };
    for (const Case& c : {Case{0, 261, false}, Case{1, 261, true}, Case{2, 1023, false}})
    {
        int target, dx, dy, flags;
        ASSERT_TRUE(read.getFModule(0, c.index, target, dx, dy, flags));
        EXPECT_EQ(target, c.target) << c.index;
        EXPECT_EQ((flags & 0x10) != 0, c.namesFrame) << c.index;
    }
}

TEST(SpriteFile, TextureIsTheStemUpToTheFirstPointAfterTheFirstCharacter)
{
    struct Case
    {
        const char* sprite;
        const char* texture;
    };
    // In "a.b.bsprite" the stem ends at the first point and gives "a". In ".menu.bsprite" the
    // point at the very start does not count, so the stem is ".menu".
    for (const Case& c : {Case{"a.b.bsprite", "a.bmp"}, Case{".menu.bsprite", ".menu.bmp"},
                          Case{"plain.bsprite", "plain.bmp"}})
    {
        // The writer names the texture by the same rule. If it differed from the reader's,
        // writeSprite would store a picture that the sprite never finds.
        EXPECT_EQ(writers::spriteTextureName(c.sprite), c.texture);
        SpriteTestDevice device;
        device.writeSprite(c.sprite, smallSprite(), plainTexture(4, 4, 0xFF00FF00));
        ASprite sprite(&device, device.fileSystem, c.sprite);
        sprite.Initialize();
        ASSERT_NE(sprite.getTexture(), nullptr) << c.sprite;
        EXPECT_EQ(std::string(sprite.getTexture()->getName().c_str()), c.texture);
    }
}

TEST(SpriteFile, TextureNamesAreTriedAsBmpThenPngThenTga)
{
    SpriteTestDevice device;
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(writers::encodeSprite(smallSprite(), bytes, error));
    // Written by hand instead of with writeSprite, which would also store a BMP under the first
    // name tried.
    device.write("menu.bsprite", bytes);
    std::vector<std::uint8_t> bmp;
    ASSERT_TRUE(writers::encodeSpriteTexture(plainTexture(4, 4, 0xFF0000FF), bmp, error));
    // A BMP under the TGA name: the loaders go by content, the search by name.
    device.write("menu.tga", bmp);
    ASprite sprite(&device, device.fileSystem, "menu.bsprite");
    sprite.Initialize();
    ASSERT_NE(sprite.getTexture(), nullptr);
    // Neither menu.bmp nor menu.png exists, so the search has to go on to the last name.
    EXPECT_EQ(std::string(sprite.getTexture()->getName().c_str()), "menu.tga");
}

TEST(SpriteFile, LoadingSetsQualityTexturesWithoutMipMapsForGood)
{
    SpriteTestDevice device;
    // Starts from the opposite settings, so the checks below see a change and not the driver's
    // defaults.
    device.drawing->setTextureCreationFlag(irr::video::ETCF_OPTIMIZED_FOR_SPEED, true);
    device.drawing->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, true);
    device.writeSprite("menu.bsprite", smallSprite(), plainTexture(4, 4, 0xFFFFFFFF));
    ASprite sprite(&device, device.fileSystem, "menu.bsprite");
    // Checked without calling Initialize: constructing the sprite is enough to change the flags.
    // They belong to the driver, so textures created later are affected as well.
    EXPECT_TRUE(device.drawing->getTextureCreationFlag(irr::video::ETCF_OPTIMIZED_FOR_QUALITY));
    EXPECT_FALSE(device.drawing->getTextureCreationFlag(irr::video::ETCF_OPTIMIZED_FOR_SPEED));
    EXPECT_FALSE(device.drawing->getTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS));
}

TEST(SpriteFile, DestroyingASpriteRemovesItsTextureFromTheDriver)
{
    SpriteTestDevice device;
    device.writeSprite("menu.bsprite", smallSprite(), plainTexture(4, 4, 0xFFFFFFFF));
    {
        ASprite sprite(&device, device.fileSystem, "menu.bsprite");
        sprite.Initialize();
        // Asking for the texture makes the sprite decode it. Without this the driver would hold
        // nothing and its absence after the block would prove nothing.
        ASSERT_NE(sprite.getTexture(), nullptr);
        ASSERT_NE(device.drawing->findTexture("menu.bmp"), nullptr);
    }
    EXPECT_EQ(device.drawing->findTexture("menu.bmp"), nullptr);
}

// A sheet is decoded when it is first painted (or its texture asked for),
// once; one the driver holds already is taken without decoding it again.
TEST(SpriteTexture, DecodedAtTheFirstPaintOnceAndTakenFromTheCacheAfter)
{
    SpriteTestDevice device;
    device.writeSprite("menu.bsprite", smallSprite(), plainTexture(40, 20, 0xFFFFFFFF));
    // A reference to the recorder's own map, so the checks below see every later load without
    // fetching it again.
    std::map<std::string, int>& loads = device.recorder()->textureLoads;
    ASprite sprite(&device, device.fileSystem, "menu.bsprite");
    sprite.Initialize();
    // The tables alone make a sprite valid; at this point the picture has not been loaded.
    EXPECT_TRUE(sprite.isValid());
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(device.drawing->findTexture("menu.bmp"), nullptr);

    for (int frame = 0; frame < 3; ++frame)
    {
        ASprite::Begin2D();
        sprite.PaintFrame(0, 10, 10, 0, 1, 1, -1, 0);
        ASprite::End2D();
    }
    EXPECT_EQ(loads, (std::map<std::string, int>{{"menu.bmp", 1}}));
    EXPECT_FALSE(device.recorder()->quads().empty());
    EXPECT_EQ(sprite.getTextureWidth(), 64);

    ASprite second(&device, device.fileSystem, "menu.bsprite");
    second.Initialize();
    // A second sprite of the same file gets the very same texture object, and the load count stays
    // at one.
    EXPECT_EQ(second.getTexture(), sprite.getTexture());
    EXPECT_EQ(loads, (std::map<std::string, int>{{"menu.bmp", 1}}));
}

// A texture that is there but cannot be decoded is found out at the first
// paint: reported once, never read again, and nothing is painted.
TEST(SpriteTexture, OneThatCannotBeDecodedIsReportedOnceAndPaintsNothing)
{
    SpriteTestDevice device;
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(writers::encodeSprite(smallSprite(), bytes, error));
    device.write("menu.bsprite", bytes);
    // Only the two letters that begin a BMP, without a header. The file is found by name but
    // cannot be decoded.
    device.write("menu.bmp", {'B', 'M', 0, 0});
    ASprite sprite(&device, device.fileSystem, "menu.bsprite");
    sprite.Initialize();
    // Capturing starts after Initialize, so the report counted below has to come from painting.
    LogCapture log;
    for (int frame = 0; frame < 30; ++frame)
        sprite.PaintFrame(0, 10, 10, 0, 1, 1, -1, 0);
    // Quads wait in a queue until it is flushed. Without this, an empty recorder could simply mean
    // that they had not been sent yet.
    ASprite::GlobalDrawMission.FlushDraw();
    std::size_t reports = 0;
    for (const LogCapture::Line& line : log.lines)
        reports += line.text.find("No texture for sprite file: menu.bsprite") != std::string::npos;
    EXPECT_EQ(reports, 1u);
    // Initialize could not know about the bad picture; the failed paint is what turns the sprite
    // invalid.
    EXPECT_FALSE(sprite.isValid());
    EXPECT_EQ(sprite.getTexture(), nullptr);
    EXPECT_TRUE(device.recorder()->quads().empty());
}

TEST(SpriteFile, FileCutShortAnywhereGivesAnEmptySpriteAndALogLine)
{
    std::vector<std::uint8_t> whole;
    std::string error;
    ASSERT_TRUE(writers::encodeSprite(smallSprite(), whole, error));
    // The header takes 6 bytes and the module count 2, so 5 ends inside the header, 9 one byte
    // into the first module and 20 inside the second. The whole file is 94 bytes: half of it ends
    // in the middle of the frame count, and the last length lacks a single byte of the animation
    // table.
    for (std::size_t length : {std::size_t(0), std::size_t(5), std::size_t(9), std::size_t(20),
                               whole.size() / 2, whole.size() - 1})
    {
        SpriteTestDevice device;
        device.write("cut.bsprite",
                     std::vector<std::uint8_t>(whole.begin(), whole.begin() + length));
        std::vector<std::uint8_t> bmp;
        ASSERT_TRUE(writers::encodeSpriteTexture(plainTexture(4, 4, 0xFFFFFFFF), bmp, error));
        // The picture is present and sound, so the failure can only come from the short sprite
        // file.
        device.write("cut.bmp", bmp);
        LogCapture log;
        ASprite sprite(&device, device.fileSystem, "cut.bsprite");
        sprite.Initialize();
        EXPECT_FALSE(sprite.isValid()) << length;
        // Tables read before the cut must be dropped too: at length 20 the first module is
        // complete and still may not be kept.
        EXPECT_EQ(sprite.getModuleCount() + sprite.getFrameCount() + sprite.getAnimationCount(), 0)
            << length;
        EXPECT_TRUE(log.contains("cut.bsprite", irr::ELL_ERROR)) << length;
        // Nothing to paint, nothing to play.
        sprite.PaintFrame(0, 0, 0, 0, 1, 1, -1, 0);
        sprite.PaintLoopAFrame(0, 0, 0, 0, 0, 1, 1, -1, true, 0);
        EXPECT_EQ(ASprite::GlobalDrawMission.quadCount(), 0);
    }
}

// A sheet whose indices all lead into their tables.
SpriteDescription soundSprite()
{
    // Unlike smallSprite, whose piece 261 points past its modules, this sheet loads without a
    // warning and can be damaged in one place at a time. It has two modules, two frames, three
    // pieces and two steps.
    SpriteDescription sprite;
    sprite.modules = {{0, 0, 8, 8, 0}, {8, 0, 8, 8, 0}};
    SpriteFrame frame;
    frame.pieces = {{0, 0, 0, 0}, {1, 8, 0, 0}};
    SpriteFrame nested;
    nested.pieces = {{0, 2, 2, 0x10}};
    sprite.frames = {frame, nested};
    SpriteAnimation animation;
    animation.steps = {{0, 2, 0, 0, 0}, {1, 2, 0, 0, 0}};
    sprite.animations = {animation};
    return sprite;
}

TEST(SpriteFile, AnIndexOutsideItsTableIsSaidOnceNamingTheFileAndTheIndex)
{
    struct Case
    {
        const char* what;
        std::function<void(SpriteDescription&)> damage;
        const char* said; // empty: the sheet is sound and nothing is said
    };
    // The messages number pieces through the whole file, so the only piece of frame 1 is
    // frame-module 2. That frame starts at piece 2, so a count of 4 would end at 6 of 3.
    const Case cases[] = {
        {"sound", [](SpriteDescription&) {}, ""},
        {"a piece naming a module past the table",
         [](SpriteDescription& s) { s.frames[0].pieces[1].index = 261; },
         "frame-module 1 names module 261 of 2"},
        {"a piece naming a frame past the table",
         [](SpriteDescription& s) { s.frames[1].pieces[0].index = 9; },
         "frame-module 2 names frame 9 of 2"},
        {"a frame counting more pieces than the table holds",
         [](SpriteDescription& s) { s.frames[1].storedCount = 4; },
         "frame 1's frame-modules run past the 3"},
        {"a step naming a frame past the table",
         [](SpriteDescription& s) { s.animations[0].steps[1].frame = 300; },
         "animation frame 1 names frame 300 of 2"},
        {"an animation counting more steps than the table holds",
         [](SpriteDescription& s) { s.animations[0].storedCount = 7; },
         "animation 0's steps run past the 2"},
        {"two bad indices",
         [](SpriteDescription& s)
         {
             // Both a piece and a step are wrong, yet a single line is expected. It names the
             // piece, so that one is reported first and the bad step is not mentioned.
             s.frames[0].pieces[0].index = 40;
             s.animations[0].steps[0].frame = 40;
         },
         "frame-module 0 names module 40"},
    };
    for (const Case& c : cases)
    {
        SpriteDescription description = soundSprite();
        // Works on a fresh description each time, so the damage of one case does not reach the
        // next.
        c.damage(description);
        SpriteTestDevice device;
        device.writeSprite("hurt.bsprite", description, plainTexture(16, 8, 0xFFFFFFFF));
        LogCapture log;
        ASprite sprite(&device, device.fileSystem, "hurt.bsprite");
        sprite.Initialize();
        // The sheet is kept: painting skips what leads nowhere.
        EXPECT_TRUE(sprite.isValid()) << c.what;
        int lines = 0;
        // Counts the lines that name the file, which catches a second warning with different words
        // as well as a repeated one.
        for (const LogCapture::Line& line : log.lines)
            lines += line.text.find("hurt.bsprite") != std::string::npos ? 1 : 0;
        EXPECT_EQ(lines, *c.said != 0 ? 1 : 0) << c.what;
        if (*c.said != 0)
        {
            EXPECT_TRUE(log.contains(c.said, irr::ELL_WARNING)) << c.what;
        }
        // Walks the damaged entries once as a frame and once as an animation. Both calls only have
        // to return.
        sprite.PaintFrame(0, 0, 0, 0, 1, 1, -1, 0);
        sprite.PaintLoopAFrame(0, 0, 0, 0, 0, 1, 1, -1, true, 0);
    }
}

TEST(SpriteCache, FailedLoadsAreLoggedByNameAndNotKept)
{
    SpriteTestDevice device;
    ASpriteManager& sprites = ASpriteManager::getInstance();
    {
        LogCapture log;
        EXPECT_EQ(sprites.LoadASprite(sheet::kMainMenuBg), nullptr);
        EXPECT_TRUE(log.contains("MainMenu_bg.bsprite", irr::ELL_ERROR));
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(writers::encodeSprite(smallSprite(), bytes, error));
    // Stores the sprite file without a picture, so that the next real attempt gets further than
    // the first and fails for another reason.
    device.write("MainMenu_bg.bsprite", bytes);
    {
        // A refused index is not read again, so the file that is there now
        // is neither loaded nor reported until the index is unloaded.
        LogCapture log;
        EXPECT_EQ(sprites.LoadASprite(sheet::kMainMenuBg), nullptr);
        EXPECT_TRUE(log.lines.empty());
    }
    // Unloading an index that was refused clears the refusal, so the file is tried again below.
    sprites.UnloadASprite(sheet::kMainMenuBg);
    {
        LogCapture log;
        // The first call reads the file, finds no picture and reports it. The other 29 must return
        // null from the remembered refusal without a word.
        for (int frame = 0; frame < 30; ++frame)
            EXPECT_EQ(sprites.LoadASprite(sheet::kMainMenuBg), nullptr);
        std::size_t reports = 0;
        for (const LogCapture::Line& line : log.lines)
            reports += line.text.find("No texture for sprite file: MainMenu_bg.bsprite") !=
                       std::string::npos;
        EXPECT_EQ(reports, 1u);
    }
    // A failed load leaves nothing behind to look up.
    EXPECT_EQ(sprites[sheet::kMainMenuBg], nullptr);
    // Once the texture is there, the next load after an unload succeeds.
    device.writeSprite("MainMenu_bg.bsprite", smallSprite(), plainTexture(4, 4, 0xFFFFFFFF));
    // The picture exists now, but the index is still refused until something unloads it.
    EXPECT_EQ(sprites.LoadASprite(sheet::kMainMenuBg), nullptr);
    // Forgets refusals along with loaded sprites, so the load that follows starts afresh.
    sprites.UnloadAll();
    EXPECT_NE(sprites.LoadASprite(sheet::kMainMenuBg), nullptr);
}

TEST(SpriteCache, EachIndexLoadsOnceAndUnloadsOnRequest)
{
    SpriteTestDevice device;
    device.writeSprite("interface_1.bsprite", smallSprite(), plainTexture(4, 4, 0xFFFFFFFF));
    ASpriteManager& sprites = ASpriteManager::getInstance();
    // The list is static and may still hold indices from earlier tests.
    ASprite::NeedRefreshTextureList.clear();

    // The index operator only looks up. It returns null and adds nothing to the list although the
    // file is there to be loaded.
    EXPECT_EQ(sprites[sheet::kInterface1], nullptr);
    EXPECT_TRUE(ASprite::NeedRefreshTextureList.empty());
    ASprite* first = sprites.LoadASprite(sheet::kInterface1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_index, sheet::kInterface1);
    EXPECT_EQ(sprites.LoadASprite(sheet::kInterface1), first);
    EXPECT_EQ(sprites[sheet::kInterface1], first);
    // Two calls to LoadASprite leave one entry, because only the call that really loaded the
    // sprite adds its index.
    EXPECT_EQ(ASprite::NeedRefreshTextureList, std::vector<int>{sheet::kInterface1});

    // Unloading a neighbouring index that was never loaded must leave this one alone.
    sprites.UnloadASprite(sheet::kInterface1 + 1);
    EXPECT_EQ(sprites[sheet::kInterface1], first);
    sprites.UnloadASprite(sheet::kInterface1);
    EXPECT_EQ(sprites[sheet::kInterface1], nullptr);
    // Unloading destroys the sprite, and the sprite takes its texture out of the driver.
    EXPECT_EQ(device.drawing->findTexture("interface_1.bmp"), nullptr);
    // The list keeps the index until a menu pass empties it.
    EXPECT_EQ(ASprite::NeedRefreshTextureList, std::vector<int>{sheet::kInterface1});
}

} // namespace
