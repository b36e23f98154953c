// The help menu, the help pages and the credits: what each choice sets and
// pushes, the page arithmetic of the arrows, and the roll of the credits.
#include "SetupScreensTest.h"

#include "ScreenStandIn.h"
#include "base/PlatformServices.h"
#include "base/PlatformState.h"
#include "base/SocialLink.h"
#include "match/Environment.h"
#include "screens/HelpPagePainters.h"
#include "screens/about.h"
#include "screens/help.h"
#include "screens/helpmenu.h"
#include "screens/single_double.h"
#include "ui/ASpriteManager.h"
#include "ui/Anim2DData.h"
#include "ui/DynamicText.h"
#include "ui/SheetIds.h"
#include "ui/UIAnimator.h"
#include "ui/VisualKeyboard.h"

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

namespace
{

using setuptest::handlerEvent;

// Each UTF-16 unit is cut to one char, which gives the right text for units below 128 only; the
// strings compared here stay within that.
std::string ascii(const UTF16String& text)
{
    return std::string(text.begin(), text.end());
}

// Writes a clip whose children each draw one painter entry (or none).
void writePainterClip(const std::string& path, const std::vector<int>& painters, bool loop)
{
    // Each entry of painters becomes a child with two keys, at 0 and 6, copied from the root, and
    // both keys name that painter entry. The order matters: the entry at index i is the child a
    // test later reads as ChildChanles[i].
    writers::A2DClip clip;
    clip.IsLoop = loop;
    clip.TimeRange = 6;
    clip.root.keys = {writers::A2DKey(), writers::A2DKey()};
    clip.root.keys[1].KeyTime = 6;
    for (const int painter : painters)
    {
        writers::A2DChannel child = clip.root;
        for (writers::A2DKey& key : child.keys)
            key.ISelfPainterIndex = painter;
        clip.children.push_back(child);
    }
    std::string error;
    ASSERT_TRUE(writers::writeA2DFile(clip, false, path, error)) << error;
}

// The clips, the sheet and the globals have to be in place before a test makes its screen, so
// SetUp prepares them and each test builds its screen itself. Tests that need a fresh machine per
// case make their own StateMachine and drive it with frameOf instead of frame.
class HelpScreens : public setuptest::SetupScreens
{
protected:
    void SetUp() override
    {
        SetupScreens::SetUp();
        writePainterClip(data.folder.file("A2D_MainMenu_TouchIn2.json"), {-1, -1, -1}, false);
        // The entries refer to the help board's painter list: 3 is the page shown and 4 the page
        // being left. The steady clips draw entry 3 on child 3, while the change clip draws 4 on
        // child 4 and 3 on child 5, so two pages can move at once.
        const std::vector<int> steady = {0, 1, 2, 3, -1, -1};
        writePainterClip(data.folder.file("A2D_HelpPageFadeIn.json"), steady, false);
        writePainterClip(data.folder.file("A2D_HelpPageFadeOut.json"), steady, false);
        writePainterClip(data.folder.file("A2D_HelpPageDefault.json"), steady, true);
        writePainterClip(data.folder.file("A2D_HelpPageChange.json"), {0, 1, 2, -1, 4, 3}, false);
        for (const char* state : {"FadeIn", "FadeOut", "Default", "Touch", "TouchIn", "TouchOut"})
            writePainterClip(data.folder.file(std::string("A2D_About") + state + ".json"),
                             {0, -1, -1}, std::string(state) == "Default");
        setenv("TENNIS_DATA_HOME", data.folder.path().c_str(), 1);
        Environment::ControlType = 0;
        Environment::HandType = 0;
        // The tests below expect 0 or 2, so starting from -1 shows that the value came from the
        // screen under test.
        Environment::GameState = -1;
        Environment::languageID = 0;
        Game::getInstance().m_isHelpFromIGM = false;
        platformState() = PlatformState();
        // The menu sheet is cached as it is when the main menu opens the help.
        writeSheet("interface_1.bsprite");
        ASSERT_NE(ASpriteManager::getInstance().LoadASprite(sheet::kInterface1), nullptr);
        // The game object, once made, hands the frame its own list.
        setFrameRenderables(&drawn);
    }
    void TearDown() override
    {
        SetupScreens::TearDown();
        ASpriteManager::getInstance().UnloadAll();
        // These flags are globals and outlive the fixture. TutorialMode, for one, is left set by
        // prepareTutorial and would carry over into the next test.
        Environment::TutorialMode = false;
        Environment::EnterTutorialFromInfo = false;
        Environment::ControlType = 0;
        Environment::HandType = 0;
        Game::getInstance().m_isHelpFromIGM = false;
        VisualKeyboard::getInstance().setEnable(false);
        help::NewPauseMenu = nullptr;
        setSocialLinkTimeout(0);
        unsetenv("TENNIS_DATA_HOME");
    }

