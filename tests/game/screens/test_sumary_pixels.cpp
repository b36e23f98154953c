// The match summary drawn by the real driver over the built bundle on the
// headless context, over a black frame as a harness shows it: the board
// with its portrait, counts and rank bar, the score board, the buttons, the
// languages' time and sets, the doubles card after it turned, and the rank
// bar's filling cut at its share. The PNGs are kept in the build's
// screenshots folder.
#include "DrawnTexts.h"
#include "InterfaceWorld.h"
#include "KeptPicture.h"
#include "LandscapeDevice.h"
#include "TestSupport.h"
#include "base/ConvertUTF.h"
#include "base/EventManager.h"
#include "base/GameLink.h"
#include "base/ShellGlobals.h"
#include "base/StateMachine.h"
#include "match/Environment.h"
#include "platform/Platform.h"
#include "platform/Screenshot.h"
#include "screens/main_game.h"
#include "screens/main_menu.h"
#include "screens/sumary.h"
#include "shell/EAGLView.h"
#include "shell/SpriteLoadSteps.h"
#include "ui/ASprite.h"
#include "ui/ASpriteFont.h"
#include "ui/ASpriteFontManager.h"
#include "ui/ASpriteManager.h"
#include "ui/CAnimation2D.h"
#include "ui/DrawnTexts.h"
#include "ui/Text.h"
#include "ui/UIAnimationPlayer.h"

#include "IFileSystem.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"
#include "ui/SheetIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

constexpr const char* kArchives[] = {"texture.pak", "sprites.pak", "a2d.pak", "strings.pak"};

class SumaryPixels : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!landscape.open(phone))
            GTEST_SKIP() << "no headless OpenGL ES";
        device = landscape.device();
        ASSERT_NE(device, nullptr);
        ui.begin();
        ASSERT_TRUE(ui.mount(device, kArchives)) << "the built bundle";
        driver = device->getVideoDriver();
        for (int sprite : {sheet::kMainMenuBg, sheet::kInGameSumary})
            ASSERT_NE(ASpriteManager::getInstance().LoadASprite(sprite), nullptr) << sprite;
        setFrameRenderables(&drawn);
        // A lost set-up singles match.
        main_menu::EnterGameType = 0;
        main_menu::IsInstant = false;
        Environment::GameMode = 0;
        Environment::PlayerNameTextID[0] = 95;
        Environment::PlayerNameTextID[2] = 100;
        sumary::ShowSumaryPlayerCount = 1;
        sumary::CurPlayer[0] = 0;
        sumary::CurPlayer[1] = 5;
        sumary::SmashPoint[0] = 3;
        sumary::ErrorsCount[0] = 12;
        sumary::ACES[0] = 2.0f;
        sumary::WINS[0] = sumary::WINS[1] = 40;
        sumary::LOSE[0] = sumary::LOSE[1] = 52;
        sumary::OurScore = 1;
        sumary::OtherScore = 2;
        sumary::Hour = 0;
        sumary::Minute = 12;
        sumary::Second = 5;
        setPoints(0, 55, 59);
        setPoints(1, 300, 320);
    }
    void TearDown() override
    {
        if (device == nullptr)
            return;
        drawntexts::record().stop();
        machine.destroy();
        ui.end();
        setPoints(0, 0, 0);
        setPoints(1, 0, 0);
        speak(Text::ENGLISH);
        landscape.close();
    }

    static void setPoints(int player, int before, int after)
    {
        sumary::OldRankBone[player] = before;
        sumary::RankBone[player] = after;
    }
    static void speak(int language)
    {
        Text::getInstance()->language = language;
        Environment::languageID = language;
    }
    // Frames of the card over black; the last one read back and kept.
    void frames(int count, const std::string& shot)
    {
        for (int i = 0; i < count; ++i)
        {
            drawn.clear();
            drawntexts::record().beginFrame();
            machine.update(1.0f / 30.0f);
            phone.screen().bind();
            driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0), nullptr, nullptr);
            ASprite::Begin2D();
            for (std::size_t d = 0; d < drawn.size(); ++d)
                drawn[d]->render(driver);
            ASprite::End2D();
            driver->endScene();
        }
        pixels = platform::readLandscape(phone.screen(), phone.rotation());
        platform::writePng(testsupport::keptPicture(shot), pixels, platform::LandscapeWidth,
                           platform::LandscapeHeight);
    }
    void show(int count, const std::string& shot)
    {
        machine.push(new sumary(&match), false);
        frames(count, shot);
    }
    struct Colour
    {
        int r, g, b;
    };
    // The sprite fonts' texts of the last frame, as the game's record file
    // gives them.
    static std::vector<testsupport::DrawnText> drawnTexts()
    {
        std::vector<testsupport::DrawnText> texts;
        for (const drawntexts::DrawnText& text : drawntexts::record().lastFrame())
        {
            std::string utf8(text.words.size() * 3, '\0');
            const auto* from = reinterpret_cast<const unsigned short*>(text.words.data());
            auto* begin = reinterpret_cast<unsigned char*>(utf8.data());
            auto* to = begin;
            ConvertUTF16toUTF8(&from, from + text.words.size(), &to, begin + utf8.size(),
                               UTF_LENIENT);
            utf8.resize(static_cast<std::size_t>(to - begin));
            texts.push_back({text.x0, text.y0, text.x1, text.y1, text.font, text.colour, utf8});
        }
        return texts;
    }
    Colour at(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * platform::LandscapeWidth + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    int count(int x0, int y0, int x1, int y1, const std::function<bool(Colour)>& test) const
    {
        int found = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                found += test(at(x, y)) ? 1 : 0;
        return found;
    }

    platform::Platform phone;
    testsupport::LandscapeDevice landscape;
    irr::IrrlichtDevice* device = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    testsupport::InterfaceWorld ui;
    main_game match;
    StateMachine machine;
    std::vector<Renderable*> drawn;
    std::vector<irr::u8> pixels;
};

