// The sign-in forms over a scripted facade, driven by touches on the root
// frame: the keyboard's keys, limits, case and password mask (on a driven
// real-time clock), the text checks, the registration checks, the flag
// board's pages and choice, and the ranking boards.
#include "ScriptedMenu.h"

#include "base/GameClock.h"
#include "net/wire/OnlineErrors.h"
#include "ui/DynamicText.h"
#include "ui/Panel.h"
#include "ui/SheetIds.h"
#include "ui/UIAnimator.h"

#include <cstring>

using M = multiple_menu;

namespace
{

// A clock that stands still until a test moves it, so a deadline can be met to the millisecond. It
// gives one value for both times.
class DrivenClock : public GameClock
{
public:
    irr::u32 getRealTime() const override { return now; }
    irr::u32 getTime() const override { return now; }
    irr::u32 now = 5000;
};

// Goes unit by unit, so it suits only text of single-byte characters.
std::string narrow(const UTF16String& text)
{
    return std::string(text.begin(), text.end());
}

UTF16String widen(const std::string& text)
{
    return UTF16String(text.begin(), text.end());
}

} // namespace

// Fixture for forms worked by touch: a test opens a screen, opens a field, types on the keyboard's
// own keys and closes it with enter. The touches go through the root frame, so it matters where a
// widget lies and whether it takes touches; results are read back by widget id.
class FormTest : public MenuFixture
{
protected:
    static constexpr int kPanel = 15;
    static constexpr int kFirstKey = 16;
    static constexpr int kSpace = 56;
    static constexpr int kBackSpace = 57;
    static constexpr int kEnter = 58;
    static constexpr int kCaps = 59;
    static constexpr int kLine = 60;

    void SetUp() override
    {
        MenuFixture::SetUp();
        // The labels must be there before a keyboard is built, and the clock before a key starts
        // the mask's second.
        writeKeyLabels();
        setGameClock(&clock);
        sounds.clear();
        menuSoundObserver = [](int sound) { sounds.push_back(sound); };
    }
    void TearDown() override
    {
        menuSoundObserver = nullptr;
        // The clock is a member and ends with the fixture, so the global pointer to it is taken
        // back first.
        setGameClock(nullptr);
        MenuFixture::TearDown();
    }

    // The menu on a form, its fade-ins over so that its buttons take touches.
    void open(int state)
    {
        start(state, MenuFacade::kOnline);
        settleLooks();
    }
    // Forces the current clip of each widget to its end and lets the animators step on. The second
    // round does the same for a clip that the first update started.
    void settleLooks()
    {
        UIAnimationPlayer& player = UIAnimationPlayer::GetInstance();
        for (int round = 0; round < 2; ++round)
        {
            for (UIAnimator* animator : player.m_animators)
                if (auto* look = dynamic_cast<UIWidgetAnimator*>(animator))
                    if (CAnimation2D* clip = look->GetStateAnimation2D(look->m_state))
                        clip->ForceEnd();
            player.Update();
        }
    }
    void touch(int x, int y)
    {
        Event down;
        down.type = EVENT_TOUCH_DOWN;
        down.x = x;
        down.y = y;
        Event up = down;
        up.type = EVENT_TAP_RELEASE;
        menu->getRootFrame()->onEvent(down);
        menu->getRootFrame()->onEvent(up);
    }
    // A touch at the centre of the widget's rectangle.
    void tap(int id)
    {
        // Positions are screen coordinates even for the keys, whose parent is the panel, so no
        // parent offset is added. The assertion ends only this helper, not the calling test.
        ui::Widget* widget = menu->GetWidget(id);
        ASSERT_NE(widget, nullptr) << id;
        touch(widget->m_pos.X + widget->m_size.Width / 2,
              widget->m_pos.Y + widget->m_size.Height / 2);
    }
    // Taps the character keys that type `text` in lower case.
    void type(const std::string& text)
    {
        for (char c : text)
        {
            ASSERT_GE(keyOf(c), 0) << c;
            tap(kFirstKey + keyOf(c));
        }
    }
    // Taps the keys that type `text`, the case key first where a character
    // lies only on the other case.
    void typeAnyCase(const std::string& text)
    {
        for (char c : text)
        {
            // Asked again for each character, because the tap on the case key turns capsOn over.
            // The case is left as the last character needed it.
            if (keyOf(c, menu->capsOn()) < 0)
                tap(kCaps);
            ASSERT_GE(keyOf(c, menu->capsOn()), 0) << c;
            tap(kFirstKey + keyOf(c, menu->capsOn()));
        }
    }
    // The keyboard fades in first, and its keys take touches only when that is over.
    void openField(int id)
    {
        tap(id);
        settleLooks();
    }
    void enter()
    {
        tap(kEnter);
        settleLooks();
    }
    std::string line() const { return narrow(menu->dynamicText(kLine)->m_text); }
    std::string shown(int id) const
    {
        const ui::DynamicText* text = menu->dynamicText(id);
        return text == nullptr ? "<none>" : narrow(text->m_text);
    }
    // A widget may exist and yet be hidden or disabled, as the closed keyboard is; both flags have
    // to be set.
    bool usable(int id) const
    {
        const ui::Widget* widget = menu->GetWidget(id);
        return widget != nullptr && widget->m_visible && widget->m_enabled;
    }
    CAnimation2D* clip(int id, int state) const
    {
        UIWidgetAnimator* animator = menu->GetAnimator(id);
        return animator != nullptr ? animator->GetStateAnimation2D(state) : nullptr;
    }