    // A one-frame sheet of the asset list's file name, loaded or not.
    void writeSheet(const char* file)
    {
        writers::SpriteDescription sprite;
        sprite.modules = {{0, 0, 4, 4, 0}};
        writers::SpriteFrame frame;
        frame.pieces = {{0, 0, 0, 0}};
        sprite.frames = {frame};
        data.writeSprite(file, sprite, plainTexture(4, 4, 0xFFFFFFFF));
    }
    // A frame of the screen alone, outside its machine: clips advance as
    // they are drawn.
    void step(State& screen)
    {
        // The list is emptied first, since update adds this frame's drawables to it. The second
        // loop goes by index and asks for the size each time, so it holds if a render adds an
        // entry, where iterators could become invalid.
        drawn.clear();
        screen.update(1.0f / 30.0f);
        for (std::size_t i = 0; i < drawn.size(); ++i)
            drawn[i]->render(nullptr);
    }
    bool drew(const Renderable* drawable) const
    {
        return std::find(drawn.begin(), drawn.end(), drawable) != drawn.end();
    }
    // True when every widget below count that has an animator is in FadeOut and its fade clip has
    // run to the end; an index with no animator is passed over.
    static bool fadedOut(const MenuScreen& screen, int count)
    {
        for (int index = 0; index < count; ++index)
        {
            const UIWidgetAnimator* animator = screen.GetAnimator(index);
            if (animator == nullptr)
                continue;
            const CAnimation2D* clip = animator->GetStateAnimation2D(UIWidgetAnimator::FadeOut);
            if (animator->m_state != UIWidgetAnimator::FadeOut || !clip->IsAnimEnd())
                return false;
        }
        return true;
    }
};

// ---- the help menu ----

TEST_F(HelpScreens, FromTheMainMenuTheMenuShowsAtOnce)
{
    auto* menu = start(new helpmenu());
    // SetUp has loaded the first menu sheet, so nothing is left to load and the first frame
    // already draws the animation player instead of the loader.
    EXPECT_EQ(menu->getLoader().pendingSteps(), 0u);
    frame();
    EXPECT_TRUE(drew(&UIAnimationPlayer::GetInstance()));
    EXPECT_FALSE(drew(&menu->getLoader()));
    EXPECT_EQ(Environment::GameState, 0);
    for (int index = 0; index < helpmenu::Widget_count; ++index)
        EXPECT_NE(menu->GetAnimator(index), nullptr) << index;
}

TEST_F(HelpScreens, AfterTheTutorialTheMenuSheetsComeBackBehindTheLoadingScreen)
{
    for (const char* file : {"interface_1.bsprite", "interface_2.bsprite", "help.bsprite"})
        writeSheet(file);
    ASpriteManager& sprites = ASpriteManager::getInstance();
    // A match unloaded the menu sheets and left the help pictures.
    sprites.UnloadASprite(sheet::kInterface1);
    ASSERT_NE(sprites.LoadASprite(sheet::kHelp), nullptr);
    auto* menu = start(new helpmenu());
    // The first frame ran the one step, which restarted the loader's clock.
    EXPECT_LT(menu->getLoader().getElapsedTime(), 0.1f);
    EXPECT_EQ(sprites[sheet::kHelp], nullptr);
    EXPECT_NE(sprites[sheet::kInterface1], nullptr);
    EXPECT_NE(sprites[sheet::kInterface2], nullptr);
    // Five seconds of loading screen at 30 frames a second, then the menu.
    int loadingFrames = 1;
    // start has already run one frame, so the count begins at 1. Five seconds at 30 frames make
    // 150, and the checks accept 150 to 152; the limit of 400 stops the loop if the loader never
    // gives way.
    while (drew(&menu->getLoader()) && loadingFrames < 400)
    {
        EXPECT_FALSE(drew(&UIAnimationPlayer::GetInstance()));
        frame();
        ++loadingFrames;
    }
    EXPECT_GE(loadingFrames, 150);
    EXPECT_LE(loadingFrames, 152);
    EXPECT_TRUE(drew(&UIAnimationPlayer::GetInstance()));
}

TEST_F(HelpScreens, TheTutorialDrawsTwoPlayersOfTheWholeRosterAndACourt)
{
    std::set<int> slots;
    std::set<int> courts;
    // Two hundred seeds give enough draws for all ten roster slots and all seven courts to turn
    // up, which the two set sizes at the end check. Odd and even seeds alternate IsInstant, so
    // both captions are covered.
    for (unsigned seed = 1; seed <= 200; ++seed)
    {
        std::srand(seed);
        main_menu::IsInstant = seed % 2 == 0;
        main_menu::EnterGameType = 2;
        Environment::GameMode = 1;
        Environment::TutorialMode = false;
        Environment::EnterTutorialFromInfo = false;
        matchmodel::MRConfigManager::getDefault().doublePlay = true;
        for (int& status : select_player::PlayerStatus)
            status = 0;
        // Slot 7 starts as taken and slot 8 as not taken, though neither is 0, to tell freeing
        // from plain clearing: afterwards 7 must be 0 and 8 must still be 1. The checks are
        // skipped when the draw itself picks the slot, which then holds 2 or 3.
        select_player::PlayerStatus[7] = 4;
        select_player::PlayerStatus[8] = 1;
        select_player::CurPlayer[2] = 6;
        select_player::CurPlayer[3] = 3;

        helpmenu::prepareTutorial();

        EXPECT_EQ(main_menu::EnterGameType, 0);
        EXPECT_EQ(Environment::GameMode, 0);
        EXPECT_TRUE(Environment::TutorialMode);
        EXPECT_TRUE(Environment::EnterTutorialFromInfo);
        EXPECT_FALSE(matchmodel::MRConfigManager::getDefault().doublePlay);
        EXPECT_EQ(select_player::SelectPlayerStep, 2);
        const int a = select_player::CurPlayer[0];
        const int b = select_player::CurPlayer[1];
        ASSERT_TRUE(a >= 0 && a < 10 && b >= 0 && b < 10) << seed;
        EXPECT_NE(a, b) << seed;
        EXPECT_EQ(select_player::PlayerStatus[a], 2);
        EXPECT_EQ(select_player::PlayerStatus[b], 3);
        if (a != 7 && b != 7)
        {
            EXPECT_EQ(select_player::PlayerStatus[7], 0) << "an earlier slot is freed";
        }
        if (a != 8 && b != 8)
        {
            EXPECT_EQ(select_player::PlayerStatus[8], 1) << "only taken slots are freed";
        }
        const int ids[] = {show_player::Player1ID, show_player::Player2ID, show_player::Player3ID,
                           show_player::Player4ID};
        // The draw replaces the first two players; the third and fourth keep the 6 and 3 set
        // above, and all four are passed on to the match.
        const int expected[] = {a, b, 6, 3};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(ids[i], expected[i]);
            EXPECT_EQ(Environment::PlayerModule[i], expected[i]);
        }
        EXPECT_EQ(Environment::PlayerNameTextID[0], 95 + a);
        EXPECT_EQ(Environment::PlayerNameTextID[1], 95 + b);
        ASSERT_TRUE(Environment::Court >= 0 && Environment::Court < 7);
        EXPECT_EQ(Environment::MatchCityTextID,
                  single_double::kCourtCountryText[Environment::Court] - 1);
        EXPECT_EQ(Environment::MatchCaptionTextID, main_menu::IsInstant ? 34 : 39);
        EXPECT_EQ(Environment::MatchStyleTextID, 205);
        slots.insert(a);
        slots.insert(b);
        courts.insert(Environment::Court);
    }
    EXPECT_EQ(slots.size(), 10u) << "both groups of the roster";
    EXPECT_EQ(courts.size(), 7u);
}