const auto kCream = [](auto c) { return c.r > 200 && c.g > 200 && c.b > 190; };
// The board's face: cream, and the near-black chips its orange values sit on.
const auto kBoardFace = [](auto c)
{ return kCream(c) || (c.r < 20 && c.g < 35 && c.b < 25 && c.g >= c.r); };
const auto kBoardGreen = [](auto c) { return c.g > c.r + 40 && c.g > c.b + 20 && c.g < 140; };
const auto kButtonBlue = [](auto c) { return c.b > c.r + 60; };
const auto kOrange = [](auto c) { return c.r > 200 && c.g > 80 && c.r > c.b + 100; };
const auto kBlack = [](auto c) { return c.r + c.g + c.b < 30; };

TEST_F(SumaryPixels, TheCardShowsTheBoardTheScoreAndTheThreeButtons)
{
    show(45, "sumary_en");
    EXPECT_GT(count(20, 110, 210, 230, kBoardFace), 12000) << "the board's face";
    EXPECT_GT(count(20, 40, 210, 95, kBoardGreen), 4000) << "its header";
    const auto sky = [](Colour c) { return c.b > c.r + 50 && c.b > 120; };
    EXPECT_GT(count(20, 40, 76, 96, sky), 500) << "player 0's portrait";
    const auto red = [](Colour c) { return c.r > c.g + 90 && c.r > c.b + 90; };
    EXPECT_GT(count(20, 40, 76, 96, red), 40) << "in his red shirt";
    EXPECT_GT(count(300, 65, 435, 95, kCream), 2500) << "the score board";
    EXPECT_GT(count(210, 268, 340, 302, kButtonBlue), 2500) << "play again";
    EXPECT_GT(count(310, 213, 440, 247, kButtonBlue), 2500) << "another player";
    EXPECT_GT(count(388, 268, 468, 302, kButtonBlue), 1500) << "go on";
    EXPECT_EQ(count(225, 40, 290, 200, [](Colour c) { return !kBlack(c); }), 0)
        << "black between the boards";
    // 59 points of the level from 10 to 60: the filling runs nearly the
    // whole bar from x 64 to 166.
    int right = 0;
    for (int x = 60; x < 200; ++x)
        right = kOrange(at(x, 226)) ? x : right;
    EXPECT_GT(right, 160);
    EXPECT_LT(right, 167);
}

TEST_F(SumaryPixels, TheBarsFillingIsCutAtItsShare)
{
    setPoints(0, 35, 35);
    show(45, "sumary_half_bar");
    // 35 of 10 to 60: half of the bar, which runs from x 64 to 166.
    EXPECT_GT(count(66, 222, 112, 228, kOrange), 200);
    EXPECT_EQ(count(118, 220, 166, 230, kOrange), 0);
}

TEST_F(SumaryPixels, TheTimeAndSetsInEachLanguage)
{
    const auto light = [](Colour c) { return c.r + c.g + c.b > 3 * 200; };
    struct Case
    {
        int language;
        const char* shot;
    };
    int english = 0;
    for (const Case test : {Case{Text::ENGLISH, "sumary_en_time"}, Case{Text::GERMAN, "sumary_de"},
                            Case{Text::SPANISH, "sumary_sp"}, Case{Text::ITALIAN, "sumary_it"},
                            Case{Text::JAPANESE, "sumary_jp"}, Case{Text::FRENCH, "sumary_fr"}})
    {
        speak(test.language);
        show(45, test.shot);
        // The time is drawn in white on the board's green strip.
        int right = 0;
        for (int x = 330; x < 430; ++x)
            if (count(x, 106, x + 1, 122, light) > 0)
                right = x;
        if (test.language == Text::FRENCH)
            EXPECT_GT(right, english + 10) << "the French time has spaces";
        else if (test.language == Text::ENGLISH)
            english = right;
        EXPECT_GT(count(20, 110, 210, 230, kBoardFace), 12000);
        machine.destroy();
        Text::getInstance()->clearAllTextRes();
    }
}

