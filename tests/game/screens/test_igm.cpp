// The pause menu and its options over clips written with the menu clips'
// channel layout: the buttons by mode and by who paused, the confirmation,
// the actions that run once the menu has faded out, the peer's pause, the
// options' sliders and hand selector with what they store, and the way back.
#include "DataFolderDevice.h"
#include "WidgetEvents.h"

#include "A2DWriter.h"
#include "FakeGameLink.h"
#include "FakeMatchWorld.h"
#include "InterfaceWorld.h"
#include "LogCapture.h"
#include "ScreenStandIn.h"
#include "base/EventManager.h"
#include "base/GameLink.h"
#include "base/Json.h"
#include "base/StateMachine.h"
#include "match/Environment.h"
#include "net/MPwrapper.h"
#include "save/record.h"
#include "screens/ig_hud.h"
#include "screens/igm.h"
#include "screens/igm_option.h"
#include "screens/main_game.h"
#include "screens/main_menu.h"
#include "shell/Game.h"
#include "sound/SoundQueue.h"
#include "ui/CAnimation2D.h"
#include "ui/DynamicText.h"
#include "ui/Slide.h"
#include "ui/TextIds.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"
#include "ui/VScrollPanel.h"
#include "ui/VisualKeyboard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

// The observers set in SetUp capture nothing, so what they see is kept at namespace scope and
// cleared before each test.
std::vector<int> g_sounds;
// The names that the pause menu asked its factory for, in order.
std::vector<std::string> g_opened;

// SetUp writes the same small clip under each of these names, so a clip that a screen newly needs
// must be added here.
constexpr const char* kClips[] = {"A2D_Igm_FadeIn.json",
                                  "A2D_Igm_FadeOut.json",
                                  "A2D_Igm_Default.json",
                                  "A2D_Igm_Button_FadeIn.json",
                                  "A2D_Igm_Button_FadeOut.json",
                                  "A2D_Igm_Button_Default.json",
                                  "A2D_Igm_Button_Touch.json",
                                  "A2D_Igm_Option_FadeIn.json",
                                  "A2D_Igm_Option_FadeOut.json",
                                  "A2D_Igm_Option_Default.json",
                                  "A2D_Igm_Option_VS_FadeIn.json",
                                  "A2D_Igm_Option_VS_FadeOut.json",
                                  "A2D_Igm_Option_VS_Default.json",
                                  "A2D_Igm_Option_VS_Button_FadeIn.json",
                                  "A2D_Igm_Option_VS_Button_FadeOut.json",
                                  "A2D_Igm_Option_VS_Button_Default.json",
                                  "A2D_Igm_Option_VS_Button_Touch.json",
                                  "A2D_Igm_Option_VS_Button_TouchIn.json",
                                  "A2D_Igm_Option_VS_Button_TouchOut.json",
                                  "A2D_LeftFadeIn.json",
                                  "A2D_FadeOut.json",
                                  "A2D_MainMenu_Default.json",
                                  "A2D_MainMenu_Touch.json",
                                  "A2D_MainMenu_TouchIn.json",
                                  "A2D_MainMenu_TouchOut.json"};

// "Touch.json" is matched with its ending so that TouchIn and TouchOut stay out: they play once
// and end, while Touch and the Default clips go round.
bool loops(const std::string& name)
{
    return name.find("Default") != std::string::npos ||
           name.find("Touch.json") != std::string::npos;
}

// A network match's facade over a test link: the peer's pause arrives as
// its message, and what this device sends is kept.
struct NetworkFacade
{
    NetworkFacade() { world.present[0] = world.present[1] = false; }

    // The message is the tag and one byte, 1 for paused and 0 for resumed. An update of zero
    // seconds makes the facade read it without moving time on.
    void peerPauses(bool paused)
    {
        link.queue({MPwrapper::MSG_PAUSE, static_cast<unsigned char>(paused ? 1 : 0)});
        facade->udpateGame(0.0f);
    }
    std::size_t pausesSent(unsigned char value) const
    {
        std::size_t count = 0;
        // The body holds the tag first and the value second; the size is tested before body[1] is
        // read, so a shorter message counts as no match.
        for (const testsupport::SentMessage& message : link.sentWithTag(MPwrapper::MSG_PAUSE))
            count += message.body.size() == 2 && message.body[1] == value ? 1 : 0;
        return count;
    }
    MPwrapper* get() const { return facade.get(); }

