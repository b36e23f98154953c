// The main menu over clips written with the menu clips' channel layout:
// its build cases, its animators, its buttons, the help ticker and the
// promotion module's entry and exit.
#include "DataFolderDevice.h"
#include "WidgetEvents.h"

#include "A2DWriter.h"
#include "InterfaceWorld.h"
#include "SpriteWriter.h"
#include "base/EventManager.h"
#include "base/GameLink.h"
#include "base/Renderable.h"
#include "base/StateMachine.h"
#include "match/Environment.h"
#include "rules/MRConfigManager.h"
#include "save/record.h"
#include "screens/Loader.h"
#include "screens/ZEL_Render.h"
#include "screens/main_menu.h"
#include "shell/EAGLView.h"
#include "shell/Game.h"
#include "shell/SpriteLoadSteps.h"
#include "ui/ASpriteManager.h"
#include "ui/CAnimation2D.h"
#include "ui/SheetIds.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Drives a real main_menu over generated clip files and a save file in a data folder, and checks
// the state it leaves behind. The fixture writes the clips, resets the statics and singletons the
// menu reads, then start() pushes a menu onto a StateMachine and frame() updates it and draws what
// it registered. Tests that need no machine build a main_menu on the stack and call its methods
// directly. Two conditions set in the tests choose how the menu builds itself: the IsNeedInitRes
// flag and whether the selection_1 sprite is already loaded. Handlers are called with events
// carrying only a chosen id, so no test depends on button positions.
struct ClipFile
{
    const char* name;
    float ticks;
    bool loop;
};
// The tick count becomes both the clip's TimeRange and the time of its last key, so a clip here
// never has keys beyond its end. The longest is 30 ticks, so the ticker lengths of 460 and 360
// expected further down cannot come from these files.
constexpr ClipFile kClipFiles[] = {
    {"A2D_LeftFadeIn.json", 10, false},       {"A2D_FadeOut.json", 8, false},
    {"A2D_MainMenu_Default.json", 30, true},  {"A2D_Touch.json", 30, true},
    {"A2D_MainMenu_Touch.json", 30, true},    {"A2D_MainMenu_TouchIn.json", 4, false},
    {"A2D_MainMenu_TouchOut.json", 4, false}, {"A2D_MainMenu_FadeIn.json", 12, false},
    {"A2D_MainMenu_FadeOut.json", 8, false},
};

// Root and three children, two keys each; the label's keys are scaled so
// that the label move shows the scale.
writers::A2DClip layoutClip(const ClipFile& file)
{
    writers::A2DClip clip;
    clip.IsLoop = file.loop;
    clip.TimeRange = file.ticks;
    writers::A2DKey first, last;
    last.KeyTime = file.ticks;
    clip.root.keys = {first, last};
    for (int child = 0; child < 3; ++child)
    {
        writers::A2DChannel channel;
        writers::A2DKey a = first, b = last;
        // Child 0 shows frame slot 0, child 2 shows frame slot 2 and child 1 shows text slot 0; -1
        // marks a channel without that kind of content. The tests rely on this layout when they
        // read the label from ChildChanles[1].
        a.AFrameIndex = b.AFrameIndex = child == 0 ? 0 : child == 2 ? 2 : -1;
        a.TextIndex = b.TextIndex = child == 1 ? 0 : -1;
        // Only the first key is altered, so the two keys react differently to the same label move.
        // A move of -98 puts key 0 at 4 + 2 * -98 = -192 but key 1 at -98, which tells a scaled
        // move from a plain one.
        if (child == 1)
        {
            a.X = 4.0f;
            a.ScaleX = 2.0f;
            a.ScaleY = 0.5f;
        }
        channel.keys = {a, b};
        clip.children.push_back(channel);
    }
    return clip;
}

class MainMenuTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ui.begin();
        for (const ClipFile& file : kClipFiles)
        {
            std::string error;
            ASSERT_TRUE(
                writers::writeA2DFile(layoutClip(file), false, data.folder.file(file.name), error))
                << error;
        }
        // The path must be set before createFreshFile(), so that the new record is written into
        // the test's own folder.
        record::getInstance().setFilePath(data.folder.file("tennis_iphone_record.sav"));
        record::getInstance().setSyncToDisk(false);
        ASSERT_TRUE(record::getInstance().createFreshFile());
        // The game hands its own list to the frame when it is first made.
        Game::getInstance().m_isInputBlocked = false;
        // From here on, drawables registered during an update land in drawn, which frame() empties
        // beforehand and renders afterwards.
        setFrameRenderables(&drawn);
        // Skips the first-entry build. The test of that build sets the flag back to true itself.
        main_menu::IsNeedInitRes = false;
        main_menu::lastdrag_Id = -1;
        hasEnterMainMenu = false;
        sLAST_ZEL_PAINT_RET = false;
        // Starts as true so that a mode button which turns doubles off leaves a visible change.
        matchmodel::MRConfigManager::getDefault().doublePlay = true;
    }
    void TearDown() override
    {
        // The states go first, while the interface they were built on is still up; ui.end()
        // follows.
        machine.destroy();
        ui.end();
        record::getInstance().setFilePath(std::string());
        main_menu::IsNeedInitRes = true;
        ZEL_Render::IsActive = false;
        ZEL_Render::IsZEL_Created = false;
        hasEnterMainMenu = false;
        Game::getInstance().m_isInputBlocked = false;
        Environment::GameState = -1;
        Environment::GameMode = 0;
        sLAST_ZEL_PAINT_RET = false;
    }

    // Loads "selection_1.bsprite", which marks the menu as built before.
    void loadMatchlessMark()
    {
        writers::SpriteDescription sprite;
        // One 4 by 4 module in one frame is enough, because the menu's choice of build depends on
        // the sprite being loaded and not on its picture.
        sprite.modules = {{0, 0, 4, 4, 0}};
        writers::SpriteFrame frame;
        frame.pieces = {{0, 0, 0, 0}};
        sprite.frames = {frame};
        data.writeSprite("selection_1.bsprite", sprite, plainTexture(4, 4, 0xFFFFFFFF));
        ASSERT_NE(ASpriteManager::getInstance().LoadASprite(sheet::kSelection1), nullptr);
    }
    // Builds the menu at once (the third build case) and runs a frame.
    void start()
    {
        // The mark has to be loaded before the menu initializes. Without it, and with
        // IsNeedInitRes false, the menu would queue the steps for a return from a match instead of
        // building at once.
        loadMatchlessMark();
        menu = new main_menu();
        machine.push(menu, false);
        frame();
    }
    void frame()
    {
        drawn.clear();
        machine.update(1.0f / 30.0f);
        // Indexing and rereading size() keeps the loop valid if a render call adds to the list,
        // and draws the added entries too.
        for (std::size_t i = 0; i < drawn.size(); ++i)
            drawn[i]->render(nullptr);
    }
    void settle()
    {
        // Thirty frames of 1/30 s make one second, which lets the entry animation pass before a
        // test sends input.
        for (int i = 0; i < 30; ++i)
            frame();
    }
    // The handlers pick their action by handlerId, so the release position of 0, 0 does not
    // matter. Drag handlers are given the same event.
    static Event withId(int id)
    {
        Event event = widgettest::release(0, 0);
        event.handlerId = id;
        return event;
    }
    // Needs start() first, since menu is null until then. The clip returned is the animator's own,
    // so a test can change its time in place.
    CAnimation2D* clip(int index, int state) const
    {
        return menu->GetAnimator(index)->GetStateAnimation2D(state);
    }

    // Declared first and therefore destroyed last, so the folder outlives the other members.
    DataFolderDevice data;
    StateMachine machine;
    // Points at the state most recently pushed by start(). The tests never delete it, and it must
    // not be used after machine.destroy().
    main_menu* menu = nullptr;
    std::vector<Renderable*> drawn;
    testsupport::InterfaceWorld ui;
};

// Asks the shared step builder for its names, so the expected lists below follow changes to the
// sprite steps instead of repeating them.
std::vector<std::string> spriteStepNames()
{
    Loader loader;
    AppendSpritesLoadStep(loader);
    return loader.stepNames();
}

TEST_F(MainMenuTest, TheFirstEntryQueuesTheSharedResourcesThenTheMenu)
{
    main_menu::IsNeedInitRes = true;
    main_menu screen;
    screen.initializeUI();
    std::vector<std::string> expected = spriteStepNames();
    // The table steps are compared by number as well as by place, so a change in how many are
    // queued has to be matched here.
    expected.insert(expected.end(), 105, "A2DTable");
    for (const char* name :
         {"LoadText", "LoadFont", "LoadWidget", "LoadA2DScript", "LoadMisc", "LoadMisc2"})
        expected.emplace_back(name);
    EXPECT_EQ(screen.getLoader().stepNames(), expected);
    EXPECT_FALSE(main_menu::IsNeedInitRes);
    EXPECT_EQ(screen.GetWidget(main_menu::Widget_FullScreen), nullptr) << "built by a step";
}

