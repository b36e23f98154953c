// The options screen over clips written with the menu clips' channel
// layout: its rows, the selectors and sliders with what they store, the
// hand row's grey-out, the scroll sync, the leave and the save mends.
#include "DataFolderDevice.h"
#include "WidgetEvents.h"

#include "A2DWriter.h"
#include "InterfaceWorld.h"
#include "LogCapture.h"
#include "base/EventManager.h"
#include "base/GameLink.h"
#include "base/StateMachine.h"
#include "match/Environment.h"
#include "save/record.h"
#include "screens/main_menu.h"
#include "screens/option.h"
#include "screens/select_language.h"
#include "shell/Game.h"
#include "sound/SoundManager.h"
#include "ui/CAnimation2D.h"
#include "ui/SheetIds.h"
#include "ui/Slide.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"
#include "ui/VScrollPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Filled by the observer set in SetUp. It is emptied there and again inside tests that look at one
// action at a time.
std::vector<int> g_sounds;

class OptionTest : public testing::Test
{
protected:
    // Clips, save file and settings are prepared before a test creates the screen, since option
    // reads them while it is built. A test that wants another setting changes Environment between
    // this and start().
    void SetUp() override
    {
        Game::getInstance();
        ui.begin();
        for (const char* name :
             {"A2D_LeftFadeIn.json", "A2D_FadeOut.json", "A2D_MainMenu_Default.json",
              "A2D_MainMenu_Touch.json", "A2D_MainMenu_TouchIn.json", "A2D_MainMenu_TouchOut.json",
              "A2D_MainMenu_FadeIn.json", "A2D_MainMenu_FadeOut.json", "A2D_Touch.json"})
        {
            writers::A2DClip clip;
            clip.TimeRange = 4;
            clip.IsLoop = std::string(name) == "A2D_MainMenu_Default.json";
            writers::A2DKey key;
            clip.root.keys = {key};
            // Child 0 draws frame 0, child 1 holds text 0 and child 2 draws frame 2; -1 leaves a
            // channel without a picture or text. The rows are rebuilt from this layout, so its
            // order decides the channel indices checked later.
            for (int child = 0; child < 3; ++child)
            {
                writers::A2DChannel channel;
                channel.keys = {key, key};
                channel.keys[1].KeyTime = 4;
                // A scale that the finished rows must not show: the row test expects 1.0 on the
                // first channel, so a value copied straight from the clip would fail. Only the
                // first key gets it.
                channel.keys[0].ScaleX = 2.0f;
                channel.keys[0].AFrameIndex = child == 0 ? 0 : child == 2 ? 2 : -1;
                channel.keys[0].TextIndex = child == 1 ? 0 : -1;
                clip.children.push_back(channel);
            }
            std::string error;
            ASSERT_TRUE(writers::writeA2DFile(clip, false, data.folder.file(name), error)) << error;
        }
        path = data.folder.file("tennis_iphone_record.sav");
        save().setFilePath(path);
        save().setSyncToDisk(false);
        ASSERT_TRUE(save().createFreshFile());
        setFrameRenderables(&drawn);
        // These are statics that keep their values from test to test, so each test starts from the
        // same known set.
        Environment::GameHardEsayType = 0;
        Environment::ServUnitType = 0;
        Environment::ControlType = 0;
        Environment::HandType = 0;
        Environment::ReorientationType = 1;
        Environment::SoundVolume = 75.0f;
        Environment::MusicVolume = 75.0f;
        g_sounds.clear();
        menuSoundObserver = [](int sound) { g_sounds.push_back(sound); };
    }
    void TearDown() override
    {
        machine.destroy();
        ui.end();
        // The record is a single shared object, so the path into this test's folder must not stay
        // behind for later users.
        save().setFilePath(std::string());
        menuSoundObserver = nullptr;
        Environment::ControlType = 0;
        Environment::SoundVolume = 100.0f;
        Environment::MusicVolume = 100.0f;
    }