    testsupport::FakeLinkState link;
    testsupport::FakeWorldState world;
    // The facade is built on link and world, so it must stay declared after them: members are
    // built in this order and destroyed in reverse.
    std::unique_ptr<MPwrapper> facade = std::make_unique<MPwrapper>(
        MPwrapper::MULTI_TYPE_WIFI, testsupport::FakeGameLink::make(link),
        testsupport::FakeMatchWorld::make(world));
};

class PauseMenuTest : public testing::Test
{
protected:
    // The clips and the record file are written into the test's own folder before any screen
    // opens, because the screens load from there. The environment gets known values, since it is
    // global and tests compare against it.
    void SetUp() override
    {
        Game::getInstance();
        ui.begin();
        for (const char* name : kClips)
        {
            writers::A2DClip clip;
            // A length of 4 keeps the fades short: 20 frames are enough to finish one, while 2
            // frames are not, which the tests of closing rely on.
            clip.TimeRange = 4;
            clip.IsLoop = loops(name);
            writers::A2DKey key;
            clip.root.keys = {key};
            // Children 0 and 2 carry a frame index and child 1 a text index; -1 leaves the other
            // kind unset. The screens fill in their frames and texts by these places, so the
            // layout must match.
            for (int child = 0; child < 3; ++child)
            {
                writers::A2DChannel channel;
                channel.keys = {key, key};
                channel.keys[1].KeyTime = 4;
                channel.keys[0].AFrameIndex = child == 0 ? 0 : child == 2 ? 2 : -1;
                channel.keys[0].TextIndex = child == 1 ? 0 : -1;
                clip.children.push_back(channel);
            }
            std::string error;
            ASSERT_TRUE(writers::writeA2DFile(clip, false, data.folder.file(name), error)) << error;
        }
        Json::setDefaultFileSystem(data.getFileSystem());
        path = data.folder.file("tennis_iphone_record.sav");
        save().setFilePath(path);
        save().setSyncToDisk(false);
        ASSERT_TRUE(save().createFreshFile());
        // The screens add what they want drawn to this list during an update, and frames() then
        // renders it.
        setFrameRenderables(&drawn);
        main_menu::EnterGameType = 0;
        Environment::GameMode = 0;
        Environment::ControlType = 0;
        Environment::HandType = 0;
        // 75 differs from the 100 that TearDown leaves, so a slider that reads 75 took its value
        // from the environment.
        Environment::SoundVolume = 75.0f;
        Environment::MusicVolume = 75.0f;
        g_sounds.clear();
        g_opened.clear();
        menuSoundObserver = [](int sound) { g_sounds.push_back(sound); };
        igm::s_factory = [](const char* name, main_game*) -> State*
        {
            g_opened.push_back(name);
            return new ScreenStandIn(name);
        };
        // The keyboard starts enabled, so a test can see both that the menu turns it off and
        // whether leaving turns it on again.
        VisualKeyboard::getInstance().setEnable(true);
    }
    // The machine is emptied first, while the interface, the file system and the observers that
    // its screens use are still in place. The globals that point into the fixture are cleared
    // after that.
    void TearDown() override
    {
        machine.destroy();
        ui.end();
        Json::setDefaultFileSystem(nullptr);
        save().setFilePath(std::string());
        menuSoundObserver = nullptr;
        igm::s_factory = nullptr;
        igm_option::s_newPauseMenu = nullptr;
        MPwrapper::g_MPwrapper = nullptr;
        main_menu::EnterGameType = 0;
        Environment::GameMode = 0;
        Environment::ControlType = 0;
        Environment::HandType = 0;
        Environment::GameState = 0;
        Environment::SoundVolume = 100.0f;
        Environment::MusicVolume = 100.0f;
        Game::getInstance().m_isHelpFromIGM = false;
    }