TEST_F(HelpScreens, EachEntryPushesItsScreenAndTheMenuLeavesAfterEveryFadeOut)
{
    struct Case
    {
        int id;
        bool back;
        const char* next;
    };
    const Case cases[] = {{helpmenu::Widget_tutorial, false, "main_game"},
                          {helpmenu::Widget_help, false, "help"},
                          {helpmenu::Widget_about, false, "about"},
                          {helpmenu::Widget_back, true, "main_menu"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.next);
        // Each case has its own machine, so a screen pushed by one doesn't count for the next. 41
        // frames pass before the tap.
        StateMachine on;
        auto* menu = new helpmenu();
        on.push(menu, false);
        frameOf(on);
        for (int i = 0; i < 40; ++i)
            frameOf(on);
        const Event tap = handlerEvent(c.id);
        if (c.back)
            menu->_m_quit2(tap);
        else
            menu->_m_quit(tap);
        EXPECT_TRUE(menu->isQuitting());
        EXPECT_EQ(pushed(on), 1u);
        // Any further tap while the menu fades out does nothing.
        const int court = Environment::Court;
        menu->_m_quit(handlerEvent(helpmenu::Widget_tutorial));
        menu->_m_quit2(handlerEvent(helpmenu::Widget_back));
        EXPECT_EQ(pushed(on), 1u);
        EXPECT_EQ(Environment::Court, court);
        int frames = 0;
        // The menu is stepped outside its machine, so the machine can't replace it when cond_exit
        // turns true and the animators can still be read. The limit of 60 ends the loop if a clip
        // never finishes; a count over 2 shows that the exit waited for the fade.
        while (!menu->cond_exit() && frames < 60)
        {
            step(*menu);
            ++frames;
        }
        EXPECT_TRUE(menu->cond_exit());
        EXPECT_TRUE(fadedOut(*menu, helpmenu::Widget_count));
        EXPECT_GT(frames, 2);
        EXPECT_EQ(next(on), c.next);
        on.destroy();
    }
}