    DrivenClock clock;
    static inline std::vector<int> sounds;
};

// ---- The keyboard ----

TEST_F(FormTest, KeyboardIsBuiltClosedWithEveryKeyInItsPlace)
{
    open(M::ONLINE_MP_LOGIN);
    ui::Widget* panel = menu->GetWidget(kPanel);
    ASSERT_NE(dynamic_cast<ui::Panel*>(panel), nullptr);
    EXPECT_FALSE(panel->m_visible);
    EXPECT_FALSE(panel->m_enabled);
    EXPECT_EQ(panel->m_parent, menu->getRootFrame());
    struct Case
    {
        int id;
        const char* name;
        int x, y, w;
    };
    // Keys lie 38 apart and rows 37: the eleventh key of the top row is at 34 + 10 * 38 = 414, and
    // m, the seventh of its row, at 111 + 6 * 38 = 339.
    const Case cases[] = {
        {16, "Widget_NumKey_1", 34, 100, 34},   {26, "Widget_NumKey_.", 414, 100, 34},
        {27, "Widget_NumKey_q", 34, 137, 34},   {38, "Widget_NumKey_@", 34, 174, 34},
        {48, "Widget_NumKey_-", 414, 174, 34},  {49, "Widget_NumKey_z", 111, 211, 34},
        {55, "Widget_NumKey_m", 339, 211, 34},  {56, "Widget_Space", 142, 248, 144},
        {57, "Widget_BackSpace", 377, 211, 54}, {58, "Widget_Enter", 289, 248, 54},
        {59, "Widget_CAP", 52, 211, 54},
    };
    for (const Case& c : cases)
    {
        ui::Widget* key = menu->GetWidget(c.id);
        ASSERT_NE(key, nullptr) << c.id;
        EXPECT_EQ(key->m_name, c.name);
        EXPECT_EQ(key->m_pos.X, c.x) << c.name;
        EXPECT_EQ(key->m_pos.Y, c.y) << c.name;
        EXPECT_EQ(key->m_size.Width, c.w) << c.name;
        EXPECT_EQ(key->m_size.Height, 34) << c.name;
        EXPECT_EQ(key->m_parent, panel) << c.name;
        EXPECT_TRUE(static_cast<ui::Button*>(key)->m_bringToFront) << c.name;
    }
    // Channel n + 1 of every panel clip draws painter n, the placing painter
    // of key 16 + n, then the line; a key's channel sits at its centre.
    for (int state : {0, 1, 2})
    {
        CAnimation2D* board = clip(kPanel, state);
        ASSERT_NE(board, nullptr);
        // Channel 0 and one channel for each of the 44 keys and the line: 1 + 45 = 46.
        ASSERT_EQ(board->m_data->ChildChanles.size(), 46u);
        ASSERT_EQ(board->m_painters.size(), 45u);
        for (int c = 1; c <= 45; ++c)
        {
            EXPECT_EQ(board->m_data->ChildChanles[std::size_t(c)]->Keys.front()->ISelfPainterIndex,
                      c - 1);
            EXPECT_EQ(board->m_painters[std::size_t(c - 1)], menu->GetPainter(15 + c));
        }
        // Channel 12 draws painter 11, which is key 16 + 11 = 27, the q. A key's y is placed less
        // 144: 137 becomes -7 here, and 248 becomes 104 for space on channel 41.
        const auto& q = *board->m_data->ChildChanles[12]->Keys.front();
        EXPECT_EQ(q.X, 34.0f - 224.0f);
        EXPECT_EQ(q.Y, 137.0f - 144.0f);
        const auto& space = *board->m_data->ChildChanles[41]->Keys.front();
        EXPECT_EQ(space.X, -28.0f);
        EXPECT_EQ(space.Y, 104.0f);
        EXPECT_EQ(board->m_data->ChildChanles[45]->Keys.front()->Y, -98.0f);
        EXPECT_EQ(board->m_frames, (std::vector<std::pair<int, int>>(3, {sheet::kKeyboard, 0})));
    }
    // Texts and pictures of a character key and of a special key.
    for (int state = 0; state < 6; ++state)
    {
        CAnimation2D* key = clip(27, state);
        ASSERT_NE(key, nullptr);
        // A character key has its text twice, once for each of two fonts. Text 371 is 360 + 11,
        // the lower-case label of the key with index 11.
        EXPECT_EQ(key->m_texts,
                  (std::vector<std::pair<int, int>>{{font::kMidBlue, 371}, {font::kBigBlue, 371}}));
        EXPECT_EQ(key->m_frames,
                  (std::vector<std::pair<int, int>>{
                      {sheet::kKeyboard, -1}, {sheet::kKeyboard, 10}, {sheet::kKeyboard, 12}}));
        CAnimation2D* enterKey = clip(kEnter, state);
        ASSERT_NE(enterKey, nullptr);
        EXPECT_TRUE(enterKey->m_texts.empty());
        EXPECT_EQ(enterKey->m_frames,
                  (std::vector<std::pair<int, int>>{
                      {sheet::kKeyboard, 3}, {sheet::kKeyboard, 2}, {sheet::kKeyboard, 3}}));
    }
    EXPECT_EQ(menu->GetAnimator(27)->m_useLocalMatrix, 1);
}

