// The profile screens: the name entry's keyboard, typing and confirming, the
// profile menu and its full-house message, and the profile list's rows,
// erase question and refusal, read back from the save file.
#include "DataFolderDevice.h"
#include "FakeGameClock.h"
#include "SaveFileTest.h"

#include "A2DWriter.h"
#include "InterfaceWorld.h"
#include "KeyLabels.h"
#include "LogCapture.h"
#include "StringTableWriter.h"
#include "base/EventManager.h"
#include "base/GameLink.h"
#include "base/StateMachine.h"
#include "save/record.h"
#include "screens/ProfileFlow.h"
#include "screens/input_name.h"
#include "screens/profile.h"
#include "screens/select_profile.h"
#include "shell/Game.h"
#include "ui/Anim2DData.h"
#include "ui/CAnimation2D.h"
#include "ui/DynamicText.h"
#include "ui/SheetIds.h"
#include "ui/Text.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Drives the profile screens without any input device and checks what they leave behind. The
// fixture writes small clip and string files, pushes one screen onto a state machine, calls its
// handlers with hand-made events and steps frames until another state is in front. Results are
// read from widgets, animators, the list of sounds and the save. The menu and list fixtures extend
// the first one with profiles to work on. Modes and the selected slot are static and outlive a
// screen, so they are reset around each test, and loops that start several screens destroy each
// before the next.
std::basic_string<unsigned short> u16(const std::string& ascii)
{
    // One output unit per input byte, with no decoding. This is right for ASCII names such as
    // "Ada"; a two-byte UTF-8 letter would turn into two units.
    return std::basic_string<unsigned short>(ascii.begin(), ascii.end());
}

// The same widening, into the string type that the screens' texts are compared in, so expected
// texts must be ASCII too.
UTF16String text16(const std::string& ascii)
{
    return UTF16String(ascii.begin(), ascii.end());
}

// The event names the pressed widget by its slot, so no touch position is involved. A handler
// called this way for a hidden or disabled widget has to ignore it by itself, which several tests
// check.
Event handlerEvent(int id)
{
    Event event;
    event.type = 16;
    event.handlerId = id;
    return event;
}

// Holds everything one screen needs to run: data files, state machine, interface and sound list.
// Tests start a screen with start(), press with type() or a handler call, and then use frame() or
// next() to let time pass.
class ProfileScreens : public SaveFileTest
{
protected:
    void SetUp() override
    {
        SaveFileTest::SetUp();
        Game::getInstance();
        ui.begin();
        const char* menuClips[] = {"A2D_LeftFadeIn.json",       "A2D_FadeOut.json",
                                   "A2D_MainMenu_Default.json", "A2D_Touch.json",
                                   "A2D_MainMenu_TouchIn.json", "A2D_MainMenu_TouchOut.json",
                                   "A2D_MainMenu_Touch.json",   "A2D_MainMenu_FadeIn.json",
                                   "A2D_MainMenu_FadeOut.json", "A2D_MainMenu_TouchIn2.json"};
        // The menu layout has three children: a picture, a text and a second picture. No child
        // draws a painter.
        for (const char* file : menuClips)
            writeClip(file, 3, -1);
        for (const char* file :
             {"A2D_Key_Default.json", "A2D_Key_FadeIn.json", "A2D_Key_FadeOut.json"})
            writeClip(file, 3, -1);
        // The touch clips get a fourth child carrying text entry 1, so a pressed key has a second
        // label beside text entry 0.
        for (const char* file :
             {"A2D_Key_Touch.json", "A2D_Key_TouchIn.json", "A2D_Key_TouchOut.json"})
            writeClip(file, 4, -1);
        // The keyboard clips hold only a background picture and one painter child. The screen
        // itself grows them to one child per key, which the first test counts.
        for (const char* file :
             {"A2D_Keyboard_FadeIn.json", "A2D_Keyboard_Default.json", "A2D_Keyboard_FadeOut.json"})
            writeClip(file, 2, 1);
        writeTable("EN", "Player", "Points");
        writeTable("FR", "Joueur", "Points");
        // Text is a singleton shared by all tests of the process, so its loaded strings and
        // language are reset here and again in TearDown.
        Text::getInstance()->clearAllTextRes();
        Text::getInstance()->language = Text::ENGLISH;
        // After this the save has no profiles; tests rely on it when they expect the first
        // createProfile to return slot 0.
        saved().inititalize();
        setFrameRenderables(&drawn);
        // The screens report sounds through a global pointer to this fixture's vector. TearDown
        // has to clear it before the vector goes.
        profileflow::soundLog = &sounds;
        // These statics carry the mode from one screen to the next. A value left by an earlier
        // test would change which screen follows or which slot is renamed.
        input_name::InputUsage = 0;
        input_name::IsUpCap = false;
        select_profile::SelectProfileUsage = 0;
        select_profile::curSelectedID = -1;
    }
    void TearDown() override
    {
        // The screens go first, while the interface, the texts and the sound list they may use
        // still exist.
        machine.destroy();
        profileflow::soundLog = nullptr;
        ui.end();
        Text::getInstance()->clearAllTextRes();
        Text::getInstance()->language = Text::ENGLISH;
        input_name::InputUsage = 0;
        input_name::IsUpCap = false;
        select_profile::SelectProfileUsage = 0;
        select_profile::curSelectedID = -1;
        SaveFileTest::TearDown();
    }