    static record& save() { return record::getInstance(); }
    // Leaves the screen built and one frame drawn. The machine owns the screen from the push on,
    // so the pointer must not be used after machine.destroy().
    void start()
    {
        screen = new option();
        machine.push(screen, false);
        frame();
    }
    void frame()
    {
        drawn.clear();
        machine.update(1.0f / 30.0f);
        for (std::size_t i = 0; i < drawn.size(); ++i)
            drawn[i]->render(nullptr);
    }
    // Makes an event for calling a handler directly. Only the handler id carries meaning; the
    // position is zero.
    static Event withId(int id)
    {
        Event event = widgettest::release(0, 0);
        event.handlerId = id;
        return event;
    }
    // Loads the header on each call, so a check sees what reached the save and not the values in
    // Environment.
    record::gameSetting header() const
    {
        record::gameSetting read;
        EXPECT_TRUE(save().load(read));
        return read;
    }
    // Does not check the animator, so the index must be that of a widget that has one.
    CAnimation2D* clip(int index, int state) const
    {
        return screen->GetAnimator(index)->GetStateAnimation2D(state);
    }
    // Sends a touch through the screen's root, as the event manager does.
    bool send(const Event& event) { return screen->getRootFrame()->onEvent(event); }

    DataFolderDevice data;
    StateMachine machine;
    option* screen = nullptr;
    std::vector<Renderable*> drawn;
    std::string path;
    testsupport::InterfaceWorld ui;
};

TEST_F(OptionTest, TheRowsCarryCaptionValueAndSliderChannels)
{
    Environment::GameHardEsayType = 2;
    start();
    // These indices have no widget. Code that walks the whole range must expect null, as the loop
    // over the animators in the leave test does.
    for (const int empty : {2, 5, 9, 10, 15, 17, 18, 21, 23, 24})
        EXPECT_EQ(screen->GetWidget(empty), nullptr) << empty;
    // The centres lie 74 apart and a row's position is 37 above its centre, so the first stands at
    // y 41 and the second at 115.
    const int centres[] = {78, 152, 226, 300, 374};
    for (int place = 0; place < 5; ++place)
    {
        const ui::Widget* row = screen->GetWidget(option::kRows[place]);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->m_pos, irr::core::position2d<irr::s32>(100, centres[place] - 37));
        EXPECT_EQ(row->m_parent, screen->GetWidget(option::Widget_Option_VScroll));
    }
    EXPECT_EQ(screen->GetWidget(option::Widget_Left + option::Reorientation)->m_pos.X, 260);
    EXPECT_EQ(screen->GetWidget(option::Widget_Left + option::Hand)->m_pos.X, 210);

    // Difficulty: the background and its overlay, then the value and the
    // caption over them, then the clip's own label, blank.
    for (const int state : {0, 1, 2, 8})
    {
        SCOPED_TRACE(state);
        const CAnimation2D& row = *clip(8, state);
        // Text 0 is the caption and text 1 the value. The channels stand the other way round:
        // channel 2 shows text 1 and channel 3 shows text 0.
        ASSERT_EQ(row.m_texts.size(), 2u);
        EXPECT_EQ(row.m_texts[0], std::make_pair(50, 259));
        EXPECT_EQ(row.m_texts[1], std::make_pair(45, 211));
        EXPECT_EQ(row.m_frames,
                  (std::vector<std::pair<int, int>>{
                      {sheet::kInterface1, 0}, {sheet::kInterface1, 1}, {sheet::kInterface1, 1}}));
        const auto& channels = row.m_data->ChildChanles;
        // Three channels come from the clip and two are added. The clip's text channel moves from
        // the middle to the end and loses its text, so it no longer draws a label beside the new
        // ones.
        ASSERT_EQ(channels.size(), 5u);
        EXPECT_EQ(channels[0]->Keys[0]->AFrameIndex, 0);
        EXPECT_FLOAT_EQ(channels[0]->Keys[0]->ScaleX, 1.0f);
        EXPECT_EQ(channels[1]->Keys[0]->AFrameIndex, 2);
        EXPECT_EQ(channels[2]->AnchorFlags, 3);
        EXPECT_EQ(channels[2]->Keys[0]->TextIndex, 1);
        EXPECT_EQ(channels[2]->Keys[0]->AFrameIndex, -1);
        EXPECT_FLOAT_EQ(channels[2]->Keys[0]->X, 50.0f);
        EXPECT_FLOAT_EQ(channels[2]->Keys[0]->ColorB, option::kValueBlue[2]);
        EXPECT_EQ(channels[3]->AnchorFlags, 10);
        EXPECT_EQ(channels[3]->Keys[0]->TextIndex, 0);
        EXPECT_FLOAT_EQ(channels[3]->Keys[0]->X, -145.0f);
        EXPECT_EQ(channels[3]->Keys[0]->AFrameIndex, -1);
        EXPECT_EQ(channels[4]->Keys[0]->TextIndex, -1);
    }
    // The value pops to 105 % at tick 3 and is back at tick 6.
    const auto& pop = clip(8, 8)->m_data->ChildChanles[2]->Keys;
    ASSERT_EQ(pop.size(), 3u);
    EXPECT_FLOAT_EQ(pop[1]->KeyTime, 3.0f);
    EXPECT_FLOAT_EQ(pop[1]->ScaleX, 1.05f);
    EXPECT_FLOAT_EQ(pop[2]->KeyTime, 6.0f);
    EXPECT_FLOAT_EQ(pop[2]->ScaleX, 1.0f);
    // The pop must run once and stop; as a loop the value would keep pulsing after a change.
    EXPECT_FALSE(clip(8, 8)->m_data->IsLoop);

    // The music row draws its slider's painter at (80, 0).
    const CAnimation2D& music = *clip(7, 2);
    ASSERT_EQ(music.m_painters.size(), 1u);
    // The painter takes the place of a picture: the clip's last channel refers to entry 0 of this
    // list, and the slider is drawn as part of the row.
    EXPECT_EQ(music.m_painters[0], screen->GetPainter(option::Widget_Slide + 1));
    const Anim2DChanle& bar = *music.m_data->ChildChanles.back();
    EXPECT_EQ(bar.Keys[0]->ISelfPainterIndex, 0);
    EXPECT_FLOAT_EQ(bar.Keys[0]->X, 80.0f);
    EXPECT_EQ(music.m_texts, (std::vector<std::pair<int, int>>{{font::kMenuGreenBlueBig, 254}}));
    EXPECT_FLOAT_EQ(
        static_cast<ui::AdjustableSlide*>(screen->GetWidget(option::Widget_Slide))->GetValue(),
        75.0f);
}