TEST_F(MainMenuTest, BackFromAMatchUnloadsItsSpritesAndSoundsFirst)
{
    // With IsNeedInitRes false and no selection_1 sprite loaded, the menu takes its second build
    // case. Text, fonts and the A2D tables are not queued again, and LoadMisc is expected twice,
    // before and after the sound buffers are unloaded.
    main_menu screen;
    screen.initializeUI();
    std::vector<std::string> expected = {"UnloadGameSprites"};
    for (const std::string& name : spriteStepNames())
        expected.push_back(name);
    for (const char* name :
         {"LoadWidget", "LoadA2DScript", "LoadMisc", "UnloadSoundBuffer", "LoadMisc"})
        expected.emplace_back(name);
    EXPECT_EQ(screen.getLoader().stepNames(), expected);
}

TEST_F(MainMenuTest, OtherwiseItBuildsAtOnceWithoutALoadingScreen)
{
    start();
    EXPECT_EQ(menu->getLoader().pendingSteps(), 0u);
    for (int index = 0; index < main_menu::WidgetCount; ++index)
        EXPECT_NE(menu->GetWidget(index), nullptr) << index;
    // A loading screen would show up as the menu's loader among the registered drawables.
    for (const Renderable* drawable : drawn)
        EXPECT_NE(drawable, &menu->getLoader());
    EXPECT_TRUE(hasEnterMainMenu);
    EXPECT_EQ(Environment::GameState, 0);
}

TEST_F(MainMenuTest, TheFocusReadsTheTutorialBitOfTheControlScheme)
{
    const unsigned short ada[] = {'A', 'd', 'a', 0};
    ASSERT_EQ(record::getInstance().createProfile(ada), 0);
    record::userSetting profile;
    ASSERT_TRUE(record::getInstance().load(-1, profile));
    profile.tutorialFlags = 0x1; // done with the pad, not with tilt
    ASSERT_TRUE(record::getInstance().save(profile));
    // Types 0 and 1 both read bit 0, which is set to 0x1 above, so their tutorial is off; type 2
    // reads a bit that is still clear, so its tutorial is on.
    const struct
    {
        int controlType;
        bool tutorial;
    } cases[] = {{0, false}, {1, false}, {2, true}};
    for (const auto& c : cases)
    {
        Environment::ControlType = c.controlType;
        // Seeded with the opposite of the expected value, so the check passes only if focus()
        // really writes it.
        Environment::TutorialMode = !c.tutorial;
        main_menu screen;
        screen.focus();
        EXPECT_EQ(Environment::TutorialMode, c.tutorial) << c.controlType;
        screen.lose_focus();
    }
    // TearDown() does not reset the control scheme, so the test puts it back itself.
    Environment::ControlType = 0;
}

TEST_F(MainMenuTest, TheAnimatorsFadeInStaggeredInTheirDrawOrder)
{
    start();
    const std::vector<UIAnimator*>& order = UIAnimationPlayer::GetInstance().m_animators;
    // Position i holds the animator index expected there. The size is asserted first because the
    // loop reads both lists by the same position.
    const int expected[] = {9, 10, 0, 2, 1, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(order.size(), std::size(expected));
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], menu->GetAnimator(expected[i])) << i;

    // Rebuilt without running a frame: the FadeIn clips at their start times.
    main_menu fresh;
    // The mark loaded by start() is still present, so this menu also builds at once and its
    // animators exist straight away.
    fresh.initializeUI();
    // The stagger goes in steps of 6 ticks below zero. Animator 5 starts at -18 and animator 0 at
    // -6, so at equal speed 5 comes in 12 ticks later.
    const struct
    {
        int index;
        float start;
    } starts[] = {{0, -6}, {3, -6}, {1, -12}, {2, -12}, {5, -18}, {4, 0}, {6, 0}, {7, 0}};
    for (const auto& s : starts)
        EXPECT_FLOAT_EQ(fresh.GetAnimator(s.index)->GetStateAnimation2D(0)->m_time, s.start)
            << s.index;
    fresh.lose_focus();
}

