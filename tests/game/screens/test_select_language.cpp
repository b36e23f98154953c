// The language choice: its table, where it leads, what it stores and which
// result sheets it swaps.
#include "DataFolderDevice.h"
#include "WidgetEvents.h"

#include "A2DWriter.h"
#include "InterfaceWorld.h"
#include "SpriteWriter.h"
#include "base/EventManager.h"
#include "base/GameLink.h"
#include "base/StateMachine.h"
#include "match/Environment.h"
#include "save/record.h"
#include "screens/input_name.h"
#include "screens/option.h"
#include "screens/select_language.h"
#include "shell/Game.h"
#include "ui/ASpriteManager.h"
#include "ui/CAnimation2D.h"
#include "ui/SheetIds.h"
#include "ui/Text.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Drives the real language screen over a temporary data folder with stub clips, stub sheets and a
// fresh save file, and checks what a choice stores, which screen follows and which result sheets
// stay loaded. A case writes the save header first if it matters, then makes the choice either by
// calling the screen's handler or by a tap through its root frame. After that it steps the state
// machine until another screen has taken over. The language, the save record and the sprite
// manager are shared by the whole process, so the cases set the values they depend on before they
// build a screen.
class SelectLanguage : public testing::Test
{
protected:
    void SetUp() override
    {
        Game::getInstance();
        ui.begin();
        for (const char* name :
             {"A2D_LeftFadeIn.json", "A2D_FadeOut.json", "A2D_MainMenu_Default.json",
              "A2D_MainMenu_FadeIn.json", "A2D_MainMenu_FadeOut.json", "A2D_MainMenu_Touch.json",
              "A2D_MainMenu_TouchIn.json", "A2D_MainMenu_TouchOut.json"})
        {
            // Every clip gets the same shape: a root with one key, and three children with a key
            // at the start and one at time 4, the end of the clip's range. The scale of 2 on a
            // child's first key is what the label test later multiplies by.
            writers::A2DClip clip;
            clip.TimeRange = 4;
            writers::A2DKey key;
            clip.root.keys = {key};
            for (int child = 0; child < 3; ++child)
            {
                writers::A2DChannel channel;
                channel.keys = {key, key};
                channel.keys[1].KeyTime = 4;
                channel.keys[0].ScaleX = 2.0f;
                clip.children.push_back(channel);
            }
            std::string error;
            ASSERT_TRUE(writers::writeA2DFile(clip, false, data.folder.file(name), error)) << error;
        }
        writers::SpriteDescription sheet;
        // One module in one frame is enough, because the cases only ask whether a result sheet is
        // loaded, not how it looks.
        sheet.modules = {{0, 0, 4, 4, 0}};
        writers::SpriteFrame frame;
        frame.pieces = {{0, 0, 0, 0}};
        sheet.frames = {frame};
        for (const char* name : {"Result.bsprite", "Result_2.bsprite", "Result_JP.bsprite"})
            data.writeSprite(name, sheet, plainTexture(4, 4, 0xFFFFFFFF));
        path = data.folder.file("tennis_iphone_record.sav");
        // The path has to be set before the fresh file is created, so that the file lands in the
        // test's own folder.
        save().setFilePath(path);
        save().setSyncToDisk(false);
        ASSERT_TRUE(save().createFreshFile());
        setFrameRenderables(&drawn);
        Text::getInstance()->language = Text::ENGLISH;
        input_name::InputUsage = 0;
    }
    void TearDown() override
    {
        // The screens are destroyed while the interface they were built in is still up.
        machine.destroy();
        ui.end();
        save().setFilePath(std::string());
        Text::getInstance()->language = Text::ENGLISH;
        Environment::languageID = 0;
    }