    // children: child channels; painterChild: the child that draws painter
    // 0 (the keyboard's), or -1 for the menu layout (child 0 picture entry
    // 0, child 1 text entry 0, child 2 picture entry 2).
    void writeClip(const std::string& file, int children, int painterChild)
    {
        writers::A2DClip clip;
        // Resting and held clips loop; the fades and the touch-in and touch-out clips run once.
        // "A2D_Key_Touch.json" matches the second pattern, "A2D_Key_TouchIn.json" does not.
        clip.IsLoop = file.find("Default") != std::string::npos ||
                      file.find("_Touch.json") != std::string::npos;
        clip.TimeRange = 6;
        clip.root.keys = {writers::A2DKey(), writers::A2DKey()};
        clip.root.keys[1].KeyTime = 6;
        for (int c = 0; c < children; ++c)
        {
            // Each child starts as a copy of the root, so it has the same two keys spanning the
            // whole time range. Only the indices differ, and both keys get the same ones, so
            // nothing changes during the clip.
            writers::A2DChannel channel = clip.root;
            for (writers::A2DKey& key : channel.keys)
            {
                // With painterChild -1 and four children this gives picture 0, text 0, picture 2
                // and text 1. With painterChild 1 and two children it gives picture 0 and painter
                // 0. An index of -1 means the child has no entry of that kind.
                key.AFrameIndex = c == 0 ? 0 : (c == 2 ? 2 : -1);
                key.TextIndex = painterChild < 0 && c == 1 ? 0 : (c == 3 ? 1 : -1);
                key.ISelfPainterIndex = c == painterChild ? 0 : -1;
                // A child that draws a painter carries no picture, whichever position it has.
                if (painterChild >= 0 && c == painterChild)
                    key.AFrameIndex = -1;
            }
            clip.children.push_back(channel);
        }
        std::string error;
        // A fatal assertion in a helper only returns from that helper. The test is marked as
        // failed but runs on, so later failures may stem from a clip that was not written.
        ASSERT_TRUE(writers::writeA2DFile(clip, false, data.folder.file(file), error)) << error;
    }
    void writeTable(const std::string& code, const std::string& player, const std::string& points)
    {
        // Entries that are not set below stay empty strings. The size has to cover the highest
        // index used, 360 + 39 = 399.
        std::vector<std::u16string> strings(530);
        // Entry 157 is the default name for a blank entry, and 158 the word in front of the score
        // in the list.
        strings[157] = std::u16string(player.begin(), player.end());
        strings[158] = std::u16string(points.begin(), points.end());
        // The bundle's key labels.
        const std::string upper = testsupport::keyLabels(true);
        const std::string lower = testsupport::keyLabels(false);
        for (std::size_t j = 0; j < 40; ++j)
        {
            // A space in the label map marks a key without a label. Its entry stays empty, so
            // pressing that key types nothing.
            if (upper[j] != ' ')
                strings[320 + j] = std::u16string(1, upper[j]);
            if (lower[j] != ' ')
                strings[360 + j] = std::u16string(1, lower[j]);
        }
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(writers::encodeStringTable(strings, bytes, error)) << error;
        data.write("STR_Menu_FULL." + code + ".bin", bytes);
    }

    // Pushes the screen and runs one frame, so that its widgets and animators can be inspected on
    // return. The pointer keeps the concrete type, which gives the tests access to the handlers.
    template <class Screen> Screen* start(Screen* screen)
    {
        machine.push(screen, false);
        frame();
        return screen;
    }
    void frame()
    {
        // The list is emptied before the update, so each frame renders only what that update put
        // in.
        drawn.clear();
        machine.update(1.0f / 30.0f);
        // The size is read again at each step, so the loop stays valid if rendering adds to the
        // list.
        for (std::size_t i = 0; i < drawn.size(); ++i)
            drawn[i]->render(nullptr);
    }
    // Runs until the running screen has left; the name of the next one.
    std::string next()
    {
        State* running = machine.getCurrentState();
        // The limit of 120 frames is four seconds of game time, enough for the fade-out and still
        // an end for a screen that never leaves. The old pointer is only compared, never followed,
        // because the screen may be gone by then.
        for (int i = 0; i < 120 && running != nullptr && machine.front() == running; ++i)
            frame();
        // An empty name means that the screen is still in front or that no state is left. Tests
        // compare with a real name, so both cases fail.
        return machine.front() != nullptr && machine.front() != running ? machine.front()->getName()
                                                                        : "";
    }
    std::string profileName(int slot)
    {
        record::userSetting block;
        EXPECT_TRUE(saved().load(slot, block));
        // A name may fill its field without a terminating zero, so the length is bounded by the
        // field.
        return std::string(block.name, strnlen(block.name, sizeof(block.name)));
    }
    std::vector<int> usedSlots()
    {
        record::gameSetting header;
        EXPECT_TRUE(saved().load(header));
        std::vector<int> slots;
        // Slots come out in ascending order, so tests can compare with a plain list. A freed slot
        // leaves a gap and does not shift the others.
        for (int k = 0; k < record::MAX_USER_NUM; ++k)
            if (header.used[k] == 1)
                slots.push_back(k);
        return slots;
    }
    // Taps keys: ' ' the space bar, '<' backspace, '^' the case key, '#'
    // the tenth key of the top row; any other character the key whose label
    // it is, in lower case or else in upper case, whichever case is shown.
    void type(input_name* screen, const std::string& keys)
    {
        for (char c : keys)
        {
            int slot = -1;
            if (c == ' ')
                slot = input_name::Widget_Space;
            else if (c == '<')
                slot = input_name::Widget_BackSpace;
            else if (c == '^')
                slot = input_name::Widget_CAP;
            else if (c == '#')
                slot = input_name::Widget_FirstKey + 9;
            else
            {
                // Lower case is looked up first, so 'a' finds its key even while capitals are
                // shown. The screen decides which letter is typed: "^a" gives "A".
                const int key = testsupport::keyOf(c, false) >= 0 ? testsupport::keyOf(c, false)
                                                                  : testsupport::keyOf(c, true);
                ASSERT_GE(key, 0) << c;
                slot = input_name::Widget_FirstKey + key;
            }
            // The handler is called directly, once per character, so a string of nine characters
            // makes nine presses.
            screen->_m_keypress(handlerEvent(slot));
        }
    }