TEST_F(MainMenuTest, ModeButtonsCarryTheirPicturesLabelsAndPressedFace)
{
    start();
    // The small buttons' labels are kept 12 points inside their faces
    // (159 points wide): the moves alone would start them on the edge.
    const struct
    {
        int index, face, pressedFace, text;
        // The limit is half the face width less the 12 point margin, counted left from the centre:
        // 159 / 2 - 12 = 67.5, hence -67.5.
        float dx, dy, leftmost;
    } modes[] = {{0, 21, 20, 36, -98, 29, -104.5f},
                 {2, 21, 20, 34, -98, 29, -104.5f},
                 {1, 23, 22, 39, -81, 25, -67.5f},
                 {3, 23, 22, 35, -78, 25, -67.5f},
                 {5, 21, 20, 151, -98, 29, -104.5f}};
    for (const auto& m : modes)
    {
        for (int state = 0; state <= 5; ++state)
        {
            const CAnimation2D* c = clip(m.index, state);
            ASSERT_NE(c, nullptr);
            // State 3 is the only one with the pressed face; the other five keep the normal one.
            const int first = state == 3 ? m.pressedFace : m.face;
            EXPECT_EQ(c->m_frames[0], std::make_pair(sheet::kInterface2, first))
                << m.index << " " << state;
            ASSERT_FALSE(c->m_texts.empty());
            EXPECT_EQ(c->m_texts[0], std::make_pair(50, m.text));
            const Anim2DChanle& label = *c->m_data->ChildChanles[1];
            EXPECT_EQ(label.AnchorFlags, 72);
            // Key 0 was at x 4 with scales 2 and 0.5; key 1 at 0 with scale 1.
            EXPECT_FLOAT_EQ(label.Keys[0]->X, std::max(4.0f + 2.0f * m.dx, m.leftmost));
            EXPECT_FLOAT_EQ(label.Keys[0]->Y, 0.5f * m.dy);
            EXPECT_FLOAT_EQ(label.Keys[1]->X, std::max(m.dx, m.leftmost));
        }
    }
    const CAnimation2D* title = clip(main_menu::Widget_Title, 2);
    // The title's label is read from the end of the text and channel lists, unlike the buttons'
    // label, which sits at fixed positions.
    EXPECT_EQ(title->m_texts.back(), std::make_pair(45, 33));
    EXPECT_EQ(menu->GetAnimator(main_menu::Widget_Title)->m_align, 17);
    const Anim2DChanle& heading = *title->m_data->ChildChanles.back();
    EXPECT_FLOAT_EQ(heading.Keys[0]->X, -135.0f);
    EXPECT_FLOAT_EQ(heading.Keys[0]->Y, 15.0f);
}

TEST_F(MainMenuTest, TheTickerClipsPlayOnceWithAOneTickFadeAndStartHidden)
{
    start();
    const struct
    {
        int index;
        float length;
    } tickers[] = {{main_menu::Widget_OptionButtonnfoPanel, 460},
                   {main_menu::Widget_OptionButtonnfoText, 360}};
    for (const auto& t : tickers)
    {
        const UIWidgetAnimator* animator = menu->GetAnimator(t.index);
        EXPECT_EQ(animator->m_state, UIWidgetAnimator::Default);
        const CAnimation2D& c = *clip(t.index, UIWidgetAnimator::Default);
        EXPECT_FALSE(c.m_data->IsLoop);
        EXPECT_FLOAT_EQ(c.m_data->TimeRange, t.length);
        // The clip counts as ended from the beginning, so nothing scrolls until a drag restarts
        // it.
        EXPECT_TRUE(c.IsAnimEnd());
        const auto& root = c.m_data->RootChanle->Keys;
        ASSERT_EQ(root.size(), 4u);
        // For the 460 tick panel the keys fall at 0, 1, 459 and 460, with alpha 0, 1, 1, 0: one
        // tick in, one tick out and fully visible between.
        const float times[] = {0, 1, t.length - 1, t.length};
        const float alphas[] = {0, 1, 1, 0};
        for (std::size_t k = 0; k < 4; ++k)
        {
            EXPECT_FLOAT_EQ(root[k]->KeyTime, times[k]);
            EXPECT_FLOAT_EQ(root[k]->ColorA, alphas[k]);
        }
        // The children's second key must be stretched along with the clip, otherwise their
        // movement would finish long before the fade out.
        for (const auto& child : c.m_data->ChildChanles)
            EXPECT_FLOAT_EQ(child->Keys[1]->KeyTime, t.length);
    }
    const Anim2DChanle& text =
        *clip(main_menu::Widget_OptionButtonnfoText, 2)->m_data->ChildChanles[1];
    // The text travels from 118 to -512, which is 630 to the left over 360 ticks, or 1.75 per tick
    // on average.
    EXPECT_FLOAT_EQ(text.Keys.front()->X, 118.0f);
    EXPECT_FLOAT_EQ(text.Keys.back()->X, -512.0f);
    EXPECT_EQ(text.AnchorFlags, 10);
}