// The step is a plain function of its arguments, so no screen is needed. Difficulty has three
// values, so 2 + 1 gives 0 and 0 - 1 gives 2; Hand has two, so both directions lead to the other
// one.
TEST(OptionSteps, SelectorsWrapBothWays)
{
    const struct
    {
        int selector, from, direction, to;
    } cases[] = {{option::Difficulty, 2, 1, 0},    {option::Difficulty, 0, -1, 2},
                 {option::Difficulty, 1, 1, 2},    {option::Hand, 0, 1, 1},
                 {option::Hand, 1, 1, 0},          {option::Hand, 0, -1, 1},
                 {option::Reorientation, 1, -1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(option::stepped(c.selector, c.from, c.direction), c.to)
            << c.selector << " " << c.from << " " << c.direction;
}

TEST_F(OptionTest, EachArrowStoresEveryHeaderWordAndTheProfilesFirstChoices)
{
    record::gameSetting before = header();
    // Names the profile that the screen writes to. Without it the checks on profile 1 below would
    // look at a block that no arrow touches.
    before.curUserId = 1;
    ASSERT_TRUE(save().save(before));
    record::userSetting profile;
    record::freshUserSetting(1, profile);
    // A marker in a choice that the difficulty arrow does not own. It must survive, which requires
    // the profile to be loaded, changed and saved rather than written fresh.
    profile.lastInstantSettingChoice[1] = 4;
    ASSERT_TRUE(save().save(profile));
    // Set in Environment only, after the header was written. Both are expected in the file after a
    // difficulty arrow, so one arrow stores the other settings along with its own.
    Environment::ServUnitType = 1;
    Environment::ControlType = 1;
    start();

    // From 0 the left arrow wraps to 2, and the value text becomes 211, the same one that the row
    // test finds for difficulty 2.
    screen->_m_left(withId(option::Difficulty));
    EXPECT_EQ(option::CurChoice[option::Difficulty], 2);
    EXPECT_EQ(Environment::GameHardEsayType, 2);
    EXPECT_EQ(clip(8, 2)->m_texts[1], std::make_pair(45, 211));
    EXPECT_EQ(screen->GetAnimator(8)->m_state, UIWidgetAnimator::Change);
    record::gameSetting after = header();
    EXPECT_EQ(after.difficulty, 2);
    EXPECT_EQ(after.servUnitType, 1);
    EXPECT_EQ(after.controlType, 1);
    EXPECT_EQ(after.handType, 0);
    EXPECT_EQ(after.reorientationType, 1);
    EXPECT_EQ(after.musicVolume, before.musicVolume);
    ASSERT_TRUE(save().load(1, profile));
    EXPECT_EQ(profile.lastInstantSettingChoice[0], 2);
    EXPECT_EQ(profile.lastMultiSettingChoice[0], 2);
    EXPECT_EQ(profile.lastInstantSettingChoice[1], 4) << "the other choices stay";

    screen->_m_right(withId(option::Hand));
    // Starts at 1 and goes to 0, while Hand goes from 0 to 1. Both are read back after the second
    // arrow, so the later save must not undo the earlier one.
    screen->_m_left(withId(option::Reorientation));
    after = header();
    EXPECT_EQ(after.handType, 1);
    EXPECT_EQ(after.reorientationType, 0);
    EXPECT_EQ(after.difficulty, 2);
    EXPECT_EQ(Environment::HandType, 1);
    EXPECT_EQ(Environment::ReorientationType, 0);
    EXPECT_EQ(clip(11, 0)->m_texts[1], std::make_pair(45, 528));
    EXPECT_EQ(clip(12, 8)->m_texts[1], std::make_pair(45, 21));
    // One sound per arrow, whichever selector and direction it belongs to.
    EXPECT_EQ(g_sounds, (std::vector<int>{63, 63, 63}));
}

TEST_F(OptionTest, TheEffectsSliderKeepsItsValueAndStoresItTruncated)
{
    start();
    auto* effects = static_cast<ui::AdjustableSlide*>(screen->GetWidget(option::Widget_Slide));
    // The fraction tells truncation from rounding: 42.7 must be stored as 42, where rounding would
    // give 43. Environment and CurSlideValue keep the full 42.7, so the loss is in the file and
    // the sound manager only.
    effects->m_value = 42.7f;
    screen->_valueChanged(withId(0));
    EXPECT_FLOAT_EQ(Environment::SoundVolume, 42.7f);
    EXPECT_FLOAT_EQ(option::CurSlideValue[0], 42.7f);
    // The game may run without a sound manager; the volume is then checked only in Environment and
    // in the save.
    if (SoundManager* sound = Game::getInstance().m_soundManager)
    {
        EXPECT_EQ(sound->getSfxVolume(), 42);
    }
    EXPECT_EQ(header().soundVolume, 42);
    // Each slider changes its own word; the other volume keeps what it had.
    EXPECT_EQ(header().musicVolume, 75);
    EXPECT_EQ(g_sounds, std::vector<int>{62});

    g_sounds.clear();
    auto* music = static_cast<ui::AdjustableSlide*>(screen->GetWidget(option::Widget_Slide + 1));
    music->m_value = 10.2f;
    screen->_valueChanged(withId(1));
    EXPECT_FLOAT_EQ(Environment::MusicVolume, 10.2f);
    EXPECT_EQ(header().musicVolume, 10);
    EXPECT_EQ(header().soundVolume, 42);
    EXPECT_TRUE(g_sounds.empty()) << "the music slider plays nothing";
}

TEST_F(OptionTest, OnlyADragOfTheSliderAppliesAndItConfirmsEvenUnchanged)
{
    start();
    // The clips here last 4 ticks, so 20 frames are ample for the fade-ins to end and the widgets
    // to accept touches.
    for (int i = 0; i < 20; ++i)
        frame();
    // The effects knob sits at 75 on its bar, centred at (365, 78).
    send(widgettest::down(360, 78));
    send(widgettest::release(360, 78));
    EXPECT_TRUE(g_sounds.empty()) << "a tap changes nothing";
    EXPECT_EQ(header().soundVolume, 75);

    // The offsets in a move count from the press, not from the last move. Going to 10 and back to
    // 0 therefore ends at 75 again, and the sound still plays because a drag took place.
    send(widgettest::down(360, 78));
    send(widgettest::move(360, 78, 10, 0));
    send(widgettest::move(360, 78, 0, 1));
    send(widgettest::release(360, 78, 0, 1));
    EXPECT_EQ(g_sounds, std::vector<int>{62});
    EXPECT_FLOAT_EQ(Environment::SoundVolume, 75.0f);

    g_sounds.clear();
    send(widgettest::down(360, 78));
    // One unit per pixel here: 75 + 20 = 95.
    send(widgettest::move(360, 78, 20, 0));
    send(widgettest::release(360, 78, 20, 0));
    EXPECT_FLOAT_EQ(Environment::SoundVolume, 95.0f);
    EXPECT_EQ(header().soundVolume, 95);
}

TEST_F(OptionTest, TiltControlsGreyTheHandRow)
{
    // Runs the greyed case first and the normal one second, so the second pass also shows that no
    // grey is left over in a newly built screen.
    for (const int control : {2, 0})
    {
        SCOPED_TRACE(control);
        Environment::ControlType = control;
        start();
        const bool grey = control == 2;
        // The pairs hold the normal frame of each arrow. The grey picture is the next one on the
        // sheet, so left goes from 2 to 3 and right from 4 to 5.
        for (const auto& [index, frame] : {std::pair{option::Widget_Left + option::Hand, 2},
                                           std::pair{option::Widget_Right + option::Hand, 4}})
        {
            EXPECT_EQ(screen->GetWidget(index)->m_enabled, !grey);
            for (const int state : {0, 2, 3})
            {
                const CAnimation2D& arrow = *clip(index, state);
                EXPECT_EQ(arrow.m_frames[0], std::make_pair(sheet::kInterface1, -1));
                EXPECT_EQ(arrow.m_frames[1],
                          std::make_pair(sheet::kInterface1, frame + (grey ? 1 : 0)));
                EXPECT_EQ(arrow.m_frames[2],
                          std::make_pair(sheet::kInterface1, frame + (grey ? 1 : 0)));
            }
        }
        // Channel 2 is the value, as in the row test. When greyed its green part is 0.5 instead of
        // the usual one.
        const Anim2DKey& value = *clip(11, 2)->m_data->ChildChanles[2]->Keys[0];
        EXPECT_FLOAT_EQ(value.ColorG, grey ? 0.5f : option::kValueBlue[1]);
        // The other arrows stay as they are.
        EXPECT_TRUE(screen->GetWidget(option::Widget_Left + option::Difficulty)->m_enabled);
        EXPECT_EQ(clip(option::Widget_Left + option::Difficulty, 2)->m_frames[1],
                  std::make_pair(9, 2));
        machine.destroy();
        // The player is shared, so it is emptied before the next pass builds its own animators; a
        // leftover entry would point into the destroyed screen.
        UIAnimationPlayer::GetInstance().m_animators.clear();
    }
}

TEST_F(OptionTest, TheListAndTheBarScrollTogether)
{
    start();
    for (int i = 0; i < 20; ++i)
        frame();
    auto* panel = static_cast<ui::VScrollPanel*>(screen->GetWidget(option::Widget_Option_VScroll));
    auto* bar = static_cast<ui::VScroll*>(screen->GetWidget(option::Widget_VScrollBar));
    // A drag up the list from a caption, past its end: two rows at most.
    send(widgettest::down(150, 200));
    // The list moves against the finger by the same distance: 100 up gives a value of 100.
    send(widgettest::move(150, 200, 0, -100));
    EXPECT_FLOAT_EQ(bar->GetValue(), 100.0f) << "the bar follows during the drag";
    // A pull of 180 is cut to 148, twice the row distance of 74. The offset is the negative of the
    // value, since the content moves up.
    send(widgettest::move(150, 200, 0, -180));
    send(widgettest::release(150, 200, 0, -180));
    EXPECT_FLOAT_EQ(panel->GetValue(), 148.0f) << "at most two rows";
    EXPECT_FLOAT_EQ(bar->GetValue(), 148.0f);
    EXPECT_EQ(panel->m_offset.Y, -148);

    // Dragging the bar up by its whole travel brings the list back.
    send(widgettest::down(460, 200));
    send(widgettest::move(460, 200, 0, -175));
    send(widgettest::release(460, 200, 0, -175));
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.0f);
    EXPECT_FLOAT_EQ(panel->GetValue(), 0.0f);
    EXPECT_EQ(panel->m_offset.Y, 0);

    // Half a step on the bar moves the list without snapping it.
    bar->SetValueWithoutStep(37.5f);
    screen->onscroll(withId(option::Widget_VScrollBar));
    EXPECT_FLOAT_EQ(panel->GetValue(), 37.5f);
    EXPECT_EQ(panel->m_offset.Y, -37);
}

TEST_F(OptionTest, TheBigButtonsLeaveAtOnceAndOnlyOnce)
{
    const struct
    {
        int id;
        int sound;
        const char* next;
    } cases[] = {{option::Widget_back, 61, "main_menu"},
                 {option::Widget_Language, 62, "select_language"},
                 {option::Widget_Profile, 62, "profile"}};
    // The main menu builds at once, without the shared resources' load.
    main_menu::IsNeedInitRes = false;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        g_sounds.clear();
        start();
        // Index 8 is the difficulty row. The press is ignored without a sound, as the list of
        // sounds further down has no entry for it.
        screen->HandleButtonBig(withId(8));
        EXPECT_FALSE(screen->isQuitting()) << "a row leads nowhere";
        screen->HandleButtonBig(withId(c.id));
        EXPECT_TRUE(screen->isQuitting());
        EXPECT_EQ(machine.size(), 2u);
        // Checked before a further frame runs, so the fade-out must begin within the press itself.
        // Indices without an animator are passed over.
        for (int index = 0; index < option::WidgetCount; ++index)
            if (const UIWidgetAnimator* animator = screen->GetAnimator(index))
            {
                EXPECT_EQ(animator->m_state, UIWidgetAnimator::FadeOut) << index;
            }
        screen->HandleButtonBig(withId(option::Widget_back));
        EXPECT_EQ(machine.size(), 2u) << "a second press pushes nothing";
        // The refused second press still plays its own sound 61; only the push is held back.
        EXPECT_EQ(g_sounds, (std::vector<int>{c.sound, 61}));
        // Stops when the old screen is no longer current. The limit of 30 frames makes a fade-out
        // that never ends fail at the name check.
        for (int i = 0; i < 30 && machine.getCurrentState() == screen; ++i)
            frame();
        ASSERT_NE(machine.getCurrentState(), nullptr);
        EXPECT_STREQ(machine.getCurrentState()->getName(), c.next);
        machine.destroy();
        UIAnimationPlayer::GetInstance().m_animators.clear();
    }
    main_menu::IsNeedInitRes = true;
}