TEST_F(FormTest, TypingANameStopsAtSixteenAndEnterStoresIt)
{
    open(M::ONLINE_MP_LOGIN);
    openField(7);
    EXPECT_EQ(menu->inputField(), 1);
    EXPECT_TRUE(usable(kPanel));
    for (int hidden : {5, 6, 1, 9, 7})
        EXPECT_FALSE(usable(hidden)) << hidden;
    // Opening the field sounded too, and only the keys are to be counted.
    sounds.clear();
    type("abcdefghijklmnopq");
    EXPECT_EQ(line(), "abcdefghijklmnop");
    // Every key sounds, the ignored 17th too.
    EXPECT_EQ(sounds, std::vector<int>(17, kSoundSelect));
    // Back to 15, so the space fits as the 16th; the second space is one too many and is dropped.
    tap(kBackSpace);
    tap(kSpace);
    EXPECT_EQ(line(), "abcdefghijklmno ");
    tap(kSpace);
    EXPECT_EQ(line(), "abcdefghijklmno ");
    enter();
    EXPECT_EQ(narrow(menu->userName()), "abcdefghijklmno ");
    EXPECT_EQ(shown(8), "abcdefghijklmno ");
    EXPECT_EQ(menu->inputField(), 0);
    // Closing disables the panel and sets its fade-out, and the form's widgets are usable again.
    EXPECT_FALSE(menu->GetWidget(kPanel)->m_enabled);
    EXPECT_EQ(menu->GetAnimator(kPanel)->m_state, UIWidgetAnimator::FadeOut);
    for (int back : {5, 6, 1, 9, 7})
        EXPECT_TRUE(usable(back)) << back;
    // Reopened, the line starts from the stored name; backspace on an
    // empty line does nothing.
    openField(7);
    EXPECT_EQ(line(), "abcdefghijklmno ");
    // Sixteen taps empty the line, two more find nothing to remove. Entering the empty line then
    // stores an empty name.
    for (int i = 0; i < 18; ++i)
        tap(kBackSpace);
    EXPECT_EQ(line(), "");
    enter();
    EXPECT_TRUE(menu->userName().empty());
}

TEST_F(FormTest, PasswordShowsItsLastCharacterForOneSecondOfRealTime)
{
    open(M::ONLINE_MP_LOGIN);
    openField(9);
    EXPECT_EQ(menu->inputField(), 2);
    type("ab");
    // A new key masks the one before it at once; only the newest character is readable.
    EXPECT_EQ(line(), "-b");
    EXPECT_EQ(narrow(menu->password()), "ab");
    // The game clock may stand still; the mask follows the real-time clock.
    clock.now += 999;
    frame();
    EXPECT_EQ(line(), "-b");
    // One second after the key the deadline is met: at 999 ms the b still showed, at 1000 it is a
    // dash.
    clock.now += 1;
    frame();
    EXPECT_EQ(line(), "--");
    // The a that is now last stays masked: removing a character does not start a new second.
    tap(kBackSpace);
    EXPECT_EQ(line(), "-");
    EXPECT_EQ(narrow(menu->password()), "a");
    type("cd");
    EXPECT_EQ(line(), "--d");
    // Enter masks at once; the login form's field never shows the password.
    enter();
    // -1 stands for no pending mask, so a later frame has nothing left to hide.
    EXPECT_EQ(M::pwdPressTimer, -1);
    EXPECT_EQ(shown(10), "---");
    EXPECT_EQ(narrow(menu->password()), "acd");
    // Editing the name afterwards leaves the password alone.
    openField(7);
    type("zed");
    tap(kBackSpace);
    // Far past any deadline: a mask that was still pending would now hit the name's line.
    clock.now += 5000;
    frame();
    EXPECT_EQ(line(), "ze");
    enter();
    EXPECT_EQ(narrow(menu->password()), "acd");
    EXPECT_EQ(narrow(menu->userName()), "ze");
}