    DataFolderDevice data;
    StateMachine machine;
    // Filled during the update and drawn by frame().
    std::vector<Renderable*> drawn;
    // Sound ids in the order played. Tests clear it just before the action they examine, so
    // earlier key presses do not count.
    std::vector<int> sounds;
    testsupport::InterfaceWorld ui;
};

TEST_F(ProfileScreens, TheKeysAreNamedAndPlacedRowByRowFromTheKeyMap)
{
    auto* screen = start(new input_name());
    const struct
    {
        int key;
        const char* name;
        int x, y, h, f;
    } keys[] = {
        {0, "Widget_NumKey_1", 34, 105, -190, -44},  {9, "Widget_NumKey_0", 376, 105, 152, -44},
        {10, "Widget_NumKey_.", 414, 105, 190, -44}, {11, "Widget_NumKey_q", 34, 142, -190, -7},
        {22, "Widget_NumKey_@", 34, 179, -190, 30},  {32, "Widget_NumKey_-", 414, 179, 190, 30},
        {33, "Widget_NumKey_z", 111, 216, -113, 67}, {39, "Widget_NumKey_m", 339, 216, 115, 67}};
    const CAnimation2D* board =
        screen->GetAnimator(input_name::Widget_Board)->GetStateAnimation2D(2);
    ASSERT_NE(board, nullptr);
    // One background, 40 keys, four special keys and the text line make 46 children. All but the
    // background have a painter, hence 45.
    ASSERT_EQ(board->m_data->ChildChanles.size(), 46u);
    ASSERT_EQ(board->m_painters.size(), 45u);
    for (const auto& k : keys)
    {
        const ui::Widget* key = screen->GetWidget(input_name::Widget_FirstKey + k.key);
        ASSERT_NE(key, nullptr) << k.name;
        EXPECT_EQ(key->m_name, k.name);
        EXPECT_EQ(key->m_pos.X, k.x) << k.name;
        EXPECT_EQ(key->m_pos.Y, k.y) << k.name;
        EXPECT_EQ(key->m_size.Width, 34);
        EXPECT_EQ(key->m_parent, screen->GetWidget(input_name::Widget_Board));
        // Child 0 is the background, so key k is drawn by child k + 1 and painter k. A shift
        // between the two would draw labels on the wrong keys.
        const Anim2DChanle& channel =
            *board->m_data->ChildChanles[static_cast<std::size_t>(k.key + 1)];
        EXPECT_FLOAT_EQ(channel.Keys[0]->X, static_cast<float>(k.h)) << k.name;
        EXPECT_FLOAT_EQ(channel.Keys[0]->Y, static_cast<float>(k.f)) << k.name;
        EXPECT_EQ(channel.Keys[0]->ISelfPainterIndex, k.key);
        EXPECT_EQ(board->m_painters[static_cast<std::size_t>(k.key)],
                  screen->GetPainter(input_name::Widget_FirstKey + k.key));
        EXPECT_EQ(screen->GetAnimator(input_name::Widget_FirstKey + k.key)->m_useLocalMatrix, 1);
    }
    const struct
    {
        int slot;
        const char* name;
        int x, y, width, channel;
        // For the wider keys the channel follows the widget's middle, to within one unit:
        // backspace has 377 + 27 - 241 = 163, just as a normal key has 34 + 17 - 241 = -190. The
        // text line has no width and follows its own position.
        float h, f;
    } special[] = {{44, "Widget_Space", 142, 253, 144, 41, -28, 104},
                   {45, "Widget_BackSpace", 377, 216, 54, 42, 163, 67},
                   {46, "Widget_Enter", 289, 253, 54, 43, 75, 104},
                   {47, "Widget_CAP", 52, 216, 54, 44, -161, 67},
                   {48, "Widget_Text", -190, -44, 0, 45, 0, -98}};
    for (const auto& s : special)
    {
        const ui::Widget* key = screen->GetWidget(s.slot);
        ASSERT_NE(key, nullptr) << s.name;
        EXPECT_EQ(key->m_name, s.name);
        EXPECT_EQ(key->m_pos.X, s.x) << s.name;
        EXPECT_EQ(key->m_pos.Y, s.y) << s.name;
        EXPECT_EQ(key->m_size.Width, s.width) << s.name;
        const Anim2DChanle& channel =
            *board->m_data->ChildChanles[static_cast<std::size_t>(s.channel)];
        EXPECT_FLOAT_EQ(channel.Keys[0]->X, s.h) << s.name;
        EXPECT_FLOAT_EQ(channel.Keys[0]->Y, s.f) << s.name;
        EXPECT_EQ(channel.Keys[0]->ISelfPainterIndex, s.channel - 1);
    }
    // Three equal entries, so every picture index the clip may use leads to the same keyboard
    // sheet.
    EXPECT_EQ(board->m_frames, (std::vector<std::pair<int, int>>(3, {sheet::kKeyboard, 0})));
}