    static record& save() { return record::getInstance(); }
    // The machine owns the menu, so the pointer kept here is good while the menu is on the
    // machine; once it has closed, tests ask the machine or the match. One frame lets the menu
    // start, but its fade-in is still running.
    igm* open(bool byPeer = false, bool returning = false)
    {
        menu = new igm(&match, byPeer, returning);
        machine.push(menu, false);
        frames(1);
        return menu;
    }
    igm_option* openOptions()
    {
        options = new igm_option(&match);
        machine.push(options, false);
        // Twenty frames take the options past their fade-in, so a test can tap at once.
        frames(20);
        return options;
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The list is emptied before each update, or screens that are gone would be drawn
            // again.
            drawn.clear();
            machine.update(1.0f / 30.0f);
            // An index is used rather than a range loop because the size is read anew at each
            // step, so the list may grow while it is drawn.
            for (std::size_t d = 0; d < drawn.size(); ++d)
                drawn[d]->render(nullptr);
        }
    }
    // A tap at the widget's centre, sent as the event manager sends it.
    void tap(MenuScreen* screen, int slot)
    {
        const ui::Widget* widget = screen->GetWidget(slot);
        // An assertion here leaves this helper, not the test that called it, so the test goes on
        // without the tap.
        ASSERT_NE(widget, nullptr) << slot;
        // A widget's position is relative, so its offset is added to get the screen point; half
        // the size then leads to its centre.
        const irr::core::position2d<irr::s32> at = widget->m_pos + widget->GetMyOffset();
        const irr::s32 x = at.X + widget->m_size.Width / 2;
        const irr::s32 y = at.Y + widget->m_size.Height / 2;
        screen->getRootFrame()->onEvent(widgettest::down(x, y));
        screen->getRootFrame()->onEvent(widgettest::release(x, y));
    }
    // For calling a screen's handler directly: the id says which widget it is about, and the point
    // does not matter because no hit test takes place.
    static Event withId(int id)
    {
        Event event = widgettest::release(0, 0);
        event.handlerId = id;
        return event;
    }
    // Loaded through the record at each call, so it shows what was stored and not what the
    // environment holds.
    record::gameSetting header() const
    {
        record::gameSetting read;
        EXPECT_TRUE(save().load(read));
        return read;
    }
    // An empty name stands for an empty machine, so the result can go into a string comparison
    // without a null check.
    const char* current() const
    {
        return machine.getCurrentState() != nullptr ? machine.getCurrentState()->getName() : "";
    }

    DataFolderDevice data;
    StateMachine machine;
    main_game match;
    igm* menu = nullptr;
    igm_option* options = nullptr;
    std::vector<Renderable*> drawn;
    std::string path;
    testsupport::InterfaceWorld ui;
};