// Every value of the board, the rank's name the longest of them, lies on its
// dark chip with room to spare, clear of its row's label, in every language
// and at every rank level, and reads at 4.5:1 there. Japanese's kana and
// kanji, drawn once from a face of one thin weight, once measured 3.6 to
// 4.3:1 on the chip.
TEST_F(SumaryPixels, EachValueLiesInsideItsChipAndReads)
{
    drawntexts::record().keep();
    constexpr int kLevelPoints[] = {0, 10, 60, 210, 510, 1010};
    constexpr int kMargin = 3;
    const auto bright = [](Colour c) { return c.r + c.g + c.b > 450; };
    const auto orange = [](const testsupport::DrawnText& text)
    { return text.channel(16) > 200 && text.channel(8) < 120 && text.channel(0) < 40; };
    const auto label = [](const testsupport::DrawnText& text)
    { return text.channel(16) < 60 && text.channel(8) > 80 && text.channel(8) < 120; };
    for (int language = 0; language < 6; ++language)
        for (int level = 0; level < 6; ++level)
        {
            speak(language);
            setPoints(0, kLevelPoints[level], kLevelPoints[level]);
            const std::string shot =
                "sumary_rank" + std::to_string(level) + "_" + std::to_string(language);
            show(45, shot);
            const std::vector<testsupport::DrawnText> texts = drawnTexts();
            struct Chip
            {
                int left, right, top, bottom;
            };
            std::vector<Chip> chips;
            for (const testsupport::DrawnText& text : texts)
            {
                if (!orange(text) || !text.opaque())
                    continue;
                const std::string where = shot + ": \"" + text.words + "\" at " +
                                          std::to_string(text.x0) + "," + std::to_string(text.y0) +
                                          " to " + std::to_string(text.x1) + "," +
                                          std::to_string(text.y1);
                // The chip is the dark run round the text's middle, up to the
                // pale card.
                const int x = (text.x0 + text.x1) / 2, y = (text.y0 + text.y1) / 2;
                Chip chip{x, x, y, y};
                while (chip.left > 0 && !bright(at(chip.left - 1, y)))
                    --chip.left;
                while (chip.right < platform::LandscapeWidth && !bright(at(chip.right, y)))
                    ++chip.right;
                while (chip.top > 0 && !bright(at(x, chip.top - 1)))
                    --chip.top;
                while (chip.bottom < platform::LandscapeHeight && !bright(at(x, chip.bottom)))
                    ++chip.bottom;
                chips.push_back(chip);
                EXPECT_GE(text.x0, chip.left + kMargin)
                    << where << ", its chip from x " << chip.left;
                EXPECT_LE(text.x1, chip.right - kMargin)
                    << where << ", its chip to x " << chip.right;
                EXPECT_GE(text.y0, chip.top) << where << ", its chip from y " << chip.top;
                EXPECT_LE(text.y1, chip.bottom) << where << ", its chip to y " << chip.bottom;
                EXPECT_GE(
                    testsupport::fillContrast(pixels, platform::LandscapeWidth, text, texts).ratio,
                    4.5f)
                    << where;
            }
            EXPECT_EQ(chips.size(), 5u) << shot << ": four counts and the rank";
            for (const testsupport::DrawnText& text : texts)
                for (const Chip& chip : chips)
                    if (label(text) && text.y0 < chip.bottom && text.y1 > chip.top)
                    {
                        EXPECT_LE(text.x1 + kMargin, chip.left)
                            << shot << ": the label \"" << text.words << "\" ends at x " << text.x1;
                    }
            machine.destroy();
            Text::getInstance()->clearAllTextRes();
        }
}

TEST_F(SumaryPixels, TheDoublesCardTurnsToThePartner)
{
    sumary::ShowSumaryPlayerCount = 2;
    // FadeIn, Default, Hide and Show, and a second more.
    show(10 + 150 + 8 + 12 + 30, "sumary_doubles");
    EXPECT_EQ(sumary::CurStep, 1);
    // Player 5 wears black with a yellow band, not player 0's red.
    const auto yellow = [](Colour c) { return c.r > 200 && c.g > 170 && c.b < 80; };
    const auto red = [](Colour c) { return c.r > c.g + 90 && c.r > c.b + 90; };
    EXPECT_GT(count(20, 40, 76, 96, yellow), 40);
    EXPECT_LT(count(20, 40, 76, 96, red), 10);
}

} // namespace