TEST_F(ProfileScreens, TypingKeepsEightCharactersAndTheTenthKeyTypesNothing)
{
    const struct
    {
        const char* keys;
        const char* text;
    } cases[] = {
        {"ada", "ada"},
        {"abcdefghi", "abcdefgh"}, // the ninth character is ignored
        {"abcdefgh ", "abcdefgh"}, // and so is a ninth space
        {"abcdefg ", "abcdefg "},  // a space as the eighth character is kept
        {"<<a<<", ""},             // backspace on an empty text does nothing
        {"ab<c", "ac"},
        {"a0b1", "a0b1"},
        {"1#.", "1."}, // the tenth key's labels are texts that are always empty
        {"^a^b", "Ab"},
    };
    // Each case gets a new screen, since the typed text belongs to the screen while the case flag
    // is static.
    for (const auto& c : cases)
    {
        auto* screen = start(new input_name());
        sounds.clear();
        type(screen, c.keys);
        EXPECT_EQ(screen->text(), text16(c.text)) << c.keys;
        // Each press plays sound 63, even if it changes nothing: "<<a<<" leaves an empty text but
        // five sounds.
        EXPECT_EQ(sounds, std::vector<int>(std::strlen(c.keys), 63)) << c.keys;
        machine.destroy();
        // The animation player is a singleton and outlives the machine's screens. The animators of
        // the destroyed screen are dropped before the next one starts.
        UIAnimationPlayer::GetInstance().m_animators.clear();
        input_name::IsUpCap = false;
    }
}

TEST_F(ProfileScreens, TheCaseKeyRelabelsEveryKeyInEveryStateAndIsKeptForTheNextVisit)
{
    auto* screen = start(new input_name());
    // Checks both text entries of each key in all six clips. If one state were missed, a key would
    // flip back to the old case while it is touched or fades.
    const auto labels = [](input_name* on, int first)
    {
        for (int j = 0; j < 40; ++j)
        {
            UIWidgetAnimator* animator = on->GetAnimator(input_name::Widget_FirstKey + j);
            ASSERT_EQ(animator->m_clips.size(), 6u);
            for (const auto& [state, clip] : animator->m_clips)
            {
                ASSERT_GE(clip->m_texts.size(), 2u);
                EXPECT_EQ(clip->m_texts[0], std::make_pair(45, first + j)) << state;
                EXPECT_EQ(clip->m_texts[1], std::make_pair(43, first + j)) << state;
            }
        }
    };
    // Lower-case labels start at string 360 and upper-case ones at 320, as in writeTable. Key 11
    // therefore moves from string 371 to 331.
    labels(screen, 360);
    type(screen, "^");
    EXPECT_TRUE(input_name::IsUpCap);
    labels(screen, 320);
    // Leaves by the back button, so the flag has to survive the end of this screen without a
    // confirm.
    screen->_m_quit(handlerEvent(input_name::Widget_back));
    EXPECT_EQ(next(), "profile");
    machine.destroy();
    UIAnimationPlayer::GetInstance().m_animators.clear();
    auto* again = start(new input_name());
    EXPECT_TRUE(input_name::IsUpCap);
    labels(again, 320);
    type(again, "a");
    EXPECT_EQ(again->text(), text16("A"));
}

TEST_F(ProfileScreens, ConfirmStoresTheNameByUseAndOpensTheNextScreen)
{
    const struct
    {
        int usage;
        int selected;
        const char* next;
        bool back;
        int title;
        std::vector<int> used;
        const char* slot0;
        const char* slot1;
    } cases[] = {
        {0, -1, "profile", true, 432, {0, 1}, "Ada", "ada"},
        {2, -1, "splash", false, 231, {0, 1}, "Ada", "ada"},
        {1, 0, "select_profile", true, 432, {0}, "ada", ""},
        {1, -1, "select_profile", true, 432, {0}, "Ada", ""},
        {1, 2, "select_profile", true, 432, {0}, "Ada", ""},
    };
    for (const auto& c : cases)
    {
        // A fresh file per case, with "Ada" in slot 0. A new profile must then land in slot 1, and
        // a rename must show in slot 0.
        ASSERT_TRUE(saved().createFreshFile());
        ASSERT_EQ(saved().createProfile(u16("Ada").c_str()), 0);
        input_name::InputUsage = c.usage;
        select_profile::curSelectedID = c.selected;
        auto* screen = start(new input_name());
        EXPECT_EQ(screen->GetWidget(input_name::Widget_back) != nullptr, c.back) << c.usage;
        EXPECT_EQ(screen->GetAnimator(input_name::Widget_back) != nullptr, c.back) << c.usage;
        // The title is the last text entry of the clip, and the use decides which string it shows.
        EXPECT_EQ(
            screen->GetAnimator(input_name::Widget_title)->GetStateAnimation2D(2)->m_texts.back(),
            std::make_pair(45, c.title));
        EXPECT_TRUE(screen->text().empty());
        type(screen, "ada");
        sounds.clear();
        screen->_m_quit(handlerEvent(input_name::Widget_ok));
        EXPECT_EQ(sounds, std::vector<int>{62});
        EXPECT_TRUE(screen->isQuitting());
        EXPECT_EQ(next(), c.next) << c.usage << " " << c.selected;
        EXPECT_EQ(usedSlots(), c.used) << c.usage;
        EXPECT_EQ(profileName(0), c.slot0) << c.usage << " " << c.selected;
        // Slot 1 is read only where the case creates it.
        if (c.used.size() > 1)
        {
            EXPECT_EQ(profileName(1), c.slot1);
        }
        machine.destroy();
        UIAnimationPlayer::GetInstance().m_animators.clear();
    }
}