TEST_F(PauseMenuTest, TheButtonsDependOnTheModeAndOnWhoPaused)
{
    // Game type 0 alone has all five buttons and the tighter pitch of 34; the rest use 41. When
    // the peer paused, button 6, Quit, is the one left.
    const struct
    {
        int gameType;
        bool network, byPeer;
        std::vector<int> buttons;
        int pitch;
    } cases[] = {{0, false, false, {2, 3, 4, 5, 6}, 34},
                 {1, false, false, {2, 4, 5, 6}, 41},
                 {2, false, false, {2, 4, 5, 6}, 41},
                 {3, true, false, {2, 4, 5, 6}, 41},
                 {3, true, true, {6}, 41}};
    NetworkFacade facade;
    // The peer must already be paused, because a menu opened by the peer closes itself as soon as
    // the peer is not.
    facade.peerPauses(true);
    for (const auto& c : cases)
    {
        main_menu::EnterGameType = c.gameType;
        Environment::GameMode = c.network ? 1 : 0;
        MPwrapper::g_MPwrapper = c.network ? facade.get() : nullptr;
        open(c.byPeer);
        EXPECT_EQ(menu->shownButtons(), c.buttons) << c.gameType;
        EXPECT_EQ(igm::buttonPitch(), c.pitch);
        for (std::size_t place = 0; place < c.buttons.size(); ++place)
        {
            const ui::Widget* button = menu->GetWidget(c.buttons[place]);
            ASSERT_NE(button, nullptr);
            // The height follows the place in the shown list, not the id, so no gap is left for a
            // button that is not there. The fifth of five lies at 96 + 4 * 34 = 232, the fourth of
            // four at 96 + 3 * 41 = 219.
            EXPECT_EQ(button->m_pos.Y, 96 + static_cast<int>(place) * c.pitch);
            // One less than the pitch, which keeps neighbouring buttons from sharing a row of
            // pixels.
            EXPECT_EQ(button->m_size.Height, c.pitch - 1);
            EXPECT_EQ(menu->GetAnimator(c.buttons[place])
                          ->GetStateAnimation2D(UIWidgetAnimator::Default)
                          ->m_texts,
                      (std::vector<std::pair<int, int>>{
                          {45, igm::kButtonText[c.buttons[place] - igm::Widget_Resume]}}));
        }
        // A button not offered is not built at all, so code that looks one up by its id has to
        // expect null.
        for (int id = igm::Widget_Resume; id <= igm::Widget_Quit; ++id)
            if (std::find(c.buttons.begin(), c.buttons.end(), id) == c.buttons.end())
            {
                EXPECT_EQ(menu->GetWidget(id), nullptr) << id;
            }
        // The board's clips draw every shown button, so that they fade with
        // it, and then the board's title, the "PAUSE" text widget.
        const auto* title =
            static_cast<const ui::DynamicText*>(menu->GetWidget(igm::Widget_BGboard_Text));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->m_text, ig_hud::toUString("PAUSE"));
        for (const int state : {0, 1, 2})
        {
            const CAnimation2D* clip =
                menu->GetAnimator(igm::Widget_BGboard)->GetStateAnimation2D(state);
            // One painter for each shown button and one for the title, which comes last.
            ASSERT_EQ(clip->m_painters.size(), c.buttons.size() + 1);
            EXPECT_EQ(clip->m_painters.back(), menu->GetPainter(igm::Widget_BGboard_Text));
            EXPECT_TRUE(clip->m_texts.empty()) << "no table text stands for the title";
        }
        // A menu the peer opened says why under its button.
        using Texts = std::vector<std::pair<int, int>>;
        EXPECT_EQ(menu->GetAnimator(igm::Widget_FGboard)
                      ->GetStateAnimation2D(UIWidgetAnimator::Default)
                      ->m_texts,
                  (c.byPeer ? Texts{{45, textids::menu::kOpponentPaused}} : Texts{}));
        EXPECT_EQ(Environment::GameState, 2);
        // Destroying the menu brings the game state back from 2 to 1. The animation player is
        // shared, so its list is emptied before the next case builds a new menu.
        machine.destroy();
        UIAnimationPlayer::GetInstance().m_animators.clear();
        EXPECT_EQ(Environment::GameState, 1);
    }
}

TEST_F(PauseMenuTest, RestartIsConfirmedAndLeavesTheControlsOff)
{
    open();
    // The fade-in has to finish before the menu takes a tap, and the same wait is needed after
    // each change of board below.
    frames(20);
    tap(menu, igm::Widget_Restart);
    EXPECT_TRUE(menu->isConfirmShown());
    EXPECT_EQ(menu->getConfirmState(), igm::ActionRestart);
    EXPECT_EQ(menu->GetAnimator(igm::Widget_ConfirmBoard)->GetStateAnimation2D(2)->m_texts,
              (std::vector<std::pair<int, int>>{{45, 266}}));
    tap(menu, igm::Widget_Resume);
    EXPECT_FALSE(menu->isClosing()) << "the menu's buttons take no touch under the question";

    frames(20);
    tap(menu, igm::Widget_No);
    EXPECT_FALSE(menu->isConfirmShown());
    EXPECT_FALSE(menu->isClosing());
    EXPECT_TRUE(menu->GetWidget(igm::Widget_BGboard)->m_visible);
    frames(20);
    tap(menu, igm::Widget_Restart);
    frames(20);
    tap(menu, igm::Widget_Yes);
    EXPECT_TRUE(menu->isClosing());
    EXPECT_EQ(menu->getPendingAction(), igm::ActionRestart);
    // One sound for opening, then one for each accepted tap: Restart 62, No 61, Restart 62, Yes
    // 62. The tap on Resume under the question added none.
    EXPECT_EQ(g_sounds, (std::vector<int>{62, 62, 61, 62, 62}));
    EXPECT_EQ(match.getQuitCode(), 0) << "only once the menu has faded out";
    frames(30);
    EXPECT_TRUE(machine.isIdle());
    EXPECT_EQ(match.getQuitCode(), main_game::kRestart);
    // SetUp had enabled it, so a restart leaves it as the menu set it, unlike resuming or
    // quitting, which enable it again.
    EXPECT_FALSE(VisualKeyboard::getInstance().isEnable());
    EXPECT_EQ(Environment::GameState, 1);
}