TEST_F(HelpScreens, TheBackHandlerTakesOnlyTheBackButton)
{
    auto* menu = start(new helpmenu());
    menu->_m_quit2(handlerEvent(helpmenu::Widget_about));
    EXPECT_FALSE(menu->isQuitting());
    EXPECT_EQ(pushed(machine), 0u);
}

TEST_F(HelpScreens, TheSocialLinkAsksTheShellAndTheMenuStays)
{
    Environment::languageID = 3;
    setSocialLinkServer("http://127.0.0.1:1");
    setSocialLinkTimeout(3000);
    auto* menu = start(new helpmenu());
    menu->_m_quit(handlerEvent(helpmenu::Widget_twitter));
    // Kept as a reference, so the check after the loop sees the state as it is then and not a copy
    // from before the request ended.
    const PlatformState& state = platformState();
    EXPECT_FALSE(state.statusBarVisible);
    EXPECT_FALSE(state.windowInteraction) << "touches wait for the request";
    EXPECT_EQ(languageSelectedNumber, getTwitterLang(3));
    EXPECT_FALSE(menu->isQuitting());
    EXPECT_EQ(pushed(machine), 0u);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // No frames run here, so the test polls by hand until the request has ended. The ten-second
    // limit keeps a request that never ends from hanging the run.
    while (isSocialLinkRunning() && std::chrono::steady_clock::now() < limit)
    {
        pollSocialLink();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(state.windowInteraction);
    menu->_m_quit(handlerEvent(helpmenu::Widget_about));
    EXPECT_EQ(next(machine), "about") << "the menu still answers";
}

// ---- the help pages ----

class HelpPages : public HelpScreens
{
protected:
    // The counter counts from 1, so page 0 of 11 reads 1/11. The cast is unchecked and needs
    // Widget_pagenum to be a DynamicText.
    static std::string counter(const help& pages)
    {
        return ascii(static_cast<ui::DynamicText*>(pages.GetWidget(help::Widget_pagenum))->m_text);
    }
    static CAnimation2D* boardClip(const help& pages, int state)
    {
        return pages.GetAnimator(help::Widget_board)->GetStateAnimation2D(state);
    }
};

TEST_F(HelpPages, TheArrowsTurnAndWrapByTheControlType)
{
    struct Case
    {
        int controlType;
        int page;
        bool right;
        int expected;
        const char* counter;
    };
    // Control type 2 has ten pages, types 0 and 1 have eleven. Left from page 0 wraps to the last
    // one, index 9 or 10, and right from the last wraps to 0; the counter is one ahead of the
    // index, so index 10 reads 11/11.
    const Case cases[] = {{0, 0, false, 10, "11/11"}, {1, 0, false, 10, "11/11"},
                          {2, 0, false, 9, "10/10"},  {0, 10, true, 0, "1/11"},
                          {2, 9, true, 0, "1/10"},    {0, 3, true, 4, "5/11"},
                          {2, 5, false, 4, "5/10"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.controlType << " " << c.page << " " << c.right);
        Environment::ControlType = c.controlType;
        StateMachine on;
        auto* pages = new help(c.page);
        on.push(pages, false);
        frameOf(on);
        EXPECT_EQ(counter(*pages),
                  std::to_string(c.page + 1) + "/" + (c.controlType == 2 ? "10" : "11"));
        if (c.right)
            pages->_m_right(handlerEvent(help::Widget_right));
        else
            pages->_m_left(handlerEvent(help::Widget_left));
        EXPECT_EQ(pages->getCurPage(), c.expected);
        EXPECT_EQ(counter(*pages), c.counter);
        EXPECT_EQ(pages->GetAnimator(help::Widget_board)->m_state, UIWidgetAnimator::Change);
        // The painters are exchanged in all four clips read here, not just in the change clip, so
        // the new page is still at entry 3 when the animator goes back to Default.
        for (const int state : {0, 1, 2, 8})
        {
            const CAnimation2D* clip = boardClip(*pages, state);
            EXPECT_EQ(clip->m_painters[3], pages->pagePainter(c.expected));
            EXPECT_EQ(clip->m_painters[4], pages->pagePainter(c.page));
        }
        const CAnimation2D* change = boardClip(*pages, UIWidgetAnimator::Change);
        // Right sends the old page out to -480 and brings the new one in from 480; left turns both
        // signs. Child 4 holds the old page and child 5 the new one, and each has its other key at
        // 0, the resting place.
        const float out = c.right ? -480.0f : 480.0f;
        EXPECT_EQ(change->m_data->ChildChanles[4]->Keys[1]->X, out);
        EXPECT_EQ(change->m_data->ChildChanles[5]->Keys[0]->X, -out);
        EXPECT_EQ(change->m_data->ChildChanles[4]->Keys[0]->X, 0.0f);
        EXPECT_EQ(change->m_data->ChildChanles[5]->Keys[1]->X, 0.0f);
        on.destroy();
    }
}

TEST_F(HelpPages, ASecondTapDuringTheChangeStartsFromThePageShown)
{
    auto* pages = start(new help());
    pages->_m_right(handlerEvent(help::Widget_right));
    frame();
    frame();
    CAnimation2D* change = boardClip(*pages, UIWidgetAnimator::Change);
    EXPECT_GT(change->m_time, 0.0f);
    pages->_m_right(handlerEvent(help::Widget_right));
    EXPECT_EQ(change->m_time, 0.0f) << "the slide starts again";
    EXPECT_EQ(pages->getCurPage(), 2);
    // The second turn treats page 1 as the one being left even though its slide had not finished;
    // page 0 no longer appears in either entry.
    EXPECT_EQ(change->m_painters[4], pages->pagePainter(1));
    EXPECT_EQ(change->m_painters[3], pages->pagePainter(2));
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(pages->GetAnimator(help::Widget_board)->m_state, UIWidgetAnimator::Default);
}

TEST_F(HelpPages, TheHandTypeChoosesPageNine)
{
    for (const int hand : {0, 1})
    {
        Environment::HandType = hand;
        StateMachine on;
        auto* pages = new help();
        on.push(pages, false);
        frameOf(on);
        const auto* page =
            dynamic_cast<const HelpPageTextWithAnimationPainter*>(pages->pagePainter(9));
        // The cast above gives null if page 9 is another painter type, and this assert stops the
        // test before the members are read. Pages count from 0, so the counter shows this one as
        // 10.
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->m_title, 457);
        EXPECT_EQ(page->m_text, hand == 0 ? 465 : 466);
        EXPECT_EQ(page->m_animation, hand == 0 ? 6 : 7);
        EXPECT_EQ(page->m_sprite, sheet::kHelp);
        EXPECT_NE(dynamic_cast<const HelpPageButtonIntroPainter*>(pages->pagePainter(10)), nullptr);
        EXPECT_NE(dynamic_cast<const HelpPageTextPainter*>(pages->pagePainter(0)), nullptr);
        EXPECT_NE(dynamic_cast<const HelpPageTextPainter*>(pages->pagePainter(5)), nullptr);
        on.destroy();
    }
}