TEST_F(ProfileScreens, ABlankNameShowsTheDefaultNameForTwoSecondsThenLeaves)
{
    // The pause is measured on this clock. It moves only when the test sets it, so frames alone
    // cannot end the pause.
    FakeGameClock clock;
    clock.realTime = 5000;
    ASSERT_TRUE(saved().createFreshFile());
    input_name::InputUsage = 2;
    auto* screen = start(new input_name());
    // Two spaces are a text that is not empty but counts as blank, so this covers more than an
    // untouched entry would.
    type(screen, "  ");
    sounds.clear();
    screen->_m_quit(handlerEvent(input_name::Widget_ok));
    EXPECT_EQ(screen->text(), text16("Player"));
    EXPECT_TRUE(screen->isPausing());
    EXPECT_FALSE(screen->isQuitting());
    // Slots without a widget are skipped; with this use there is no back button, for example.
    for (int slot = 0; slot < input_name::Widget_count; ++slot)
        if (const ui::Widget* widget = screen->GetWidget(slot))
        {
            EXPECT_FALSE(widget->m_enabled) << slot;
        }
    EXPECT_EQ(profileName(0), "Player") << "the profile is made at the confirm";

    // A second confirm during the pause must not create a second profile, and back must not cut
    // the pause short.
    screen->_m_quit(handlerEvent(input_name::Widget_ok));
    screen->_m_quit(handlerEvent(input_name::Widget_back));
    EXPECT_EQ(sounds, std::vector<int>{62}) << "nothing more while pausing";
    EXPECT_EQ(usedSlots(), std::vector<int>{0});

    // The pause began at 5000, so 7000 is exactly at the limit and 7001 the first time beyond it.
    clock.realTime = 7000;
    frame();
    EXPECT_TRUE(screen->isPausing()) << "2000 ms are not more than 2000 ms";
    clock.realTime = 7001;
    frame();
    EXPECT_FALSE(screen->isPausing());
    EXPECT_TRUE(screen->isQuitting());
    EXPECT_EQ(next(), "splash");
}

TEST_F(ProfileScreens, BackOpensTheProfileMenuOnceAndChangesNoProfile)
{
    ASSERT_EQ(saved().createProfile(u16("Ada").c_str()), 0);
    // The whole file is compared, so a rewrite that changes any byte shows up, not just a changed
    // name.
    const std::vector<std::uint8_t> before = bytes();
    auto* screen = start(new input_name());
    type(screen, "bo");
    sounds.clear();
    screen->_m_quit(handlerEvent(input_name::Widget_back));
    // The first press has already started the leave. A second back or a late confirm must neither
    // play a sound nor store "bo".
    screen->_m_quit(handlerEvent(input_name::Widget_back));
    screen->_m_quit(handlerEvent(input_name::Widget_ok));
    EXPECT_EQ(sounds, std::vector<int>{61});
    EXPECT_EQ(next(), "profile");
    EXPECT_EQ(bytes(), before);
}

TEST_F(ProfileScreens, ASaveThatFailsIsLoggedAndTheEntryGoesOn)
{
    ASSERT_EQ(saved().createProfile(u16("Ada").c_str()), 0);
    const std::vector<std::uint8_t> before = bytes();
    auto* screen = start(new input_name());
    type(screen, "bo");
    LogCapture log;
    // Makes the save stop before the new file replaces the old one. The switch is set back right
    // after the confirm, so nothing later is affected.
    saved().setStopBeforeRename(true);
    screen->_m_quit(handlerEvent(input_name::Widget_ok));
    saved().setStopBeforeRename(false);
    EXPECT_TRUE(log.contains("did not create a profile", irr::ELL_WARNING));
    // The typed name is lost, but the player is not held on this screen.
    EXPECT_EQ(next(), "profile");
    EXPECT_EQ(bytes(), before);
}

// Adds profiles and a visibility check for the menu tests; the list tests build on it as well.
class ProfileMenu : public ProfileScreens
{
protected:
    // Needs a save without profiles: each name has to land in the slot of its own number, P0 in
    // slot 0 and so on.
    void fill(int profiles)
    {
        for (int i = 0; i < profiles; ++i)
            ASSERT_EQ(saved().createProfile(u16("P" + std::to_string(i)).c_str()), i);
    }
    static bool shown(UIWidgetAnimator* animator)
    {
        // An animator that is fading out, or is about to, counts as hidden. Looking at the current
        // state alone would call a widget shown although its fade-out is already queued.
        return animator->m_state != UIWidgetAnimator::FadeOut && animator->m_nextState != 1;
    }
};

TEST_F(ProfileMenu, EachButtonSetsTheModeOfTheScreenItOpens)
{
    const struct
    {
        int id;
        const char* next;
        int listUsage, inputUsage;
        // The 9 stands for "not touched": both modes are set to it first, so a button that writes
        // the wrong mode is noticed.
        int sound;
    } cases[] = {{profile::Widget_select, "select_profile", 0, 9, 62},
                 {profile::Widget_erase, "select_profile", 1, 9, 62},
                 {profile::Widget_create, "input_name", 9, 0, 62},
                 {profile::Widget_edit, "select_profile", 2, 9, 62},
                 {profile::Widget_back, "option", 9, 9, 61}};
    // One profile leaves room, so create opens the name entry instead of the full-house message.
    fill(1);
    for (const auto& c : cases)
    {
        select_profile::SelectProfileUsage = 9;
        input_name::InputUsage = 9;
        auto* screen = start(new profile());
        sounds.clear();
        // Back is handled by the second handler, the other buttons by the first.
        if (c.id == profile::Widget_back)
            screen->_m_quit2(handlerEvent(c.id));
        else
            screen->_m_quit(handlerEvent(c.id));
        // Both handlers are tried again after the leave has begun. Neither may play a sound,
        // change a mode or redirect to another screen.
        screen->_m_quit(handlerEvent(profile::Widget_select));
        screen->_m_quit2(handlerEvent(profile::Widget_back));
        EXPECT_EQ(sounds, std::vector<int>{c.sound}) << c.id << ": one leave only";
        EXPECT_EQ(next(), c.next) << c.id;
        EXPECT_EQ(select_profile::SelectProfileUsage, c.listUsage) << c.id;
        EXPECT_EQ(input_name::InputUsage, c.inputUsage) << c.id;
        machine.destroy();
        UIAnimationPlayer::GetInstance().m_animators.clear();
    }
}