    static record& save() { return record::getInstance(); }
    // Loads the header before changing it, so that its other settings keep their values. A failed
    // assertion leaves only this helper, and the calling test goes on.
    void setHeader(int language, int serve)
    {
        record::gameSetting header;
        ASSERT_TRUE(save().load(header));
        header.languageID = language;
        header.servUnitType = serve;
        ASSERT_TRUE(save().save(header));
    }
    // The screen built and shown, then a choice of the button.
    void choose(int id)
    {
        screen = new select_language();
        machine.push(screen, false);
        frame();
        // The handler is called directly, with no hit test, so the handler id names the button and
        // the position (0, 0) picks nothing.
        Event tap = widgettest::release(0, 0);
        tap.handlerId = id;
        screen->_m_quit(tap);
    }
    // The screen built and settled, then a tap at (x, y) through its root.
    void tapAt(int x, int y)
    {
        screen = new select_language();
        machine.push(screen, false);
        for (int i = 0; i < 10; ++i)
            frame();
        // The root frame gets both the press and the release, so finding the button under the
        // point is part of what is tested.
        screen->getRootFrame()->onEvent(widgettest::down(x, y));
        screen->getRootFrame()->onEvent(widgettest::release(x, y));
    }
    // Steps up to 60 frames, two seconds of game time, until the machine has left the chosen
    // screen. If it never leaves, the old screen's own name comes back, and an empty machine gives
    // an empty name, so a comparison fails instead of reading through null.
    const char* nextName()
    {
        for (int i = 0; i < 60 && machine.getCurrentState() == screen; ++i)
            frame();
        return machine.getCurrentState() != nullptr ? machine.getCurrentState()->getName() : "";
    }
    void frame()
    {
        // The list is emptied before the update that fills it again, so nothing from the previous
        // frame is drawn twice. The loop goes by index, which stays valid should the list grow
        // while it draws.
        drawn.clear();
        machine.update(1.0f / 30.0f);
        for (std::size_t i = 0; i < drawn.size(); ++i)
            drawn[i]->render(nullptr);
    }

    DataFolderDevice data;
    StateMachine machine;
    // Handed to the machine when pushed and not deleted here. Once the machine has moved on, the
    // pointer serves only for comparison.
    select_language* screen = nullptr;
    std::vector<Renderable*> drawn;
    std::string path;
    testsupport::InterfaceWorld ui;
};

TEST(SelectLanguageTable, ButtonsMapToTheirLanguageNameAndFlag)
{
    // The button order is not the language order: button 2 gives language 2 and button 3 gives
    // language 1. The last three rows use ids outside 1 to 6, which fall back to the values of
    // button 1.
    const struct
    {
        int id, language, name, flag;
    } rows[] = {{1, 0, 510, 11}, {2, 2, 511, 13}, {3, 1, 513, 9},  {4, 3, 512, 39}, {5, 4, 514, 2},
                {6, 5, 515, 58}, {0, 0, 510, 11}, {7, 0, 510, 11}, {-1, 0, 510, 11}};
    for (const auto& r : rows)
    {
        EXPECT_EQ(select_language::languageOfButton(r.id), r.language) << r.id;
        EXPECT_EQ(select_language::nameTextOfButton(r.id), r.name) << r.id;
        EXPECT_EQ(select_language::flagFrameOfButton(r.id), r.flag) << r.id;
    }
}

TEST_F(SelectLanguage, TheHighlightShowsOnlyWhileTouchedAndTheLabelSitsRightOfTheFlag)
{
    screen = new select_language();
    machine.push(screen, false);
    frame();
    for (int state = 0; state <= 5; ++state)
    {
        const CAnimation2D* clip =
            screen->GetAnimator(select_language::Widget_JP)->GetStateAnimation2D(state);
        ASSERT_NE(clip, nullptr);
        // The first child is the highlight: frame 60 in states 3 and 4, and -1, no frame, in the
        // other four.
        const int first = state == 3 || state == 4 ? 60 : -1;
        EXPECT_EQ(clip->m_frames[0], std::make_pair(sheet::kSelection2, first)) << state;
        EXPECT_EQ(clip->m_frames[1], std::make_pair(sheet::kSelection2, 58));
        EXPECT_EQ(clip->m_texts.back(), std::make_pair(50, 515));
        // The second child carries the label. Its offset takes the key's scale, but the scale
        // itself goes back to 1, so the text is moved and not stretched.
        const Anim2DChanle& label = *clip->m_data->ChildChanles[1];
        EXPECT_FLOAT_EQ(label.Keys[0]->X, 80.0f) << "40 times the key's scale 2";
        EXPECT_FLOAT_EQ(label.Keys[0]->ScaleX, 1.0f);
        EXPECT_EQ(label.AnchorFlags, 10);
    }
}

TEST_F(SelectLanguage, AtTheFirstStartTheChoiceGoesToTheNameEntry)
{
    // A stored language of -1 means that none has been chosen yet. The serve starts at 1 so that
    // its reset to 0 can be seen.
    setHeader(-1, 1);
    choose(select_language::Widget_FR);
    EXPECT_STREQ(nextName(), "input_name");
    EXPECT_EQ(input_name::InputUsage, 2);
    record::gameSetting header;
    ASSERT_TRUE(save().load(header));
    EXPECT_EQ(header.languageID, 1);
    EXPECT_EQ(header.servUnitType, 0);
    EXPECT_EQ(Environment::languageID, 1);
    EXPECT_EQ(Text::getInstance()->language, 1);
}

