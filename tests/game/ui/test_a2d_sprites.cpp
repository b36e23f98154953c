// A2D channels that show sprite frames and texts: the cross-fade between two
// keys' frames and a text in a sprite font, as the quads reach the driver.
#include "SpriteFixture.h"
#include "SpriteFontWriter.h"
#include "StringTableWriter.h"

#include "base/DataFileList.h"
#include "ui/ASprite.h"
#include "ui/ASpriteFont.h"
#include "ui/ASpriteFontManager.h"
#include "ui/ASpriteManager.h"
#include "ui/CAnimation2D.h"
#include "ui/SheetIds.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <vector>

namespace
{

// The colour of every vertex drawn so far.
std::vector<irr::u32> vertexColours(const SpriteTestDevice& device)
{
    std::vector<irr::u32> colours;
    for (const irr::video::S3DVertex& vertex : device.recorder()->quads())
        colours.push_back(vertex.Color.color);
    return colours;
}

TEST(A2DSprites, KeysShowingDifferentFramesCrossFadeAtHalfAlphaHalfway)
{
    SpriteTestDevice device;
    writers::SpriteDescription sprite;
    sprite.modules = {{0, 0, 8, 8, 0}, {8, 0, 8, 8, 0}};
    sprite.frames.resize(2);
    sprite.frames[0].pieces = {{0, 0, 0, 0}};
    sprite.frames[1].pieces = {{1, 0, 0, 0}};
    device.writeSprite(DATA_H_FILE_LIST[sheet::kInterface1], sprite,
                       plainTexture(16, 8, 0xFFFFFFFF));
    ASSERT_NE(ASpriteManager::getInstance().LoadASprite(sheet::kInterface1), nullptr);

    CAnimation2D clip;
    clip.m_data->TimeRange = 10.0f;
    clip.m_frames = {{sheet::kInterface1, 0}, {sheet::kInterface1, 1}, {sheet::kInterface1, 1}};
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
        device.recorder()->draws.clear();
        clip.m_time = c.time;
        ASprite::Begin2D();
        clip.DrawCurrFrame(device.drawing, m, pos, 1.0f, 1.0f, 1.0f, 1.0f, {0, 0, 480, 320});
        ASprite::End2D();
        std::vector<irr::u32> expected;
        for (irr::u32 colour : c.colours)
            expected.insert(expected.end(), 4, colour);
        EXPECT_EQ(vertexColours(device), expected) << c.time;
    }
}

TEST(A2DSprites, ATextKeyDrawsItsStringInItsFontUnderTheOwnersMatrix)
{
    SpriteTestDevice device;
    const testsupport::TempDir& folder = device.folder;
    std::string error;
    const std::u16string characters = u" ABC";
    ASSERT_TRUE(writers::writeSpriteFont({}, characters,
                                         folder.file(DATA_H_FILE_LIST[font::kMidBlue]), error))
        << error;
    std::vector<std::uint8_t> bytes;
    writers::encodeCharTable(characters, bytes);
    std::ofstream(folder.file(writers::CharTableName), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(
        writers::writeStringTable({u"unused", u"AB"}, folder.file("STR_Menu_FULL.EN.bin"), error))
        << error;
    ASpriteFont* font = ASpriteFontManager::getInstance()[font::kMidBlue];
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->getSprite(), nullptr);

    CAnimation2D clip;
    clip.m_data->TimeRange = 10.0f;
    clip.m_texts = {{font::kMidBlue, 1}, {font::kMidBlue, -1}};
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
    clip.DrawCurrFrame(device.drawing, m, pos, 1.0f, 1.0f, 1.0f, 1.0f, {0, 0, 480, 320});
    ASprite::End2D();
    EXPECT_EQ(vertexColours(device), std::vector<irr::u32>(8, 0x7FFFFFFF));
    EXPECT_EQ(font->getWrapWidth(), INT_MAX);
    // Drawn under the owner's matrix: the same text drawn under none lies
    // that matrix's translation away on the screen.
    ASSERT_FALSE(device.recorder()->draws.empty());
    const irr::core::matrix4 placed = device.recorder()->draws[0].world;
    device.recorder()->draws.clear();
    irr::core::matrix4 none;
    ASprite::Begin2D();
    clip.DrawCurrFrame(device.drawing, none, pos, 1.0f, 1.0f, 1.0f, 1.0f, {0, 0, 480, 320});
    ASprite::End2D();
    ASSERT_FALSE(device.recorder()->draws.empty());
    const irr::core::matrix4 plain = device.recorder()->draws[0].world;
    irr::core::matrix4 moved = ASprite::worldMatix;
    moved *= m;
    const irr::core::vector3df shift =
        moved.getTranslation() - ASprite::worldMatix.getTranslation();
    EXPECT_TRUE((placed.getTranslation() - plain.getTranslation()).equals(shift));
    // ...and the shared font is left as it was, so that a later screen-space
    // string drawn with it is not carried off by that matrix.
    EXPECT_TRUE(font->getSprite()->getLocalMatrix().isIdentity());

    // A string index of -1 draws no text.
    device.recorder()->draws.clear();
    clip.m_time = 7.0f;
    ASprite::Begin2D();
    clip.DrawCurrFrame(device.drawing, m, pos, 1.0f, 1.0f, 1.0f, 1.0f, {0, 0, 480, 320});
    ASprite::End2D();
    EXPECT_TRUE(device.recorder()->draws.empty());
    Text::getInstance()->clearAllTextRes();
}

} // namespace