TEST_F(PauseMenuTest, QuitAsksByModeAndSetsTheMatchsQuitCode)
{
    NetworkFacade facade;
    // The question differs by game type, but the code depends on the network alone: types 0, 1 and
    // 2 share kQuit.
    const struct
    {
        int gameType;
        bool network;
        int question, code;
    } cases[] = {{0, false, 262, main_game::kQuit},
                 {1, false, 439, main_game::kQuit},
                 {2, false, 440, main_game::kQuit},
                 {3, true, 262, main_game::kQuitMultiplayer}};
    for (const auto& c : cases)
    {
        main_menu::EnterGameType = c.gameType;
        Environment::GameMode = c.network ? 1 : 0;
        MPwrapper::g_MPwrapper = c.network ? facade.get() : nullptr;
        // One match serves all four cases and three of them expect the same code, so a code left
        // over from the case before could hide a failure.
        match.need_quitToSelectPlayer();
        open();
        frames(20);
        tap(menu, igm::Widget_Quit);
        EXPECT_EQ(menu->GetAnimator(igm::Widget_ConfirmBoard)->GetStateAnimation2D(0)->m_texts,
                  (std::vector<std::pair<int, int>>{{45, c.question}}));
        frames(20);
        tap(menu, igm::Widget_Yes);
        // Thirty frames let the fade-out end, which is when the code is set and the menu leaves
        // the machine, so the next case starts with an empty one.
        frames(30);
        EXPECT_TRUE(machine.isIdle());
        EXPECT_EQ(match.getQuitCode(), c.code) << c.gameType;
        EXPECT_TRUE(VisualKeyboard::getInstance().isEnable());
    }
}

TEST_F(PauseMenuTest, HelpAndOptionsOpenOnlyOnceTheMenuHasFadedOut)
{
    const struct
    {
        int button;
        const char* next;
    } cases[] = {{igm::Widget_Help, "help"}, {igm::Widget_Options, "igm_option"}};
    for (const auto& c : cases)
    {
        g_opened.clear();
        open();
        frames(20);
        tap(menu, c.button);
        EXPECT_TRUE(menu->isClosing());
        // Two frames are still inside the fade-out: the menu is the sole state and the factory has
        // not been called.
        frames(2);
        EXPECT_TRUE(g_opened.empty()) << c.next << " waits for the fade-out";
        EXPECT_EQ(machine.size(), 1u);
        frames(20);
        EXPECT_EQ(g_opened, std::vector<std::string>{c.next});
        EXPECT_STREQ(current(), c.next);
        // The flag is set for help and stays clear for the options, so it tells the help screen's
        // caller apart.
        EXPECT_EQ(Game::getInstance().m_isHelpFromIGM, c.button == igm::Widget_Help);
        EXPECT_EQ(match.getQuitCode(), 0);
        machine.destroy();
        // The flag lives in the global game object, so it is cleared before the options case
        // checks that it is false.
        Game::getInstance().m_isHelpFromIGM = false;
    }
}