// Stands in for the match screen: only its address is passed on.
struct FakeMatch
{
    int unused = 0;
};
main_game* s_pauseMenuMatch = nullptr;

TEST_F(HelpPages, FromThePauseMenuTheMatchControlsRestAndBackReturnsToIt)
{
    FakeMatch match;
    // The pointer leads to a single int, so it may be passed on and compared, but nothing may read
    // a match through it.
    auto* matchScreen = reinterpret_cast<main_game*>(&match);
    help::NewPauseMenu = [](main_game* owner) -> State*
    {
        s_pauseMenuMatch = owner;
        return new ScreenStandIn("igm");
    };
    VisualKeyboard::getInstance().setEnable(true);
    // This flag is set before the help screen starts: here GameState becomes 2, while the next
    // test, with neither flag nor match, expects 0.
    Game::getInstance().m_isHelpFromIGM = true;
    auto* pages = start(new help(0, matchScreen));
    EXPECT_EQ(Environment::GameState, 2);
    EXPECT_FALSE(VisualKeyboard::getInstance().isEnable());
    VisualKeyboard::getInstance().setEnable(true);
    frame();
    EXPECT_FALSE(VisualKeyboard::getInstance().isEnable()) << "off again at every frame";
    pages->_m_quit(handlerEvent(help::Widget_back));
    EXPECT_EQ(s_pauseMenuMatch, matchScreen);
    EXPECT_EQ(next(machine), "igm");
    frame();
    EXPECT_TRUE(VisualKeyboard::getInstance().isEnable());
    EXPECT_FALSE(Game::getInstance().m_isHelpFromIGM);
}