// The keyboard's line and the field it edits are one text: what the line
// shows is what the field keeps and the form sends. Neither a key that comes
// while the keyboard closes nor a mask deadline left by a keyboard that a
// change of screen took away may write to one without the other.
TEST_F(FormTest, TheLineShowsExactlyWhatTheFieldKeeps)
{
    open(M::ONLINE_MP_LOGIN);
    openField(7);
    type("ada");
    enter();
    // Calls the handler directly, past the closed panel, for a key that arrives too late. The ids
    // are those of q and of space.
    Event late;
    late.handlerId = kFirstKey + 11;
    menu->_m_keypress(late);
    late.handlerId = kSpace;
    menu->_m_keypress(late);
    EXPECT_EQ(line(), "ada");
    EXPECT_EQ(narrow(menu->userName()), "ada");
    EXPECT_EQ(shown(8), "ada");

    // A password half typed when the screen changes.
    openField(9);
    type("pw");
    // The second of the w is still running when the screen goes, so the deadline belongs to a
    // keyboard that is no longer there.
    menu->SetOnlineState(M::ONLINE_REGISTER_INPUT, __LINE__);
    for (int i = 0; i < 3; ++i)
        frame();
    settleLooks();
    ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_REGISTER_INPUT);
    EXPECT_EQ(menu->inputField(), 0);
    // What the form keeps, it shows.
    EXPECT_EQ(shown(8), "ada");
    EXPECT_EQ(shown(10), "--");
    openField(7);
    EXPECT_EQ(line(), "ada");
    tap(kBackSpace);
    tap(kBackSpace);
    tap(kBackSpace);
    type("cid");
    // Past the old deadline with the name being edited: were it still set, the line would turn
    // into dashes while the field kept "cid".
    clock.now += 5000;
    frame();
    EXPECT_EQ(line(), "cid");
    enter();
    EXPECT_EQ(narrow(menu->userName()), "cid");
    EXPECT_EQ(shown(8), "cid");
    EXPECT_EQ(narrow(menu->password()), "pw");
}

TEST_F(FormTest, CapSwitchesEveryLabelAndWhatTheKeysType)
{
    open(M::ONLINE_MP_LOGIN);
    openField(7);
    tap(kCaps);
    EXPECT_TRUE(menu->capsOn());
    // The case key relabels the 40 character keys in each of their looks: text 320 + k replaces
    // 360 + k. The special keys have no texts to change.
    for (int k = 0; k < 40; ++k)
        for (int state = 0; state < 6; ++state)
            EXPECT_EQ(clip(kFirstKey + k, state)->m_texts,
                      (std::vector<std::pair<int, int>>{{45, 320 + k}, {43, 320 + k}}))
                << k;
    for (int special : {kSpace, kBackSpace, kEnter, kCaps})
        EXPECT_TRUE(clip(special, UIWidgetAnimator::Default)->m_texts.empty());
    // The taps are those of the lower-case q, @ and m; the case key alone makes them type
    // capitals, and the @ key stays the same.
    type("q@m");
    EXPECT_EQ(line(), "Q@M");
    tap(kCaps);
    type("q");
    EXPECT_EQ(line(), "Q@Mq");
    EXPECT_EQ(clip(kFirstKey + 11, UIWidgetAnimator::Touch)->m_texts.front().second, 371);
}

TEST_F(FormTest, AKeyWhoseTextIsEmptyTypesNothing)
{
    open(M::ONLINE_MP_LOGIN);
    openField(7);
    // The "0" key's texts are ones the string tables never give.
    ASSERT_TRUE(Text::getInstance()->getText("STR_Menu_FULL", 369).empty());
    type("1");
    sounds.clear();
    tap(kFirstKey + 9);
    tap(kCaps);
    tap(kFirstKey + 9);
    EXPECT_EQ(line(), "1");
    // Two taps on the empty key and one on the case key: a key that types nothing still sounds.
    EXPECT_EQ(sounds.size(), 3u);
}

// Every digit, letter and sign a name, a password or an e-mail address
// takes has a key of its own, the 0 too, though the tenth key of the top
// row types nothing.
TEST_F(FormTest, EveryCharacterOfTheFormsHasAKey)
{
    const std::string characters =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-_@";
    // One case is enough, since typeAnyCase switches over where it has to.
    for (char c : characters)
        EXPECT_TRUE(keyOf(c, false) >= 0 || keyOf(c, true) >= 0) << c;
    open(M::ONLINE_MP_LOGIN);
    openField(9);
    typeAnyCase("pass0word");
    enter();
    EXPECT_EQ(narrow(menu->password()), "pass0word");
    openField(7);
    typeAnyCase("Ann_0.b-9@");
    enter();
    EXPECT_EQ(narrow(menu->userName()), "Ann_0.b-9@");
}

TEST_F(FormTest, AnEmailTakesThirtyThreeCharacters)
{
    open(M::ONLINE_REGISTER_INPUT);
    openField(11);
    EXPECT_EQ(menu->inputField(), 3);
    type("abcdefghijklmnopqrstuvwxyz1234567890");
    // 36 characters are typed; the 33rd is the 7, and 8, 9 and 0 are dropped.
    EXPECT_EQ(line(), "abcdefghijklmnopqrstuvwxyz1234567");
    enter();
    EXPECT_EQ(shown(12), "abcdefghijklmnopqrstuvwxyz1234567");
}