TEST_F(ProfileMenu, CreateWithFourProfilesShowsTheMessageUntilItsButton)
{
    fill(4);
    auto* screen = start(new profile());
    for (int slot : {profile::Widget_ConfirmBG, profile::Widget_ConfirmBack})
    {
        EXPECT_FALSE(screen->GetWidget(slot)->m_enabled);
        EXPECT_EQ(screen->GetAnimator(slot)->m_state, UIWidgetAnimator::FadeOut);
        // The fade-out clip must already be at its end. Otherwise the hidden box would be seen
        // fading away when the menu opens.
        EXPECT_TRUE(screen->GetAnimator(slot)->GetStateAnimation2D(1)->IsAnimEnd());
    }
    sounds.clear();
    screen->_m_quit2(handlerEvent(profile::Widget_ConfirmBack));
    EXPECT_TRUE(sounds.empty()) << "the hidden box's button does nothing";

    screen->_m_quit(handlerEvent(profile::Widget_create));
    // The press plays its usual sound, then the box adds its own.
    EXPECT_EQ(sounds, (std::vector<int>{62, 61}));
    EXPECT_FALSE(screen->isQuitting());
    for (int i = 0; i < 30; ++i)
        frame();
    // The loop relies on consecutive ids from Widget_select to Widget_back. The title fades with
    // the rest, but its enabled flag is not checked.
    for (int slot = profile::Widget_select; slot <= profile::Widget_back; ++slot)
    {
        EXPECT_EQ(screen->GetAnimator(slot)->m_state, UIWidgetAnimator::FadeOut) << slot;
        if (slot != profile::Widget_title)
        {
            EXPECT_FALSE(screen->GetWidget(slot)->m_enabled) << slot;
        }
    }
    EXPECT_TRUE(screen->GetWidget(profile::Widget_ConfirmBG)->m_enabled);
    EXPECT_TRUE(shown(screen->GetAnimator(profile::Widget_ConfirmBG)));
    EXPECT_TRUE(shown(screen->GetAnimator(profile::Widget_ConfirmBack)));

    sounds.clear();
    screen->_m_quit2(handlerEvent(profile::Widget_ConfirmBack));
    EXPECT_EQ(sounds, std::vector<int>{61});
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_FALSE(screen->GetWidget(profile::Widget_ConfirmBG)->m_enabled);
    EXPECT_EQ(screen->GetAnimator(profile::Widget_ConfirmBG)->m_state, UIWidgetAnimator::FadeOut);
    for (int slot = profile::Widget_select; slot <= profile::Widget_back; ++slot)
        EXPECT_TRUE(shown(screen->GetAnimator(slot))) << slot;
    EXPECT_TRUE(screen->GetWidget(profile::Widget_create)->m_enabled);
    // Neither the message nor its button has changed the four profiles.
    EXPECT_EQ(usedSlots(), (std::vector<int>{0, 1, 2, 3}));

    // Left while the box shows, the menu comes back with the box hidden.
    screen->_m_quit(handlerEvent(profile::Widget_create));
    screen->_m_quit2(handlerEvent(profile::Widget_back));
    machine.destroy();
    UIAnimationPlayer::GetInstance().m_animators.clear();
    auto* again = start(new profile());
    EXPECT_FALSE(again->GetWidget(profile::Widget_ConfirmBG)->m_enabled);
    EXPECT_EQ(again->GetAnimator(profile::Widget_ConfirmBG)->m_state, UIWidgetAnimator::FadeOut);
}

// Adds ways to shape the save: gaps between used slots and names that the name entry would not
// produce.
class ProfileList : public ProfileMenu
{
protected:
    // Profiles in the given slots only, the first of them current.
    void only(const std::vector<int>& slots)
    {
        // All four are created first and then flagged off in the header. The blocks of unused
        // slots keep their old names, so a list that ignored the flags would show them.
        fill(4);
        record::gameSetting header;
        ASSERT_TRUE(saved().load(header));
        for (int k = 0; k < 4; ++k)
            header.used[k] = 0;
        for (int k : slots)
            header.used[k] = 1;
        // The list must hold at least one slot, since front() on an empty vector is undefined.
        header.curUserId = slots.front();
        ASSERT_TRUE(saved().save(header));
    }
    void rename(int slot, const char* name, std::size_t length)
    {
        record::userSetting block;
        ASSERT_TRUE(saved().load(slot, block));
        // Cleared first, so a shorter name leaves no tail of the old one. The length may be at
        // most the size of the field; at exactly that size no terminating zero remains.
        std::memset(block.name, 0, sizeof(block.name));
        std::memcpy(block.name, name, length);
        ASSERT_TRUE(saved().save(block));
    }
};