TEST_F(OptionTest, AnUnreadableSaveIsNotWrittenAndTheScreenGoesOn)
{
    start();
    // A folder where the file should be.
    std::filesystem::remove(path);
    // A directory under the same name makes both reading and writing fail, and unlike a missing
    // file it cannot simply be created anew.
    std::filesystem::create_directory(path);
    LogCapture log;
    screen->_m_right(withId(option::Difficulty));
    // The choice takes effect in memory and the row plays its change although nothing could be
    // stored.
    EXPECT_EQ(Environment::GameHardEsayType, 1);
    EXPECT_EQ(screen->GetAnimator(8)->m_state, UIWidgetAnimator::Change);
    static_cast<ui::AdjustableSlide*>(screen->GetWidget(option::Widget_Slide))->m_value = 20.0f;
    screen->_valueChanged(withId(0));
    EXPECT_FLOAT_EQ(Environment::SoundVolume, 20.0f);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // An empty directory shows that the failed save left no partial or temporary file inside it.
    EXPECT_TRUE(std::filesystem::is_empty(path));
    EXPECT_TRUE(log.contains(path, irr::ELL_ERROR));
    // A failed save must not trap the player on this screen, so leaving still works afterwards.
    screen->HandleButtonBig(withId(option::Widget_back));
    EXPECT_TRUE(screen->isQuitting());
}

} // namespace