TEST(FormTexts, MaskAndEmailFormat)
{
    EXPECT_EQ(narrow(M::maskPwd(widen("a b@"))), "----");
    EXPECT_TRUE(M::maskPwd(UTF16String()).empty());
    struct Case
    {
        const char* text;
        int result;
    };
    // 0 accepts, 1 refuses. Something must stand before the @, and after it a dot with text on
    // both sides: "a.b@cd" has its dot on the wrong side, and in "a@.cd" nothing stands before it.
    // One letter after the dot is enough, and a second @ passes.
    const Case cases[] = {
        {"a@b.cd", 0}, {"a.b@c.de", 0}, {"ann@mail.example.org", 0},
        {"", 1},       {"a@bcd", 1},    {"a@b.", 1},
        {"@b.cd", 1},  {"a@.cd", 1},    {"a.b@cd", 1},
        {"abc.de", 1}, {"a@b.c", 0},    {"a@b@c.de", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(M::checkEmailFormat(widen(c.text)), c.result) << c.text;
}

// ---- The forms ----

TEST_F(FormTest, LoginHandlersSoundsAndStates)
{
    struct Case
    {
        int id;
        int sound;
        int state;
        // What dispatch returns: true where the screen changes, false where the tap stays on the
        // form, as for the two fields, or does nothing, as for id 3.
        bool used;
    };
    const Case cases[] = {
        {5, kSoundConfirm, M::ONLINE_LOGIN, true},
        {6, kSoundConfirm, M::ONLINE_REGISTER_INPUT, true},
        {1, kSoundBack, M::ONLINE_MENU_UI, true},
        {7, kSoundConfirm, M::ONLINE_MP_LOGIN, false},
        {9, kSoundConfirm, M::ONLINE_MP_LOGIN, false},
        {3, -1, M::ONLINE_MP_LOGIN, false},
    };
    for (const Case& c : cases)
    {
        open(M::ONLINE_MP_LOGIN);
        menu->setAccount(widen("ann"), widen("pw"), UTF16String(), false);
        sounds.clear();
        EXPECT_EQ(menu->dispatch(c.id), c.used) << c.id;
        EXPECT_EQ(menu->GetOnlineState(), c.state) << c.id;
        EXPECT_EQ(sounds, c.sound < 0 ? std::vector<int>{} : std::vector<int>{c.sound}) << c.id;
        if (c.id == 6)
        {
            // Going on to the registration must not take the log-in's password along.
            EXPECT_TRUE(menu->password().empty());
        }
        // Each case starts from a fresh menu and a fresh facade, so both are torn down here.
        machine.destroy();
        MenuFacade::DestroyInstance();
    }
}

TEST_F(FormTest, TheLogInButtonIsNarrowInEnglishOnly)
{
    for (int language : {Text::ENGLISH, Text::FRENCH})
    {
        // Set before the screen is opened, since position and picture are chosen when the button
        // is built.
        Text::getInstance()->language = language;
        open(M::ONLINE_MP_LOGIN);
        ui::Widget* login = menu->GetWidget(5);
        ASSERT_NE(login, nullptr);
        const bool english = language == Text::ENGLISH;
        EXPECT_EQ(login->m_pos.X, english ? 368 : 353);
        EXPECT_EQ(clip(5, UIWidgetAnimator::Default)->m_frames.front().second, english ? 34 : 38);
        machine.destroy();
        MenuFacade::DestroyInstance();
    }
}

TEST_F(FormTest, RegistrationChecksComeInTheirOrderBeforeAnyRequest)
{
    struct Case
    {
        const char* country;
        const char* password;
        const char* email;
        int error;
    };
    // Country first, then password, then e-mail: a row with several faults gives only the error of
    // the first. The second row has a good password and address and still ends in 2001; an empty
    // address gives 2002, a badly formed one 55.
    const Case cases[] = {
        {"--", "", "", 2001},       {"--", "pw", "a@b.cd", 2001}, {"FR", "", "", 47},
        {"FR", "", "a@b.cd", 47},   {"FR", "pw", "", 2002},       {"FR", "pw", "a@bcd", 55},
        {"FR", "pw", "a@b.cd", -1},
    };
    for (const Case& c : cases)
    {
        open(M::ONLINE_REGISTER_INPUT);
        menu->setAccount(UTF16String(), widen(c.password), widen(c.email), false);
        // Writes straight into the menu's own buffer, two letters and the end mark, in place of a
        // choice on the flag board.
        std::strcpy(const_cast<char*>(menu->country()), c.country);
        EXPECT_TRUE(menu->dispatch(6));
        EXPECT_EQ(menu->GetOnlineState(), c.error == -1 ? M::ONLINE_REGISTER : M::ONLINE_ERROR_UI)
            << c.country << c.password << c.email;
        EXPECT_EQ(menu->errorCode(), c.error) << c.country << c.password << c.email;
        EXPECT_TRUE(net()->calls.empty());
        machine.destroy();
        MenuFacade::DestroyInstance();
    }
}

// After any error of a form, Back from its message shows the form with
// every field as it was typed: each registration check's error, and a log-in
// the service refused. The registration form's password once came back
// cleared, and a refused log-in led to the first online menu.
TEST_F(FormTest, EveryFormsErrorLeadsBackToTheFormAsTyped)
{
    struct Case
    {
        int form;
        const char* country;
        const char* email;
        int serviceError; // the log-in's answer; -1 for a registration check
    };
    const Case cases[] = {
        {M::ONLINE_REGISTER_INPUT, "--", "ann@b.cd", -1},
        {M::ONLINE_REGISTER_INPUT, "FR", "", -1},
        {M::ONLINE_REGISTER_INPUT, "FR", "ann@bcd", -1},
        {M::ONLINE_MP_LOGIN, "--", "", online_error::kWrongPassword},
        {M::ONLINE_MP_LOGIN, "--", "", online_error::kServerError},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.form << " " << c.country << " " << c.email << " " << c.serviceError);
        open(c.form);
        menu->setAccount(widen("ann"), widen("pw3"), widen(c.email), true);
        std::strcpy(const_cast<char*>(menu->country()), c.country);
        if (c.form == M::ONLINE_MP_LOGIN)
        {
            // Set before the tap, so that the log-in request finds its answer ready.
            net()->result = c.serviceError;
            EXPECT_TRUE(menu->dispatch(5));
        }
        else
            EXPECT_TRUE(menu->dispatch(6));
        // A check's error at once, the service's after its request.
        for (int n = 0; n < 40 && menu->GetOnlineState() != M::ONLINE_ERROR_UI; ++n)
            frame();
        ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_ERROR_UI);
        settle();
        settleLooks();
        EXPECT_TRUE(menu->dispatch(1));
        EXPECT_EQ(menu->GetOnlineState(), c.form);
        settle();
        settleLooks();
        EXPECT_EQ(narrow(menu->userName()), "ann");
        EXPECT_EQ(narrow(menu->password()), "pw3");
        EXPECT_EQ(narrow(menu->email()), c.email);
        EXPECT_STREQ(menu->country(), c.country);
        EXPECT_TRUE(menu->emailOptIn());
        ASSERT_NE(menu->dynamicText(8), nullptr);
        ASSERT_NE(menu->dynamicText(10), nullptr);
        // The stored values are not enough: the rebuilt form has to show them, the password as one
        // dash for each of its three characters.
        EXPECT_EQ(narrow(menu->dynamicText(8)->m_text), "ann");
        EXPECT_EQ(narrow(menu->dynamicText(10)->m_text), "---");
        if (c.form == M::ONLINE_REGISTER_INPUT)
        {
            ASSERT_NE(menu->dynamicText(12), nullptr);
            EXPECT_EQ(narrow(menu->dynamicText(12)->m_text), c.email);
        }
        machine.destroy();
        MenuFacade::DestroyInstance();
    }
}