TEST_F(ProfileList, RowsArePackedAndATapStoresTheProfileSlot)
{
    only({1, 3});
    select_profile::SelectProfileUsage = 0;
    auto* screen = start(new select_profile());
    const struct
    {
        int slot, y;
        const char* name;
    } rows[] = {{1, 60, "Widget_profile2"}, {3, 110, "Widget_profile4"}};
    for (const auto& r : rows)
    {
        const ui::Widget* row = screen->GetWidget(select_profile::Widget_profile + r.slot);
        ASSERT_NE(row, nullptr) << r.name;
        EXPECT_EQ(row->m_name, r.name);
        EXPECT_EQ(row->m_pos.Y, r.y);
        EXPECT_EQ(row->m_pos.X, 38);
        EXPECT_EQ(row->m_parent, screen->GetWidget(select_profile::Widget_vscroll));
        const CAnimation2D* clip =
            screen->GetAnimator(select_profile::Widget_profile + r.slot)->GetStateAnimation2D(2);
        ASSERT_EQ(clip->m_painters.size(), 2u);
        // Painter 0 is the name and painter 1 the score of the same slot.
        EXPECT_EQ(clip->m_painters[0],
                  screen->GetPainter(select_profile::Widget_profile_name + r.slot));
        EXPECT_EQ(clip->m_painters[1],
                  screen->GetPainter(select_profile::Widget_profile_score + r.slot));
    }
    for (int slot : {0, 2})
    {
        EXPECT_EQ(screen->GetWidget(select_profile::Widget_profile + slot), nullptr);
        EXPECT_EQ(screen->GetAnimator(select_profile::Widget_profile + slot), nullptr);
    }
    sounds.clear();
    screen->_m_quit(handlerEvent(select_profile::Widget_profile + 3));
    EXPECT_EQ(select_profile::curSelectedID, 3);
    EXPECT_EQ(sounds, std::vector<int>{62});
    EXPECT_EQ(next(), "profile");
    record::gameSetting header;
    ASSERT_TRUE(saved().load(header));
    // Slot 1 was current before, so a 3 in the file proves that the tap was saved and not just
    // kept in memory.
    EXPECT_EQ(header.curUserId, 3);
}

TEST_F(ProfileList, StoredNamesAndRankLinesAsListed)
{
    fill(3);
    // An empty stored name is listed under the default name of the current language.
    rename(1, "", 0);
    // A field filled to its 16th byte: the record keeps the first 15.
    rename(2, "ABCDEFGHIJKLMNOP", 16);
    record::userSetting block;
    ASSERT_TRUE(saved().load(0, block));
    block.totalScore = 12345;
    ASSERT_TRUE(saved().save(block));
    const struct
    {
        int language;
        const char* names[3];
        const char* ranks[3];
    } cases[] = {
        {Text::ENGLISH,
         {"P0", "Player", "ABCDEFGHIJKLMNO"},
         {"Points: 12,345", "Points: 0", "Points: 0"}},
        {Text::FRENCH,
         {"P0", "Joueur", "ABCDEFGHIJKLMNO"},
         {"Points : 12 345", "Points : 0", "Points : 0"}},
    };
    for (const auto& c : cases)
    {
        // Set before the screen starts, because the row texts are ready after its first frame.
        Text::getInstance()->language = c.language;
        auto* screen = start(new select_profile());
        for (int slot = 0; slot < 3; ++slot)
        {
            // Casting a null widget gives a null pointer again, so the checks below still catch a
            // missing row.
            const auto* name = static_cast<ui::DynamicText*>(
                screen->GetWidget(select_profile::Widget_profile_name + slot));
            const auto* rank = static_cast<ui::DynamicText*>(
                screen->GetWidget(select_profile::Widget_profile_score + slot));
            ASSERT_NE(name, nullptr);
            ASSERT_NE(rank, nullptr);
            EXPECT_EQ(name->m_text, text16(c.names[slot])) << slot;
            EXPECT_EQ(rank->m_text, text16(c.ranks[slot])) << c.language << " " << slot;
        }
        machine.destroy();
        UIAnimationPlayer::GetInstance().m_animators.clear();
    }
}

TEST(ProfileListNames, AFullFieldIsReadNoFurtherThanItsSixteenBytes)
{
    // The field sits in a larger buffer whose next bytes are not a name.
    struct
    {
        char field[16];
        char after[8];
    } block;
    // The field has no terminating zero. A read past it would pick up the X's and stop at the zero
    // after them, so the failure is visible and repeatable.
    std::memcpy(block.field, "0123456789abcdef", 16);
    std::memcpy(block.after, "XXXXXXX", 8);
    EXPECT_EQ(select_profile::storedName(block.field), text16("0123456789abcdef"));
    // The second byte opens a two-byte UTF-8 letter that never continues. Only the valid letter in
    // front is checked; what the broken byte becomes is left open.
    const char invalid[16] = {'A', '\xC3'};
    EXPECT_EQ(select_profile::storedName(invalid).substr(0, 1), text16("A"));
}