TEST_F(PauseMenuTest, OpenedByThePeerItClosesWhenThePeerResumes)
{
    NetworkFacade facade;
    // The pause arrives before the menu opens, as in a match, where it is the reason for opening
    // it.
    facade.peerPauses(true);
    MPwrapper::g_MPwrapper = facade.get();
    main_menu::EnterGameType = 3;
    Environment::GameMode = 1;
    open(true);
    // Far longer than the fades, so this shows that the menu stays while the peer's pause lasts
    // and does not close by itself.
    frames(60);
    EXPECT_FALSE(menu->isClosing());
    EXPECT_EQ(menu->shownButtons(), std::vector<int>{igm::Widget_Quit});
    facade.peerPauses(false);
    // One update is enough for the menu to notice the peer's resume and start closing, with no tap
    // on this device.
    frames(1);
    EXPECT_TRUE(menu->isClosing());
    EXPECT_EQ(menu->getPendingAction(), igm::ActionCloseOnly);
    frames(30);
    EXPECT_TRUE(machine.isIdle());
    EXPECT_EQ(match.getQuitCode(), 0);
    // Closing because the peer resumed must not send a resume back.
    EXPECT_TRUE(facade.link.sentWithTag(MPwrapper::MSG_PAUSE).empty())
        << "this device never paused";
}

TEST_F(PauseMenuTest, ResumeInANetworkMatchTellsThePeerItResumed)
{
    NetworkFacade facade;
    MPwrapper::g_MPwrapper = facade.get();
    main_menu::EnterGameType = 3;
    Environment::GameMode = 1;
    // The match said it paused when it opened the menu.
    facade.get()->SendPaused(true);
    open();
    frames(20);
    // The pause sent above carries the value 1, so it is not counted among the resumes.
    EXPECT_EQ(facade.pausesSent(0), 0u);
    tap(menu, igm::Widget_Resume);
    frames(4);
    EXPECT_EQ(facade.pausesSent(0), 1u);
    frames(30);
    EXPECT_TRUE(machine.isIdle());
    // The later frames finish the fade-out and must not send the message a second time.
    EXPECT_EQ(facade.pausesSent(0), 1u) << "the peer hears it once";
    EXPECT_TRUE(VisualKeyboard::getInstance().isEnable());
}

TEST_F(PauseMenuTest, OpeningHoldsTheVoicesAndSoundsByWhoOpenedIt)
{
    open();
    // The hold lasts as long as the menu is on the machine; destroying it below lets the queue go
    // again.
    EXPECT_TRUE(SoundQueue::getInstance().m_hold);
    EXPECT_FALSE(VisualKeyboard::getInstance().isEnable());
    EXPECT_EQ(g_sounds, std::vector<int>{62});
    machine.destroy();
    EXPECT_FALSE(SoundQueue::getInstance().m_hold);
    // Cleared so that the list holds just the sound of the second opening, 61 in place of 62.
    g_sounds.clear();
    open(false, true);
    EXPECT_EQ(g_sounds, std::vector<int>{61}) << "back from help or the options";
}

TEST_F(PauseMenuTest, AShortLayoutFileGivesLayoutValueZeroWithALogLine)
{
    // The first file has twelve bytes and gives 7. The second stops after eight, so the value
    // falls back to 0 even though a 7 is among its bytes.
    const struct
    {
        std::vector<std::uint8_t> bytes;
        int value;
    } cases[] = {{{0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0}, 7}, {{0, 0, 0, 0, 0, 0, 7, 0}, 0}};
    for (const auto& c : cases)
    {
        data.write("igm.json", c.bytes);
        LogCapture log;
        open();
        EXPECT_EQ(menu->getRootFrame()->m_layoutValue, c.value);
        // The log line belongs to the short file alone; the full one must load without a word.
        EXPECT_EQ(log.contains("igm.json"), c.value == 0);
        // All five buttons of game type 0 are there, so the menu does not depend on this file to
        // be built.
        EXPECT_EQ(menu->shownButtons().size(), 5u) << "the menu builds either way";
        machine.destroy();
    }
}