TEST_F(FormTest, RegistrationBackClearsTheFormAndTheOptInBoxToggles)
{
    open(M::ONLINE_REGISTER_INPUT);
    menu->setAccount(widen("ann"), widen("pw"), widen("a@b.cd"), false);
    const auto boxFrames = [&](int state)
    {
        std::vector<int> frames;
        // A frame of another sprite goes in as a negative number, so it cannot pass for a frame of
        // the expected sheet.
        for (const auto& [sprite, frame] : clip(14, state)->m_frames)
            frames.push_back(sprite == sheet::kInterface1 ? frame : -sprite);
        return frames;
    };
    EXPECT_EQ(boxFrames(UIWidgetAnimator::Default), (std::vector<int>{71, 71}));
    // The touch look still shows the way from 71 to 72 here. After the first toggle each entry
    // takes the new frame, so both looks have four equal ones.
    EXPECT_EQ(boxFrames(UIWidgetAnimator::Touch), (std::vector<int>{71, 71, 72, 72}));
    // False because the screen stays; the toggle itself has worked.
    EXPECT_FALSE(menu->dispatch(14));
    EXPECT_TRUE(menu->emailOptIn());
    EXPECT_EQ(boxFrames(UIWidgetAnimator::Default), (std::vector<int>{72, 72, 72, 72}));
    EXPECT_EQ(boxFrames(UIWidgetAnimator::Touch), (std::vector<int>{72, 72, 72, 72}));
    EXPECT_FALSE(menu->dispatch(14));
    EXPECT_FALSE(menu->emailOptIn());
    EXPECT_EQ(boxFrames(UIWidgetAnimator::Default), (std::vector<int>{71, 71, 71, 71}));
    EXPECT_EQ(boxFrames(UIWidgetAnimator::Touch), (std::vector<int>{71, 71, 71, 71}));
    std::strcpy(const_cast<char*>(menu->country()), "FR");
    // Ticked again, and a country set, so that going back has something to clear in every field.
    menu->dispatch(14);
    sounds.clear();
    EXPECT_TRUE(menu->dispatch(1));
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_LOGIN);
    EXPECT_TRUE(menu->userName().empty());
    EXPECT_TRUE(menu->password().empty());
    EXPECT_TRUE(menu->email().empty());
    EXPECT_FALSE(menu->emailOptIn());
    EXPECT_STREQ(menu->country(), "--");
}

TEST_F(FormTest, TheRegistrationFormShowsTheStoredValues)
{
    MenuFacade::CreateInstance(MenuFacade::kOnline);
    // Built by hand and not through open(): the account has to be set while another screen is up,
    // so that the registration form is built from it.
    menu = new multiple_menu(M::ONLINE_MP_LOGIN);
    machine.push(menu, false);
    frame();
    menu->setAccount(widen("ann"), widen("secret"), widen("a@b.cd"), true);
    menu->SetOnlineState(M::ONLINE_REGISTER_INPUT);
    settle();
    EXPECT_EQ(shown(8), "ann");
    EXPECT_EQ(shown(10), "------");
    EXPECT_EQ(shown(12), "a@b.cd");
    EXPECT_EQ(clip(14, UIWidgetAnimator::Default)->m_frames.front(),
              std::make_pair(sheet::kInterface1, 72));
    EXPECT_EQ(clip(13, UIWidgetAnimator::Default)->m_frames.front(),
              std::make_pair(19, mpmenu::kNoCountry));
    EXPECT_EQ(menu->GetWidget(8)->m_parent, menu->GetWidget(7));
}