TEST_F(ProfileList, ErasingTheCurrentProfileIsRefusedAndTheFileKept)
{
    fill(2);
    select_profile::SelectProfileUsage = 1;
    auto* screen = start(new select_profile());
    const std::vector<std::uint8_t> before = bytes();
    sounds.clear();
    screen->_m_quit(handlerEvent(select_profile::Widget_profile + 0));
    // Even for the current profile the question comes first; the refusal follows only after yes.
    EXPECT_EQ(sounds, (std::vector<int>{62, 63}));
    EXPECT_EQ(select_profile::curSelectedID, 0);
    for (int slot :
         std::vector<int>{select_profile::Widget_vscroll, select_profile::Widget_profile + 0,
                          select_profile::Widget_title, select_profile::Widget_back})
    {
        EXPECT_FALSE(screen->GetWidget(slot)->m_enabled) << slot;
        EXPECT_EQ(screen->GetAnimator(slot)->m_state, UIWidgetAnimator::FadeOut) << slot;
    }
    // The question's buttons accept presses at once, while its fade-in is still running.
    for (int slot : {select_profile::Widget_ConfirmBG, select_profile::Widget_ConfirmYes,
                     select_profile::Widget_ConfirmNo})
        EXPECT_TRUE(screen->GetWidget(slot)->m_enabled) << slot;
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_TRUE(shown(screen->GetAnimator(select_profile::Widget_ConfirmBG)));

    sounds.clear();
    screen->_m_quit2(handlerEvent(select_profile::Widget_ConfirmYes));
    EXPECT_EQ(sounds, std::vector<int>{62});
    EXPECT_EQ(bytes(), before);
    EXPECT_FALSE(screen->isQuitting());
    // The refusal takes the place of the question: one box is switched off in the same call that
    // switches on the other.
    EXPECT_FALSE(screen->GetWidget(select_profile::Widget_ConfirmBG)->m_enabled);
    EXPECT_TRUE(screen->GetWidget(select_profile::Widget_ConfirmBG2)->m_enabled);
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_TRUE(shown(screen->GetAnimator(select_profile::Widget_ConfirmBG2)));
    sounds.clear();
    screen->_m_quit2(handlerEvent(select_profile::Widget_ConfirmYes));
    EXPECT_TRUE(sounds.empty()) << "yes is dead once its box is hidden";

    screen->_m_quit2(handlerEvent(select_profile::Widget_ConfirmBack));
    EXPECT_EQ(sounds, std::vector<int>{61});
    for (int i = 0; i < 20; ++i)
        frame();
    // Covers both boxes, relying on consecutive ids from Widget_ConfirmBG to Widget_ConfirmBack.
    for (int slot = select_profile::Widget_ConfirmBG; slot <= select_profile::Widget_ConfirmBack;
         ++slot)
    {
        EXPECT_FALSE(screen->GetWidget(slot)->m_enabled) << slot;
        EXPECT_EQ(screen->GetAnimator(slot)->m_state, UIWidgetAnimator::FadeOut) << slot;
    }
    for (int slot = select_profile::Widget_vscroll; slot <= select_profile::Widget_back; ++slot)
    {
        // Slots 2 and 3 hold no profile, so they have neither a row nor an animator.
        if (screen->GetWidget(slot) == nullptr)
        {
            EXPECT_EQ(screen->GetAnimator(slot), nullptr) << slot;
            continue;
        }
        EXPECT_TRUE(screen->GetWidget(slot)->m_enabled) << slot;
        // A widget need not have an animator of its own, so visibility is checked only where there
        // is one.
        if (UIWidgetAnimator* animator = screen->GetAnimator(slot))
        {
            EXPECT_TRUE(shown(animator)) << slot;
        }
    }
    EXPECT_EQ(bytes(), before);
}

TEST_F(ProfileList, ErasingAnotherProfileFreesItsSlotAndOpensTheMenu)
{
    fill(3);
    select_profile::SelectProfileUsage = 1;
    auto* screen = start(new select_profile());
    screen->_m_quit(handlerEvent(select_profile::Widget_profile + 2));
    for (int i = 0; i < 20; ++i)
        frame();
    screen->_m_quit2(handlerEvent(select_profile::Widget_ConfirmYes));
    EXPECT_TRUE(screen->isQuitting());
    EXPECT_EQ(next(), "profile");
    // Slot 2 is free again and the two others keep their numbers.
    EXPECT_EQ(usedSlots(), (std::vector<int>{0, 1}));
}

TEST_F(ProfileList, NoBringsBackTheListAndRenameOpensTheNameEntry)
{
    fill(2);
    select_profile::SelectProfileUsage = 1;
    auto* screen = start(new select_profile());
    screen->_m_quit(handlerEvent(select_profile::Widget_profile + 1));
    sounds.clear();
    // No frame has run since the tap, so the answer must also work while the boxes are still
    // fading.
    screen->_m_quit2(handlerEvent(select_profile::Widget_ConfirmNo));
    screen->_m_quit2(handlerEvent(select_profile::Widget_ConfirmNo));
    EXPECT_EQ(sounds, std::vector<int>{61}) << "the second finds its box hidden";
    EXPECT_TRUE(screen->GetWidget(select_profile::Widget_profile + 1)->m_enabled);
    EXPECT_EQ(usedSlots(), (std::vector<int>{0, 1}));
    machine.destroy();
    UIAnimationPlayer::GetInstance().m_animators.clear();

    select_profile::SelectProfileUsage = 2;
    auto* list = start(new select_profile());
    list->_m_quit(handlerEvent(select_profile::Widget_profile + 1));
    // Use 1 together with selected slot 1 is what makes the name entry rename that profile instead
    // of adding one.
    EXPECT_EQ(input_name::InputUsage, 1);
    EXPECT_EQ(next(), "input_name");
    EXPECT_EQ(select_profile::curSelectedID, 1);
}

TEST_F(ProfileList, AFileCutInsideAProfileBlockListsWhatTheRecordStillHolds)
{
    fill(3);
    std::vector<std::uint8_t> content = bytes();
    // Keeps the header, all of block 0 and the first 100 bytes of block 1. The header still marks
    // three slots as used, so three rows are expected although the data ends early.
    content.resize(static_cast<std::size_t>(record::kHeaderSize + record::kBlockSize + 100));
    writeBytes(content);
    auto* screen = start(new select_profile());
    // Block 1 ends after its name; block 2 is gone and reads as zeros.
    const char* names[] = {"P0", "P1", "Player"};
    for (int slot = 0; slot < 3; ++slot)
    {
        const auto* name = static_cast<ui::DynamicText*>(
            screen->GetWidget(select_profile::Widget_profile_name + slot));
        ASSERT_NE(name, nullptr) << slot;
        EXPECT_EQ(name->m_text, text16(names[slot])) << slot;
    }
    EXPECT_EQ(screen->GetWidget(select_profile::Widget_profile + 3), nullptr);
}

} // namespace