TEST_F(MainMenuTest, EachButtonSetsItsModeAndPushesItsScreen)
{
    // Ids 1 and 2 open the same screen and differ only in IsInstant. Id 4 keeps the seeded -1
    // because help starts no game, and the two screens that keep doubles possible leave doublePlay
    // alone.
    const struct
    {
        int id;
        int enterGameType;
        bool instant;
        int gameMode;
        bool doublesCleared;
        const char* next;
    } cases[] = {
        {0, 1, false, 0, true, "new_continu"},   {1, 0, false, 0, false, "single_double"},
        {2, 0, true, 0, false, "single_double"}, {3, 2, false, 0, true, "new_continu"},
        {4, -1, false, 0, false, "helpmenu"},    {5, 3, false, 1, true, "multiple_menu"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        main_menu::EnterGameType = -1;
        // This and the next seeds are values no case expects, so a handler that forgets to write
        // one is noticed.
        main_menu::IsInstant = !c.instant;
        Environment::GameMode = 7;
        Environment::Court = -1;
        matchmodel::MRConfigManager::getDefault().doublePlay = true;
        start();
        menu->_m_quit(withId(c.id));
        EXPECT_TRUE(menu->isQuitting());
        // The next screen is already queued while the menu is still the current state; the change
        // happens once the menu has finished leaving.
        EXPECT_EQ(machine.size(), 2u);
        EXPECT_EQ(main_menu::EnterGameType, c.enterGameType);
        if (c.id == 1 || c.id == 2)
        {
            EXPECT_EQ(main_menu::IsInstant, c.instant);
        }
        if (c.id != 4)
        {
            EXPECT_EQ(Environment::GameMode, c.gameMode);
        }
        // The Tournament is played on the court of the World Tour's last event.
        if (c.id == 3)
        {
            EXPECT_EQ(Environment::Court, 4);
        }
        EXPECT_EQ(matchmodel::MRConfigManager::getDefault().doublePlay, !c.doublesCleared);
        // A second tap while leaving queues nothing more.
        const std::size_t queued = machine.size();
        menu->_m_quit(withId(0));
        menu->_m_quit2(withId(7));
        EXPECT_EQ(machine.size(), queued);
        // Allows up to 120 frames, or 4 seconds, for the menu to leave, and stops as soon as
        // another state is current.
        for (int i = 0; i < 120 && machine.getCurrentState() == menu; ++i)
            frame();
        EXPECT_STREQ(machine.getCurrentState()->getName(), c.next);
        // The next case builds a new menu within the same test, so the old states and the player's
        // shared animator list must both be emptied first.
        machine.destroy();
        UIAnimationPlayer::GetInstance().m_animators.clear();
    }
}

TEST_F(MainMenuTest, TheOptionsButtonLeavesAndTheExitWaitsForAllButTheTicker)
{
    start();
    settle();
    menu->_m_quit2(withId(main_menu::Widget_OptionButton));
    EXPECT_EQ(machine.size(), 2u);
    frame();
    EXPECT_FALSE(menu->GetWidget(main_menu::Widget_OptionButtonnfoPanel)->m_visible);
    EXPECT_FALSE(menu->GetWidget(main_menu::Widget_OptionButtonnfoText)->m_visible);
    // The ticker's Default clip has ended and never moves to FadeOut by
    // itself; the others fade out within a few frames.
    menu->GetAnimator(main_menu::Widget_OptionButtonnfoText)->m_nextState = -1;
    menu->GetAnimator(main_menu::Widget_OptionButtonnfoPanel)->m_nextState = -1;
    // Both ticker animators are held in their Default state, so cond_exit() can become true only
    // if it leaves them out of its wait.
    for (int i = 0; i < 40 && !menu->cond_exit(); ++i)
        frame();
    EXPECT_TRUE(menu->cond_exit());
    frame();
    ASSERT_NE(machine.getCurrentState(), nullptr);
    EXPECT_STREQ(machine.getCurrentState()->getName(), "option");
}

TEST_F(MainMenuTest, TheTickerFollowsTheFingerOverTheButtons)
{
    start();
    settle();
    CAnimation2D& text = *clip(main_menu::Widget_OptionButtonnfoText, 2);
    CAnimation2D& panel = *clip(main_menu::Widget_OptionButtonnfoPanel, 2);
    const auto shown = [&] { return text.m_texts[0].second; };

    menu->_m_drag(withId(0));
    EXPECT_EQ(shown(), 42);
    EXPECT_FLOAT_EQ(text.m_time, -30.0f);
    EXPECT_FLOAT_EQ(panel.m_time, -30.0f);
    EXPECT_EQ(main_menu::lastdrag_Id, 0);

    // Moves the clip away from its start time, so that an unwanted restart would show as -30.
    text.m_time = 50.0f;
    menu->_m_drag(withId(0));
    EXPECT_FLOAT_EQ(text.m_time, 50.0f) << "the same button again does not restart";

    menu->_m_drag(withId(6));
    EXPECT_EQ(shown(), 47);
    EXPECT_FLOAT_EQ(text.m_time, -30.0f);

    // The free area while a button is held changes nothing.
    menu->GetWidget(main_menu::Widget_g)->m_state = 1;
    menu->_m_drag(withId(-1));
    EXPECT_EQ(shown(), 47);
    EXPECT_EQ(main_menu::lastdrag_Id, 6);

    // With the hold released, the same event on the free area now clears the ticker: no text, no
    // remembered button, and both clips at their end.
    menu->GetWidget(main_menu::Widget_g)->m_state = 0;
    menu->_m_drag(withId(-1));
    EXPECT_EQ(shown(), -1);
    EXPECT_EQ(main_menu::lastdrag_Id, -1);
    EXPECT_TRUE(text.IsAnimEnd());
    EXPECT_TRUE(panel.IsAnimEnd());
    // The empty text has to reach the clips of all states, or the old help line could reappear
    // when the animator changes state.
    for (const auto& [state, c] : menu->GetAnimator(main_menu::Widget_OptionButtonnfoText)->m_clips)
        EXPECT_EQ(c->m_texts[0], std::make_pair(45, -1)) << state;
}

TEST_F(MainMenuTest, ThePromotionModuleBlocksTheMenuUntilItCloses)
{
    start();
    settle();
    // Gives the ticker a text first, so that finding it empty after the module closes proves it
    // was reset.
    menu->_m_drag(withId(0));
    menu->_m_quit2(withId(main_menu::Widget_g));
    EXPECT_FALSE(menu->isQuitting()) << "the menu stays";
    EXPECT_TRUE(ZEL_Render::IsActive);
    EXPECT_TRUE(ZEL_Render::IsZEL_Created);
    EXPECT_EQ(Environment::GameState, 3);
    EXPECT_TRUE(Game::getInstance().m_isInputBlocked);
    for (int index = 0; index <= 7; ++index)
        EXPECT_FALSE(menu->GetWidget(index)->m_enabled) << index;
    EXPECT_EQ(ASpriteManager::getInstance()[sheet::kSelection1], nullptr)
        << "the menu's sprites freed";

    // Entering again while it is open changes nothing.
    menu->EnterZEL();
    EXPECT_TRUE(ZEL_Render::IsActive);

    // While open the menu registers nothing.
    frame();
    EXPECT_TRUE(drawn.empty());

    // Closed: the menu takes over again with an empty ticker.
    sLAST_ZEL_PAINT_RET = true;
    frame();
    EXPECT_FALSE(ZEL_Render::IsActive);
    EXPECT_FALSE(ZEL_Render::IsZEL_Created);
    EXPECT_EQ(Environment::GameState, 0);
    EXPECT_EQ(main_menu::lastdrag_Id, -1);
    EXPECT_EQ(clip(main_menu::Widget_OptionButtonnfoText, 2)->m_texts[0].second, -1);
    EXPECT_FALSE(drawn.empty());
    EXPECT_FALSE(menu->GetWidget(0)->m_enabled) << "input comes back a frame later";
    // Input returns in two steps: the first frame after closing restores the menu, and only the
    // second enables the buttons and lifts the game's input block.
    frame();
    EXPECT_TRUE(menu->GetWidget(0)->m_enabled);
    EXPECT_FALSE(Game::getInstance().m_isInputBlocked);
}

} // namespace