// ---- The flag board ----

TEST_F(FormTest, FlagBoardPagesWrapAndThePageFourButtonsBeyondTheTableAreEmpty)
{
    open(M::ONLINE_REGISTER_INPUT);
    EXPECT_FALSE(usable(61));
    openField(13);
    EXPECT_TRUE(usable(61));
    for (int hidden : {6, 1, 9, 7, 11, 14, 13, 15})
        EXPECT_FALSE(usable(hidden)) << hidden;
    EXPECT_EQ(shown(64), "1/4");
    sounds.clear();
    // 62 pages back and 63 forward, each wrapping: 1 goes to 4 here, and 4 to 1 further down.
    tap(62);
    EXPECT_EQ(menu->flagPage(), 4);
    EXPECT_EQ(shown(64), "4/4");
    for (int n = 0; n < 18; ++n)
        for (int state = 0; state < 6; ++state)
        {
            CAnimation2D* flag = clip(65 + n, state);
            ASSERT_NE(flag, nullptr);
            // A page holds 18 flags, so page 4 starts at 3 * 18 = 54. The table ends after the
            // fifth, 58, and the other 13 buttons get -1, no picture.
            const int expected = n < 5 ? 54 + n : -1;
            EXPECT_EQ(flag->m_frames[1], std::make_pair(sheet::kSelection2, expected)) << n;
            EXPECT_EQ(flag->m_frames[2], std::make_pair(sheet::kSelection2, expected)) << n;
        }
    // An empty button and the placeholder choose nothing.
    settleLooks();
    tap(65 + 5);
    tap(65 + 17);
    // The board is still open: a tap that chooses nothing does not close it.
    EXPECT_TRUE(usable(61));
    EXPECT_STREQ(menu->country(), "--");
    tap(63);
    EXPECT_EQ(menu->flagPage(), 1);
    tap(63);
    EXPECT_EQ(menu->flagPage(), 2);
    EXPECT_EQ(clip(65, UIWidgetAnimator::Default)->m_frames[1],
              std::make_pair(sheet::kSelection2, 18));
    EXPECT_TRUE(sounds.empty());
}

TEST_F(FormTest, AChosenFlagShowsOnTheFormsButtonInEveryState)
{
    open(M::ONLINE_REGISTER_INPUT);
    openField(13);
    tap(63);
    settleLooks();
    sounds.clear();
    tap(65 + 3);
    // Page 2 begins at 18, so its button 3 is country 21.
    const int country = 18 + 3;
    EXPECT_STREQ(menu->country(), mpmenu::getCountry(country));
    EXPECT_TRUE(sounds.empty());
    EXPECT_FALSE(menu->GetWidget(61)->m_enabled);
    EXPECT_EQ(menu->GetAnimator(61)->m_state, UIWidgetAnimator::FadeOut);
    for (int back : {6, 1, 9, 7, 11, 14, 13})
        EXPECT_TRUE(usable(back)) << back;
    // The keyboard panel was closed before the board opened and must not come back with the form's
    // widgets.
    EXPECT_FALSE(usable(15));
    for (int state = 0; state < 6; ++state)
    {
        const auto& frames = clip(13, state)->m_frames;
        // The two transition looks have four entries to change and the others two; an entry left
        // out would still have the old flag.
        const std::size_t shownEntries =
            state == UIWidgetAnimator::TouchIn || state == UIWidgetAnimator::TouchOut ? 4 : 2;
        for (std::size_t i = 0; i < shownEntries; ++i)
            EXPECT_EQ(frames[i], std::make_pair(19, country)) << state << " " << i;
    }
    // The page survives closing and opening the board.
    settleLooks();
    tap(13);
    EXPECT_EQ(menu->flagPage(), 2);
}

// ---- The ranking boards ----

class BoardTest : public FormTest
{
protected:
    // The rows are in the facade before the menu is created, because the board is filled from them
    // when its screen comes up.
    void openBoards(int state, std::vector<FakeFacade::BoardRow> rows)
    {
        MenuFacade::CreateInstance(MenuFacade::kOnline);
        net()->board = std::move(rows);
        menu = new multiple_menu(state);
        machine.push(menu, false);
        frame();
    }
    // The texts of column `first` (the id after the board's) for rows 0-4.
    std::vector<std::string> column(int board, int first) const
    {
        // Columns start at 1, 6, 11, 16 and 21 after the board's id, five rows each; the boards
        // are 6 and 32. Columns 6 and 16 hold the same name, the first of them as its shadow.
        std::vector<std::string> out;
        for (int r = 0; r < 5; ++r)
            out.push_back(shown(board + first + r));
        return out;
    }
};