TEST_F(HelpPages, FromTheHelpMenuBackReturnsToANewHelpMenu)
{
    VisualKeyboard::getInstance().setEnable(false);
    auto* pages = start(new help());
    EXPECT_EQ(Environment::GameState, 0);
    pages->_m_quit(handlerEvent(help::Widget_back));
    pages->_m_quit(handlerEvent(help::Widget_back));
    EXPECT_EQ(pushed(machine), 1u);
    EXPECT_EQ(next(machine), "helpmenu");
    EXPECT_FALSE(VisualKeyboard::getInstance().isEnable()) << "no match to give them back to";
}

// ---- the credits ----

TEST_F(HelpScreens, TheCreditsRollOnePixelAFrameAndStartAgain)
{
    auto* credits = start(new about());
    // Built at 240, rolled once by the first frame.
    EXPECT_EQ(credits->textY(), 239);
    EXPECT_EQ(credits->textX(), 240);
    int expected = 239;
    // Each call lowers the text by one. -2900 is the lowest value it reaches on its own: the call
    // after it goes back to 240 rather than to -2901.
    while (expected > -2900)
    {
        credits->UpdateText();
        --expected;
        ASSERT_EQ(credits->textY(), expected);
    }
    credits->UpdateText();
    EXPECT_EQ(credits->textY(), 240);
    const UIWidgetAnimator* text = credits->GetAnimator(about::Widget_About_Text);
    // Right after the restart, the first child of each state's clip holds 240 for both
    // coordinates, in step with textX and textY, so a change of state finds the text in the same
    // place.
    for (const auto& [state, clip] : text->m_clips)
        for (const auto& key : clip->m_data->ChildChanles[0]->Keys)
        {
            EXPECT_EQ(key->X, 240.0f);
            EXPECT_EQ(key->Y, 240.0f);
        }
}