TEST_F(PauseMenuTest, AVolumeReleasedBetweenStepsStoresTheNearestStep)
{
    openOptions();
    for (const int slider : {0, 1})
    {
        auto* slide = static_cast<ui::AdjustableSlide*>(
            options->GetWidget(igm_option::Widget_Slide + slider));
        ASSERT_NE(slide, nullptr);
        EXPECT_FLOAT_EQ(slide->GetValue(), 75.0f);
        // 37.6 goes up to 38 and 12.4 goes down to 12, so the two sliders cover both directions of
        // rounding.
        slide->SetValue(slider == 0 ? 37.6f : 12.4f);
        // The handler is called by hand with the slider's number as the id: 0 stores the sound
        // volume and 1 the music volume.
        options->_valueChanged(withId(slider));
    }
    EXPECT_FLOAT_EQ(igm_option::CurSlideValue[0], 38.0f);
    EXPECT_FLOAT_EQ(Environment::SoundVolume, 38.0f);
    EXPECT_FLOAT_EQ(igm_option::CurSlideValue[1], 12.0f);
    EXPECT_FLOAT_EQ(Environment::MusicVolume, 12.0f);
    // The stored header gets the rounded whole numbers, the same ones the match already uses.
    EXPECT_EQ(header().soundVolume, 38);
    EXPECT_EQ(header().musicVolume, 12);
    EXPECT_EQ(g_sounds, (std::vector<int>{62, 62}));
}

TEST_F(PauseMenuTest, TheHandWrapsBothWaysAndIsSavedInHeaderAndProfile)
{
    record::gameSetting before = header();
    before.curUserId = 1;
    ASSERT_TRUE(save().save(before));
    record::userSetting profile;
    record::freshUserSetting(1, profile);
    // The stored profile gets 2 while the environment holds 1, so reading 1 back later proves that
    // the whole profile was written, not the header alone.
    profile.lastInstantSettingChoice[0] = 2;
    ASSERT_TRUE(save().save(profile));
    Environment::LastInstantSettingChoice[0] = 1;
    openOptions();
    ASSERT_NE(options->GetWidget(igm_option::Widget_Left), nullptr);

    // The hand has two values, so Left from 0 wraps to 1. Below, Right wraps from 1 to 0 and then
    // steps on to 1.
    tap(options, igm_option::Widget_Left);
    EXPECT_EQ(igm_option::CurChoice[igm_option::kHand], 1);
    EXPECT_EQ(Environment::HandType, 1);
    EXPECT_EQ(header().handType, 1);
    // Loading over the same variable replaces the 2 set above with what the file now holds.
    ASSERT_TRUE(save().load(before.curUserId, profile));
    EXPECT_EQ(profile.lastInstantSettingChoice[0], 1) << "the profile block was written";
    UIWidgetAnimator* row = options->GetAnimator(igm_option::Widget_Hand);
    EXPECT_EQ(row->m_state, UIWidgetAnimator::Change);
    EXPECT_EQ(row->GetStateAnimation2D(UIWidgetAnimator::Default)->m_texts[1],
              std::make_pair(45, 528));

    // The row plays its Change animation after a tap; these frames let it finish before the next
    // one.
    frames(20);
    tap(options, igm_option::Widget_Right);
    EXPECT_EQ(Environment::HandType, 0);
    EXPECT_EQ(header().handType, 0);
    frames(20);
    tap(options, igm_option::Widget_Right);
    EXPECT_EQ(Environment::HandType, 1);
    EXPECT_EQ(g_sounds, (std::vector<int>{63, 63, 63}));
}

TEST_F(PauseMenuTest, TiltControlGreysTheHandRowAndItsArrows)
{
    // Control type 2 is tilt. The case with 0 follows it, so the arrows and the caption must come
    // back to their normal look in new options.
    for (const int control : {2, 0})
    {
        Environment::ControlType = control;
        openOptions();
        const bool tilt = control == 2;
        for (const int arrow : {igm_option::Widget_Left, igm_option::Widget_Right})
        {
            EXPECT_EQ(options->GetWidget(arrow)->m_enabled, !tilt);
            // Each arrow has a pair of frames, the greyed one first: 16 and 17 for Left, 18 and 19
            // for Right.
            const int frame =
                arrow == igm_option::Widget_Left ? (tilt ? 16 : 17) : (tilt ? 18 : 19);
            EXPECT_EQ(options->GetAnimator(arrow)->GetStateAnimation2D(2)->m_frames[1],
                      std::make_pair(27, frame));
        }
        CAnimation2D* row = options->GetAnimator(igm_option::Widget_Hand)->GetStateAnimation2D(2);
        // The normal caption has a green of 99 / 255, about 0.39, and the greyed one has 0.5, so
        // the two cannot be taken for each other.
        const float expected = tilt ? 0.5f : 99.0f / 255.0f;
        EXPECT_FLOAT_EQ(row->m_data->ChildChanles[igm_option::kCaptionChannel]->Keys[0]->ColorG,
                        expected);
        tap(options, igm_option::Widget_Left);
        // With tilt the disabled arrow ignores the tap and the hand stays 0; without it the same
        // tap wraps the hand to 1.
        EXPECT_EQ(Environment::HandType, tilt ? 0 : 1);
        machine.destroy();
        UIAnimationPlayer::GetInstance().m_animators.clear();
        // The tap changed the global hand, and a following case has to start from 0 again.
        Environment::HandType = 0;
    }
}