TEST_F(BoardTest, AThreeRowReplyFillsThreeRowsAndDashesTheRest)
{
    openBoards(M::ONLINE_RANKING_UI,
               {{1, "Ann", 3200}, {2, "Bertrand", 2950}, {3, "Cecilia", 2500}});
    const std::vector<std::string> dashes(5, "-");
    EXPECT_EQ(column(6, 1), (std::vector<std::string>{"1", "2", "3", "-", "-"}));
    // "Cecilia" has seven characters and fits; "Bertrand" has eight and is cut to five and two
    // dots.
    EXPECT_EQ(column(6, 6), (std::vector<std::string>{"Ann", "Bertr..", "Cecilia", "-", "-"}));
    EXPECT_EQ(column(6, 16), column(6, 6));
    EXPECT_EQ(column(6, 11)[1], shown(6 + 21 + 1));
    EXPECT_EQ(column(6, 11)[3], "-");
    for (int first : {1, 6, 11, 16, 21})
        EXPECT_EQ(column(32, first), dashes) << first;
    EXPECT_EQ(menu->GetWidget(7)->m_name, "Widget_Rank1_Number0");
    EXPECT_EQ(menu->GetWidget(32 + 7)->m_name, "Widget_Rank2_Player1_Shadow");
    EXPECT_EQ(menu->GetWidget(32 + 17)->m_name, "Widget_Rank2_Player1");
    // The board clip: nine board images, the headers, 25 painters on
    // channels 3-27 in the order of the columns.
    CAnimation2D* board = clip(6, UIWidgetAnimator::Default);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->m_frames, (std::vector<std::pair<int, int>>(9, {sheet::kInterface1, 68})));
    EXPECT_EQ(board->m_texts,
              (std::vector<std::pair<int, int>>{{font::kMidBlue, 157}, {font::kMidBlue, 158}}));
    // Five columns of five rows. Channel c draws widget 6 + c - 2, so channel 3 has widget 7 and
    // channel 27 widget 31.
    ASSERT_EQ(board->m_painters.size(), 25u);
    for (int c = 3; c <= 27; ++c)
    {
        const Anim2DKey& key = *board->m_data->ChildChanles[std::size_t(c)]->Keys.front();
        EXPECT_EQ(key.ISelfPainterIndex, c - 3);
        EXPECT_EQ(board->m_painters[std::size_t(c - 3)], menu->GetPainter(6 + c - 2));
    }
    // Channel 4 is the second row of the first column: rows are 35 apart, from -47 on.
    EXPECT_EQ(board->m_data->ChildChanles[4]->Keys.front()->Y, -47.0f + 35.0f);
    EXPECT_EQ(board->m_data->ChildChanles[13]->AnchorFlags, 6);
    EXPECT_EQ(menu->GetAnimator(6)->m_state, UIWidgetAnimator::Default);
    EXPECT_NE(menu->GetWidget(5), nullptr);
    // A finger on the board's corner point leaves it drawn.
    Event down;
    down.type = EVENT_TOUCH_DOWN;
    down.x = 125;
    down.y = 155;
    menu->getRootFrame()->onEvent(down);
    // Two updates give the animator time to leave Default, if the touch had reached it.
    UIAnimationPlayer::GetInstance().Update();
    UIAnimationPlayer::GetInstance().Update();
    EXPECT_EQ(menu->GetAnimator(6)->m_state, UIWidgetAnimator::Default);
}

TEST_F(BoardTest, AnEmptyFirstRowDashesEverything)
{
    // Rank 0 in the first row marks a reply without entries, so the good row after it is not shown
    // either.
    openBoards(M::ONLINE_MY_RANKING_UI, {{0, "Ghost", 10}, {4, "Dan", 90}});
    for (int board : {6, 32})
        for (int first : {1, 6, 11, 16, 21})
            EXPECT_EQ(column(board, first), std::vector<std::string>(5, "-"))
                << board << " " << first;
    EXPECT_EQ(menu->GetWidget(5), nullptr);
}

TEST(RankNames, CutAtAWholeCharacterAfterInvalidBytesAreReplaced)
{
    struct Case
    {
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        {"Seven77", "Seven77"},
        {"Eight888", "Eight.."},
        // "é" is two bytes: the five bytes would end inside the third one.
        {"\xC3\xA9\xC3\xA9\xC3\xA9xy", "\xC3\xA9\xC3\xA9.."},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE6\x97\xA5.."},
        {"Ann\xFF", "Ann?"},
        {"A\xC3", "A?"},
        {"\xED\xA0\x80xyzwvu", "???xy.."},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(M::shownRankName(c.name), c.shown) << c.name;
    // A null name is taken as an empty one.
    EXPECT_EQ(M::shownRankName(nullptr), "");
}

TEST_F(BoardTest, HandlersOfBothForms)
{
    openBoards(M::ONLINE_RANKING_UI, {});
    sounds.clear();
    // The board itself is no button.
    EXPECT_FALSE(menu->dispatch(6));
    EXPECT_TRUE(menu->dispatch(5));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_GET_MY_RANKING);
    menu->SetOnlineState(M::ONLINE_RANKING_UI);
    settle();
    EXPECT_TRUE(menu->dispatch(1));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI);
    EXPECT_EQ(sounds, (std::vector<int>{kSoundConfirm, kSoundBack}));
    menu->SetOnlineState(M::ONLINE_MY_RANKING_UI);
    settle();
    sounds.clear();
    // The player's own board has no button 5, and its back makes no sound, unlike that of the
    // first board.
    EXPECT_FALSE(menu->dispatch(5));
    EXPECT_TRUE(menu->dispatch(1));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI);
    EXPECT_TRUE(sounds.empty());
}
