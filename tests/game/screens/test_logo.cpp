/*
 * Steps a logo state through a StateMachine on a fake clock and checks when it leaves and which
 * screen follows. The route depends on the language in the save file, on the system locale when
 * that language is -1, and on whether a profile exists. The language settings and the list of
 * drawables are globals, so the fixture presets them before each test and resets them afterwards.
 */
#include "FakeGameClock.h"
#include "SaveFileTest.h"

#include "base/GameLink.h"
#include "base/Renderable.h"
#include "base/StateMachine.h"
#include "match/Environment.h"
#include "screens/input_name.h"
#include "screens/logo.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// What Environment::languageID holds before the logo decides.
constexpr int kUntouched = 4;

// The locale variables a test sets, restored afterwards.
class Locale
{
public:
    // Clears all three variables before setting LANG, because LC_ALL and LC_MESSAGES take
    // precedence over it and would hide the locale under test.
    explicit Locale(const char* lang)
    {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        {
            const char* value = std::getenv(name);
            // Copied before unsetenv, which may invalidate the pointer from getenv. An unset
            // variable is stored as an empty string, and the destructor unsets it again.
            saved.emplace_back(name, value != nullptr ? value : "");
            ::unsetenv(name);
        }
        ::setenv("LANG", lang, 1);
    }
    ~Locale()
    {
        for (const auto& [name, value] : saved)
        {
            if (value.empty())
                ::unsetenv(name.c_str());
            else
                ::setenv(name.c_str(), value.c_str(), 1);
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> saved;
};

class LogoScreen : public SaveFileTest
{
protected:
    void SetUp() override
    {
        SaveFileTest::SetUp();
        ASSERT_TRUE(saved().createFreshFile());
        setFrameRenderables(&drawn);
        Environment::languageID = kUntouched;
        Text::getInstance()->language = Text::ITALIAN;
        input_name::InputUsage = 0;
        clock.realTime = 1000;
    }
    void TearDown() override
    {
        // The states go first, while the save file and the drawn list still exist.
        machine.destroy();
        setFrameRenderables(nullptr);
        Environment::languageID = 0;
        Text::getInstance()->language = Text::ENGLISH;
        input_name::InputUsage = 0;
        SaveFileTest::TearDown();
    }

    // Loads the header and changes one field, so the other settings survive. A failed ASSERT
    // returns from this helper only, not from the calling test.
    void saveLanguage(int language)
    {
        record::gameSetting header;
        ASSERT_TRUE(saved().load(header));
        header.languageID = language;
        ASSERT_TRUE(saved().save(header));
    }
    // Runs one frame at the given wall-clock reading.
    void frameAt(irr::u32 realTime)
    {
        // The clock is set before the update so the states read this frame's time, and drawn is
        // emptied so it holds this frame's drawables alone.
        clock.realTime = realTime;
        drawn.clear();
        machine.update(0.016f);
    }

    FakeGameClock clock;
    StateMachine machine;
    std::vector<Renderable*> drawn;
};

struct Route
{
    const char* name;
    // -1 stands for no language saved.
    int savedLanguage;
    const char* systemLocale;
    bool withProfile;
    const char* next;
    int headerLanguage; // the saved header's language afterwards
    int textLanguage;
    int environmentLanguage;
};

class LogoRouting : public LogoScreen, public testing::WithParamInterface<Route>
{
};

TEST_P(LogoRouting, GoesOnByTheSavedOrTheSystemLanguageAndTheProfiles)
{
    const Route& route = GetParam();
    // Must outlive the deciding frame; its destructor restores the environment when the test ends.
    const Locale locale(route.systemLocale);
    saveLanguage(route.savedLanguage);
    if (route.withProfile)
    {
        const unsigned short ada[] = {'A', 'd', 'a', 0};
        ASSERT_EQ(saved().createProfile(ada), 0);
    }
    machine.push(new logo(), false);
    frameAt(1000);
    EXPECT_EQ(Environment::GameState, -1);
    EXPECT_EQ(machine.size(), 1u);
    // 4001 - 1000 is 3001 ms, just past the three seconds the logo stays.
    frameAt(4001);
    // The logo left the queue after deciding; its successor waits at the front.
    ASSERT_EQ(machine.size(), 1u);
    ASSERT_NE(machine.front(), nullptr);
    EXPECT_STREQ(machine.front()->getName(), route.next);
    EXPECT_STREQ(machine.getCurrentState()->getName(), "logo");

    record::gameSetting header;
    ASSERT_TRUE(saved().load(header));
    EXPECT_EQ(header.languageID, route.headerLanguage);
    EXPECT_EQ(Text::getInstance()->language, route.textLanguage);
    EXPECT_EQ(Environment::languageID, route.environmentLanguage);
    EXPECT_EQ(input_name::InputUsage, std::string(route.next) == "input_name" ? 2 : 0);
}

// A saved language wins over the system's: 1 stays 1 under ru_RU. With -1, de_DE gives 2 and ja_JP
// gives 5, and both are written to the header. For ru_RU the header keeps -1 and the environment
// its preset 4, and the profile makes no difference to the next screen.
INSTANTIATE_TEST_SUITE_P(
    Table, LogoRouting,
    testing::Values(Route{"SavedWithProfile", 3, "de_DE.UTF-8", true, "splash", 3, 3, 3},
                    Route{"SavedWithoutProfile", 3, "de_DE.UTF-8", false, "input_name", 3, 3, 3},
                    Route{"SavedOtherSystem", 1, "ru_RU.UTF-8", true, "splash", 1, 1, 1},
                    Route{"SystemWithProfile", -1, "de_DE.UTF-8", true, "splash", 2, 2, 2},
                    Route{"SystemWithoutProfile", -1, "ja_JP.UTF-8", false, "input_name", 5, 5, 5},
                    Route{"UnknownSystemWithProfile", -1, "ru_RU.UTF-8", true, "select_language",
                          -1, 0, kUntouched},
                    Route{"UnknownSystemWithoutProfile", -1, "ru_RU.UTF-8", false,
                          "select_language", -1, 0, kUntouched}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogoScreen, DecidesOnTheFirstFrameMoreThanThreeSecondsIn)
{
    saveLanguage(0);
    // Near the clock's wrap: the difference is taken unsigned.
    const irr::u32 start = 0xFFFFFF00u;
    machine.push(new logo(), false);
    frameAt(start);
    ASSERT_EQ(drawn.size(), 2u) << "the root drawer, then the mark";
    // The clock wraps within these readings: start + 1500 is 1244, and 1244 - start is 1500 again
    // in 32 bits. Exactly 3000 must not be enough.
    for (const irr::u32 elapsed : {1u, 1500u, 2999u, 3000u})
    {
        frameAt(start + elapsed);
        EXPECT_STREQ(machine.front()->getName(), "logo") << elapsed;
        EXPECT_FALSE(machine.getCurrentState()->cond_exit()) << elapsed;
    }
    frameAt(start + 3001u);
    EXPECT_STREQ(machine.front()->getName(), "input_name");
    // The next frame tears the logo down and gives its successor the focus.
    frameAt(start + 3017u);
    EXPECT_STREQ(machine.getCurrentState()->getName(), "input_name");
}

TEST_F(LogoScreen, WithoutAReadableHeaderItGoesOnWithTheDefaults)
{
    const Locale locale("fr_FR.UTF-8");
    saveLanguage(4);
    machine.push(new logo(), false);
    frameAt(1000);
    // Removed between the logo's first frame and its deciding one, so the 4 saved above can no
    // longer be read and the French locale decides.
    std::filesystem::remove(path);
    frameAt(5000);
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing was written in its place";
    // No saved language among the defaults: the system's is used.
    EXPECT_EQ(Text::getInstance()->language, Text::FRENCH);
    EXPECT_EQ(Environment::languageID, Text::FRENCH);
    ASSERT_NE(machine.front(), nullptr);
    EXPECT_STREQ(machine.front()->getName(), "input_name");
}

} // namespace