TEST_F(SelectLanguage, LaterTheSameLanguageStillResetsTheServeAndOpensTheOptions)
{
    // The stored language already equals the choice. The serve is set to 1 in the header, the
    // career and the environment, since each holds its own value and all three must be reset.
    setHeader(0, 1);
    save().career().ServUnitType = 1;
    Environment::ServUnitType = 1;
    choose(select_language::Widget_EN);
    EXPECT_STREQ(nextName(), "option");
    EXPECT_NE(dynamic_cast<option*>(machine.getCurrentState()), nullptr)
        << "a fresh options screen";
    EXPECT_EQ(Environment::ServUnitType, 0);
    record::gameSetting header;
    ASSERT_TRUE(save().load(header));
    EXPECT_EQ(header.languageID, 0);
    EXPECT_EQ(header.servUnitType, 0);
    EXPECT_EQ(save().career().ServUnitType, 0);
    EXPECT_EQ(input_name::InputUsage, 0);
}

TEST_F(SelectLanguage, TheResultSheetsFollowTheLanguage)
{
    ASpriteManager& sprites = ASpriteManager::getInstance();
    setHeader(0, 0);
    // Both sheets are loaded beforehand, so that the choice has something to drop.
    sprites.LoadASprite(sheet::kResult);
    sprites.LoadASprite(sheet::kResult2);
    choose(select_language::Widget_JP);
    EXPECT_EQ(sprites[sheet::kResult], nullptr);
    EXPECT_EQ(sprites[sheet::kResult2], nullptr);
    EXPECT_NE(sprites[sheet::kResultJP], nullptr);
    machine.destroy();

    // The way back: from Japanese, choosing English drops the single Japanese sheet and loads the
    // two others.
    Text::getInstance()->language = Text::JAPANESE;
    choose(select_language::Widget_EN);
    EXPECT_EQ(sprites[sheet::kResultJP], nullptr);
    EXPECT_NE(sprites[sheet::kResult], nullptr);
    EXPECT_NE(sprites[sheet::kResult2], nullptr);
}

// A new player clicks the language's name as often as its flag: both choose
// it; the gap between the columns chooses nothing.
TEST_F(SelectLanguage, ATapOnTheNameChoosesAsATapOnTheFlag)
{
    const struct
    {
        const char* place;
        int x, y;
        int language; // -1: no choice
    } taps[] = {
        {"English's flag", 75, 105, 0},        {"English's name", 150, 105, 0},
        {"French's name", 170, 155, 1},        {"German's name", 200, 205, 2},
        {"Spanish's name", 360, 105, 3},       {"Italian's name", 400, 155, 4},
        {"Japanese's flag", 285, 205, 5},      {"Japanese's name", 340, 205, 5},
        {"between the columns", 251, 105, -1}, {"above the names", 150, 80, -1},
    };
    for (const auto& tap : taps)
    {
        setHeader(0, 0);
        // No button stands for -1, so a value still at -1 after the tap proves that nothing was
        // chosen.
        Environment::languageID = -1;
        tapAt(tap.x, tap.y);
        if (tap.language < 0)
        {
            EXPECT_FALSE(screen->isQuitting()) << tap.place;
            EXPECT_EQ(Environment::languageID, -1) << tap.place;
        }
        else
        {
            EXPECT_TRUE(screen->isQuitting()) << tap.place;
            EXPECT_EQ(Environment::languageID, tap.language) << tap.place;
        }
        machine.destroy();
        // Events and animators left over from this round's screen are cleared, so that they can't
        // reach the screen of the next round.
        EventManager::list_.clear();
        UIAnimationPlayer::GetInstance().m_animators.clear();
    }
}

TEST_F(SelectLanguage, AnUnreadableSaveIsNotWrittenAndTheChoiceGoesOn)
{
    // A folder where the file should be.
    std::filesystem::remove(path);
    // A directory can't be opened as a save file, so the header can't be read. The choice still
    // takes effect in memory, and the options follow, not the name entry.
    std::filesystem::create_directory(path);
    choose(select_language::Widget_IT);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(Environment::languageID, 4);
    EXPECT_STREQ(nextName(), "option");
}

} // namespace