TEST_F(PauseMenuTest, BackLeavesOnReleaseOnlyOnceForAReturningPauseMenu)
{
    openOptions();
    ui::Widget* back = options->GetWidget(igm_option::Widget_Back);
    ASSERT_NE(back, nullptr);
    // A point 20 pixels inside the button's corner, used for both events so that the release lands
    // where the touch began.
    const irr::s32 x = back->m_pos.X + 20, y = back->m_pos.Y + 20;
    options->getRootFrame()->onEvent(widgettest::down(x, y));
    EXPECT_FALSE(options->isQuitting()) << "a touch down does not leave";
    options->getRootFrame()->onEvent(widgettest::release(x, y));
    EXPECT_TRUE(options->isQuitting());
    // A second request while the options are already leaving. The machine must hold the options
    // and one pause menu, or the player would have to close the menu twice.
    options->HandleButtonBig(withId(igm_option::Widget_Back));
    EXPECT_EQ(machine.size(), 2u) << "one pause menu queued";
    frames(30);
    // The cast proves that the next state is a real pause menu, and the checks below that it got
    // the same match and knows it was returned to, hence sound 61.
    auto* next = dynamic_cast<igm*>(machine.getCurrentState());
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isReturning());
    EXPECT_EQ(next->getMatch(), &match);
    EXPECT_EQ(g_sounds.back(), 61);
}

TEST_F(PauseMenuTest, TheListHoldsStillWithAllRowsShown)
{
    openOptions();
    auto* panel =
        static_cast<ui::VScrollPanel*>(options->GetWidget(igm_option::Widget_Option_VScroll));
    ASSERT_NE(panel, nullptr);
    ui::Widget& root = *options->getRootFrame();
    root.onEvent(widgettest::down(120, 200));
    // A drag of 40 pixels up would scroll a list longer than its panel; here the rows fit, so both
    // the value and the offset stay 0.
    root.onEvent(widgettest::move(120, 160, 0, -40));
    root.onEvent(widgettest::release(120, 160, 0, -40));
    EXPECT_FLOAT_EQ(panel->GetValue(), 0.0f);
    EXPECT_EQ(panel->m_offset.Y, 0);
    // The drag must not be taken for a press of Back either.
    EXPECT_FALSE(options->isQuitting());
}

TEST_F(PauseMenuTest, ASaveThatFailsFromTheOptionsIsLogged)
{
    openOptions();
    std::filesystem::remove(path);
    // A directory in place of the record file makes opening it for writing fail.
    std::filesystem::create_directory(path);
    LogCapture log;
    tap(options, igm_option::Widget_Left);
    EXPECT_EQ(Environment::HandType, 1) << "the match still takes the change";
    // The slider takes the other way into saving, so both kinds of change are shown to survive a
    // failed write.
    static_cast<ui::AdjustableSlide*>(options->GetWidget(igm_option::Widget_Slide))->SetValue(20);
    options->_valueChanged(withId(0));
    EXPECT_FLOAT_EQ(Environment::SoundVolume, 20.0f);
    // The directory still being empty shows that the failed saves left nothing behind in it.
    EXPECT_TRUE(std::filesystem::is_empty(path));
    EXPECT_TRUE(log.contains(path, irr::ELL_ERROR));
}

} // namespace
