// A2D channels that show sprite frames and texts: the cross-fade between two
// keys' frames and a text in a sprite font, as the quads reach the driver.
#include "../shell/test_game_device.h"
#include "SpriteFontWriter.h"
#include "SpriteWriter.h"
#include "StringTableWriter.h"
#include "TestSupport.h"

#include "shell/DataFileList.h"
#include "shell/EAGLView.h"
#include "ui/ASprite.h"
#include "ui/ASpriteFont.h"
#include "ui/ASpriteFontManager.h"
#include "ui/ASpriteManager.h"
#include "ui/CAnimation2D.h"
#include "ui/Text.h"

#include "../../../engine/src/video/CNullDriver.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <vector>

namespace
{

constexpr int kSprite = 9; // "interface_1.bsprite"

class VertexRecordingDriver : public irr::video::CNullDriver
{
public:
    explicit VertexRecordingDriver(irr::io::IFileSystem* fileSystem)
        : CNullDriver(fileSystem, irr::core::dimension2d<irr::s32>(320, 480))
    {
    }

    void drawIndexedTriangleList(const irr::video::S3DVertex* vertices, irr::u32 vertexCount,
                                 const irr::u16* indices, irr::u32 triangleCount) override
    {
        for (irr::u32 i = 0; i < vertexCount; ++i)
            colours.push_back(vertices[i].Color.color);
        CNullDriver::drawIndexedTriangleList(vertices, vertexCount, indices, triangleCount);
    }
    using CNullDriver::drawIndexedTriangleList;

    std::vector<irr::u32> colours;
};

// The data folder's device, drawing with a driver that loads textures.
class SpriteDevice : public gametest::FakeDevice
{
public:
    SpriteDevice() : recorder(new VertexRecordingDriver(fileSystem)) {}
    ~SpriteDevice() override { recorder->drop(); }
    irr::video::IVideoDriver* getVideoDriver() override { return recorder; }