TEST_F(HelpScreens, DraggingSetsTheRollsSpeed)
{
    struct Case
    {
        int fromY;
        int dy;
        int expected;
    };
    // From 240 - n after n frames; a quarter of the finger's offset a frame,
    // cut toward zero, never below the start.
    const Case cases[] = {{239, 40, 240}, {200, 40, 210}, {200, -41, 190},
                          {200, 3, 200},  {200, -3, 200}, {235, 23, 240}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.fromY << " " << c.dy);
        StateMachine on;
        auto* credits = new about();
        on.push(credits, false);
        frameOf(on);
        while (credits->textY() > c.fromY)
            credits->UpdateText();
        Event move = handlerEvent(0);
        move.type = kEventMove;
        move.dy = c.dy;
        credits->_m_scroll(move);
        // 40 / 4 gives 10, so 200 becomes 210, while 239 would become 249 and is held at 240. -41
        // / 4 is -10.25 and is cut to -10, giving 190; 3 and -3 both give 0, so the text stands
        // still under a nearly resting finger.
        credits->UpdateText();
        EXPECT_EQ(credits->textY(), c.expected);
        on.destroy();
    }
}

TEST_F(HelpScreens, ADragPastTheEndGoesOnAndItsReleaseStartsAgain)
{
    auto* credits = start(new about());
    Event move = handlerEvent(0);
    move.dy = -400;
    credits->_m_scroll(move);
    // -400 / 4 moves the text 100 a frame, so 40 frames take it from 239 to -3761. That is well
    // past -2900, where the free roll starts again; while the finger is down the restart waits.
    for (int i = 0; i < 40; ++i)
        credits->UpdateText();
    EXPECT_EQ(credits->textY(), 239 - 40 * 100);
    EXPECT_TRUE(credits->dragging());
    // The drop ends the drag, and the next update finds the text past the end and starts again at
    // 240.
    credits->_m_drop(handlerEvent(0));
    credits->UpdateText();
    EXPECT_EQ(credits->textY(), 240);
    // A release less than a pixel from where the finger went down is a tap:
    // it is not bound, so a drag that ends so keeps its speed.
    ui::Widget* area = credits->GetWidget(about::Widget_About_Bg);
    EXPECT_EQ(area->m_events.count(kEventTapRelease), 0u);
    ASSERT_EQ(area->m_events.count(kEventDragRelease), 1u);
    // -8 / 4 is -2 a frame, from 240 to 238 and then to 236 with no second scroll event.
    move.dy = -8;
    credits->_m_scroll(move);
    credits->UpdateText();
    EXPECT_EQ(credits->textY(), 238);
    credits->UpdateText();
    EXPECT_EQ(credits->textY(), 236) << "the speed holds while no drag release comes";
    area->m_events[kEventDragRelease]->process(handlerEvent(0));
    EXPECT_FALSE(credits->dragging());
}

TEST_F(HelpScreens, TheVersionTakesThePlaceOfTheFirstPlaceholder)
{
    struct Case
    {
        const char* text;
        const char* version;
        const char* expected;
    };
    const Case cases[] = {{"Version x.x.x", "1.4.2", "Version 1.4.2"},
                          {"x.x.x and x.x.x", "2.0", "2.0 and x.x.x"},
                          {"No version here", "1.4.2", "No version here"},
                          {"x.x.", "1.0", "x.x."},
                          {"", "1.0", ""}};
    // The whole placeholder has to be there: x.x. is left as it is, an empty text stays empty, and
    // a second x.x.x is not touched.
    for (const Case& c : cases)
        EXPECT_EQ(ascii(about::creditsText(setuptest::u16(c.text), c.version)), c.expected)
            << c.text;
}

TEST_F(HelpScreens, OnlyTheBackButtonFadesAndTheTextRollsOn)
{
    auto* credits = start(new about());
    credits->_m_quit(handlerEvent(0));
    credits->_m_quit(handlerEvent(0));
    EXPECT_EQ(pushed(machine), 1u);
    const int y = credits->textY();
    int frames = 0;
    while (!credits->cond_exit() && frames < 60)
    {
        // Each step rolls the text by one while the button fades, so after the loop textY is lower
        // by the number of steps.
        step(*credits);
        ++frames;
    }
    EXPECT_TRUE(credits->cond_exit());
    EXPECT_EQ(credits->textY(), y - frames);
    EXPECT_EQ(credits->GetAnimator(about::Widget_Back)->m_state, UIWidgetAnimator::FadeOut);
    for (const int index : {about::Widget_Title, about::Widget_About_Bg, about::Widget_About_Text})
        EXPECT_NE(credits->GetAnimator(index)->m_state, UIWidgetAnimator::FadeOut) << index;
    EXPECT_EQ(next(machine), "helpmenu");
}

} // namespace