    VertexRecordingDriver* recorder;
};

TEST(A2DSprites, KeysShowingDifferentFramesCrossFadeAtHalfAlphaHalfway)
{
    testsupport::TempDir folder;
    SpriteDevice device;
    device.fileSystem->addFolderFileArchive((folder.path().string() + "/").c_str());
    irr::IrrlichtDevice* previous = global_device;
    global_device = &device;
    writers::SpriteDescription sprite;
    sprite.modules = {{0, 0, 8, 8, 0}, {8, 0, 8, 8, 0}};
    sprite.frames.resize(2);
    sprite.frames[0].pieces = {{0, 0, 0, 0}};
    sprite.frames[1].pieces = {{1, 0, 0, 0}};
    writers::SpriteTexture texture{16, 8, std::vector<std::uint32_t>(16 * 8, 0xFFFFFFFF)};
    std::string error;
    ASSERT_TRUE(
        writers::writeSpriteFiles(sprite, texture, folder.file("interface_1.bsprite"), error))
        << error;
    ASSERT_NE(ASpriteManager::getInstance().LoadASprite(kSprite), nullptr);

    VertexRecordingDriver* driver = device.recorder;
    ASprite::initStatic(driver);
    CAnimation2D clip;
    clip.m_data->TimeRange = 10.0f;
    clip.m_frames = {{kSprite, 0}, {kSprite, 1}, {kSprite, 1}};
    for (const auto& [time, frame] : {std::pair{0.0f, 0}, {10.0f, 1}, {20.0f, 2}})
    {
        auto key = std::make_unique<Anim2DKey>();
        key->KeyTime = time;
        key->AFrameIndex = frame;
        key->ColorR = 0.5f;
        clip.m_data->RootChanle->Keys.push_back(std::move(key));
    }
    irr::core::matrix4 m;
    irr::core::position2d<int> pos(100, 100);

    struct Case
    {
        float time;
        std::vector<irr::u32> colours;
    };
    const Case cases[] = {
        {5.0f, {0x7F7FFFFF, 0x7F7FFFFF}}, // both frames at half alpha
        {7.5f, {0x3F7FFFFF, 0xBF7FFFFF}},
        {15.0f, {0xFF7FFFFF}}, // pairs (9, 1) and (9, 1) are the same frame: no fade
    };
    for (const Case& c : cases)
    {
        driver->colours.clear();
        clip.m_time = c.time;
        ASprite::Begin2D();
        clip.DrawCurrFrame(driver, m, pos, 1.0f, 1.0f, 1.0f, 1.0f, {0, 0, 480, 320});
        ASprite::End2D();
        std::vector<irr::u32> expected;
        for (irr::u32 colour : c.colours)
            expected.insert(expected.end(), 4, colour);
        EXPECT_EQ(driver->colours, expected) << c.time;
    }

    ASprite::initStatic(nullptr);
    ASpriteManager::getInstance().UnloadASprite(kSprite);
    global_device = previous;
}

constexpr int kFont = 45;

TEST(A2DSprites, ATextKeyDrawsItsStringInItsFontUnderTheOwnersMatrix)
{
    testsupport::TempDir folder;
    SpriteDevice device;
    device.fileSystem->addFolderFileArchive((folder.path().string() + "/").c_str());
    irr::IrrlichtDevice* previous = global_device;
    global_device = &device;
    std::string error;
    const std::u16string characters = u" ABC";
    ASSERT_TRUE(
        writers::writeSpriteFont({}, characters, folder.file(DATA_H_FILE_LIST[kFont]), error))
        << error;
    std::vector<std::uint8_t> bytes;
    writers::encodeCharTable(characters, bytes);
    std::ofstream(folder.file(writers::CharTableName), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(
        writers::writeStringTable({u"unused", u"AB"}, folder.file("STR_Menu_FULL.EN.bin"), error))
        << error;
    // The font may outlive an earlier test's sprite: load the sprite first.
    ASSERT_NE(ASpriteManager::getInstance().LoadASprite(kFont), nullptr);
    ASpriteFont* font = ASpriteFontManager::getInstance()[kFont];
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->getSprite(), nullptr);

    VertexRecordingDriver* driver = device.recorder;
    ASprite::initStatic(driver);
    CAnimation2D clip;
    clip.m_data->TimeRange = 10.0f;
    clip.m_texts = {{kFont, 1}, {kFont, -1}};
    clip.m_data->ChildChanles.push_back(std::make_unique<Anim2DChanle>());
    Anim2DChanle& caption = *clip.m_data->ChildChanles[0];
    caption.WrapWidth = 1; // narrower than any glyph: every character on a line of its own
    for (int text : {0, 1})
    {
        auto key = std::make_unique<Anim2DKey>();
        key->KeyTime = 5.0f * static_cast<float>(text);
        key->TextIndex = text;
        key->ColorA = 0.5f;
        caption.Keys.push_back(std::move(key));
    }
    irr::core::matrix4 m;
    m.setTranslation({3.0f, -4.0f, 0.0f});
    irr::core::position2d<int> pos(100, 100);

    clip.m_time = 2.0f;
    ASprite::Begin2D();
    clip.DrawCurrFrame(driver, m, pos, 1.0f, 1.0f, 1.0f, 1.0f, {0, 0, 480, 320});
    ASprite::End2D();
    EXPECT_EQ(driver->colours, std::vector<irr::u32>(8, 0x7FFFFFFF));
    EXPECT_EQ(font->getWrapWidth(), INT_MAX);
    EXPECT_EQ(font->getSprite()->getLocalMatrix(), m);

    // A string index of -1 draws no text.
    driver->colours.clear();
    clip.m_time = 7.0f;
    ASprite::Begin2D();
    clip.DrawCurrFrame(driver, m, pos, 1.0f, 1.0f, 1.0f, 1.0f, {0, 0, 480, 320});
    ASprite::End2D();
    EXPECT_TRUE(driver->colours.empty());

    ASprite::initStatic(nullptr);
    ASpriteManager::getInstance().UnloadASprite(kFont);
    Text::getInstance()->clearAllTextRes();
    global_device = previous;
}

} // namespace
