/*
 * Checks the platform layer by calling it with controlled input and comparing the paths, strings
 * and state it leaves behind. The input arrives three ways: as arguments, through environment
 * variables that are swapped for one scope and put back, and through globals such as SCREEN_ROT.
 * Results are read from return values, caller buffers, g_SourcePath or the shared platformState().
 * Those globals outlive a test, so each test sets the ones it depends on before it calls. Files
 * are written only below temporary folders.
 */
#include "base/PlatformServices.h"
#include "base/PlatformState.h"
#include "base/ShellGlobals.h"
#include "base/SocialLink.h"
#include "base/WifiReachability.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace
{

// Sets or clears an environment variable for one scope.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before the change, because setenv and unsetenv may invalidate
        // the pointer that getenv returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        // Null removes the variable while "" sets it to an empty value; the locale cases need
        // both.
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Objects for the same variable may be nested: they are destroyed in reverse order, so the
    // inner one puts back the outer one's value and the outer one the original.
    ~ScopedEnvironment()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    // Empty when the variable did not exist, which differs from holding an empty string: the first
    // is undone with unsetenv, the second with setenv.
    std::optional<std::string> m_old;
};

TEST(Paths, ConfigFileIsBesideTheProgram)
{
    ASSERT_TRUE(setSourcePath("/opt/tennis/bin/tennis"));
    EXPECT_STREQ(g_SourcePath, "/opt/tennis/bin/");
    char path[64];
    EXPECT_TRUE(GetConfigFilePath(path, "oconf.bar"));
    // The stored folder ends in a slash and the join adds another, hence the double slash, which
    // POSIX treats as one.
    EXPECT_STREQ(path, "/opt/tennis/bin//oconf.bar");
}

TEST(Paths, PathsThatDoNotFitFail)
{
    ASSERT_TRUE(setSourcePath("/opt/tennis/bin/tennis"));
    // The result needs 16 + 1 + 9 characters and a terminator, 27 bytes, so it fits the 64 bytes
    // of the test above but not these 20.
    char path[20];
    EXPECT_FALSE(GetConfigFilePath(path, "oconf.bar"));
    EXPECT_STREQ(path, "");
    testsupport::TempDir folder;
    ScopedEnvironment data("TENNIS_DATA_HOME", folder.path().c_str());
    // The file name alone has 24 characters, so this fails however short the temporary folder's
    // path is.
    EXPECT_FALSE(GetSaveFilePath(path, "tennis_iphone_record.sav"));
    EXPECT_STREQ(path, "");
}

TEST(Paths, ProgramFolderIsKeptWithItsSlash)
{
    // A program name without a slash has no folder part, and the current folder stands in for it.
    EXPECT_TRUE(setSourcePath("tennis"));
    EXPECT_STREQ(g_SourcePath, "./");
    // The folder part is SOURCE_PATH_SIZE letters plus two slashes, which cannot fit whatever the
    // size is.
    const std::string tooLong = "/" + std::string(SOURCE_PATH_SIZE, 'a') + "/tennis";
    EXPECT_FALSE(setSourcePath(tooLong.c_str()));
    // A refused path leaves the earlier folder in place instead of a cut-off one.
    EXPECT_STREQ(g_SourcePath, "./");
    EXPECT_FALSE(setSourcePath(nullptr));
}

TEST(Paths, SaveFilesGoToTheWritableFolderWhichIsCreated)
{
    testsupport::TempDir folder;
    struct Case
    {
        const char* dataHome;
        const char* xdgDataHome;
        const char* home;
        std::string expectedFolder;
    };
    const std::string root = folder.path().string();
    const std::string own = root + "/own/place";
    const std::string xdgHome = root + "/xdg";
    // Rows run from the strongest variable to the weakest. TENNIS_DATA_HOME is used as it is,
    // while the other two get a tennis folder below them. A relative XDG_DATA_HOME is passed over
    // in favour of HOME. The first three rows need several missing levels made; the fourth finds
    // its folder already there and must accept it.
    const Case cases[] = {
        {own.c_str(), xdgHome.c_str(), root.c_str(), own + "/"},
        {nullptr, xdgHome.c_str(), root.c_str(), xdgHome + "/tennis/"},
        {nullptr, "relative/xdg", root.c_str(), root + "/.local/share/tennis/"},
        {nullptr, nullptr, root.c_str(), root + "/.local/share/tennis/"},
    };
    for (const Case& test : cases)
    {
        // Declared inside the loop so that each row's values are undone before the next row is
        // set.
        ScopedEnvironment data("TENNIS_DATA_HOME", test.dataHome);
        ScopedEnvironment xdg("XDG_DATA_HOME", test.xdgDataHome);
        ScopedEnvironment home("HOME", test.home);
        char path[1024];
        ASSERT_TRUE(GetSaveFilePath(path, "tennis_iphone_record.sav")) << test.expectedFolder;
        EXPECT_EQ(std::string(path), test.expectedFolder + "tennis_iphone_record.sav");
        EXPECT_TRUE(std::filesystem::is_directory(test.expectedFolder));
    }
}

TEST(Paths, CreatedFolderIsTheOwnersOnly)
{
    testsupport::TempDir folder;
    const std::string place = folder.file("mine");
    ScopedEnvironment data("TENNIS_DATA_HOME", place.c_str());
    ASSERT_EQ(getWritableFolder(), place + "/");
    struct stat status;
    ASSERT_EQ(stat(place.c_str(), &status), 0);
    // The mask drops the file type bits that st_mode also carries. Group and others must get
    // nothing, where a common umask of 022 would still leave them read access.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST(Paths, WritableFolderThatCannotBeMadeFails)
{
    testsupport::TempDir folder;
    // A regular file used as a parent makes creating the folder fail for every user, which
    // removing permissions would not do for root.
    const std::string file = folder.file("plain");
    std::FILE* plain = std::fopen(file.c_str(), "w");
    ASSERT_NE(plain, nullptr);
    std::fclose(plain);
    // The joined string dies at the end of this statement; that is fine because setenv copies the
    // value.
    ScopedEnvironment data("TENNIS_DATA_HOME", (file + "/inside").c_str());
    char path[256];
    EXPECT_FALSE(GetSaveFilePath(path, "x.sav"));
    EXPECT_STREQ(path, "");
}

TEST(Locale, LanguageAndCountryComeFromTheMessagesLocale)
{
    struct Case
    {
        const char* all;
        const char* messages;
        const char* lang;
        const char* language;
        const char* country;
    };
    // LC_ALL beats LC_MESSAGES, which beats LANG, and an empty value counts as unset. The codeset
    // after a dot and the modifier after an at sign are dropped, so it_IT@euro gives it and IT. C,
    // POSIX, nothing set and malformed names all give a null language and an empty country.
    constexpr Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de", "DE"},
        {nullptr, "fr_CA.UTF-8", "de_DE.UTF-8", "fr", "CA"},
        {"ja_JP.eucJP", "fr_CA", "de_DE", "ja", "JP"},
        {"", "", "it_IT@euro", "it", "IT"},
        {nullptr, nullptr, "es", "es", ""},
        {nullptr, nullptr, "C", nullptr, ""},
        {nullptr, nullptr, "POSIX", nullptr, ""},
        {nullptr, nullptr, "C.UTF-8", nullptr, ""},
        {nullptr, nullptr, nullptr, nullptr, ""},
        {nullptr, nullptr, "e1_??", nullptr, ""},
    };
    for (const Case& test : cases)
    {
        // All three are set or cleared for every row, otherwise the locale of the machine running
        // the tests could win.
        ScopedEnvironment all("LC_ALL", test.all);
        ScopedEnvironment messages("LC_MESSAGES", test.messages);
        ScopedEnvironment lang("LANG", test.lang);
        SCOPED_TRACE(test.lang != nullptr ? test.lang : "(unset)");
        const char* language = GetSystemLanguageStr();
        if (test.language == nullptr)
            EXPECT_EQ(language, nullptr);
        else
            EXPECT_STREQ(language, test.language);
        EXPECT_EQ(getSystemCountryStr(), test.country);
    }
}

// One node of the list getifaddrs would return. Both members start zeroed, so there is no address
// and no next node until a test links them. The links are raw pointers, so a linked object must
// stay where it is.
struct FakeInterface
{
    ifaddrs entry{};
    sockaddr address{};
};

TEST(Reachability, AnInterfaceUpWithAnIPv4AddressIsALocalNetwork)
{
    struct Case
    {
        unsigned flags;
        int family;
        bool reachable;
    };
    // The first row qualifies and each later row breaks one condition: it is a loopback, it is up
    // but not running, or its address is not IPv4.
    constexpr Case cases[] = {
        {IFF_UP | IFF_RUNNING, AF_INET, true},
        {IFF_UP | IFF_RUNNING | IFF_LOOPBACK, AF_INET, false},
        {IFF_UP, AF_INET, false},
        {IFF_UP | IFF_RUNNING, AF_INET6, false},
    };
    for (const Case& test : cases)
    {
        FakeInterface fake;
        fake.entry.ifa_flags = test.flags;
        fake.address.sa_family = static_cast<sa_family_t>(test.family);
        fake.entry.ifa_addr = &fake.address;
        EXPECT_EQ(hasLocalNetwork(&fake.entry), test.reachable) << test.flags << " " << test.family;
    }
    EXPECT_FALSE(hasLocalNetwork(nullptr));

    FakeInterface loopback;
    loopback.entry.ifa_flags = IFF_UP | IFF_RUNNING | IFF_LOOPBACK;
    loopback.address.sa_family = AF_INET;
    loopback.entry.ifa_addr = &loopback.address;
    // Its ifa_addr stays null, as getifaddrs allows for an interface without an address, so the
    // walk must test the pointer before reading the family.
    FakeInterface noAddress;
    noAddress.entry.ifa_flags = IFF_UP | IFF_RUNNING;
    FakeInterface wireless;
    wireless.entry.ifa_flags = IFF_UP | IFF_RUNNING;
    wireless.address.sa_family = AF_INET;
    wireless.entry.ifa_addr = &wireless.address;
    // The only interface that qualifies comes last, so the walk has to pass the loopback and the
    // one without an address instead of stopping there.
    loopback.entry.ifa_next = &noAddress.entry;
    noAddress.entry.ifa_next = &wireless.entry;
    EXPECT_TRUE(hasLocalNetwork(&loopback.entry));
}

TEST(StatusBar, OrientationFollowsTheScreenRotation)
{
    struct Case
    {
        float rotation;
        bool show;
        irr::s32 orientation;
    };
    // Only 270 degrees gives 4. The second row hides the bar and still expects 3 after the first
    // row left 4, so the orientation is updated when hiding too.
    constexpr Case cases[] = {{270.0f, true, 4}, {90.0f, false, 3}, {0.0f, true, 3}};
    for (const Case& test : cases)
    {
        SCREEN_ROT = test.rotation;
        showStatusBar(test.show);
        EXPECT_EQ(platformState().statusBarOrientation, test.orientation) << test.rotation;
        EXPECT_EQ(platformState().statusBarVisible, test.show);
    }
}

TEST(ActivityIndicator, PlacedByRotationAndMovedOnlyWhileShown)
{
    // A reference, so the checks below see each change without fetching the state again.
    PlatformState& state = platformState();
    SCREEN_ROT = 270.0f;
    DisplayIndicator(true);
    EXPECT_TRUE(state.indicatorOnScreen);
    EXPECT_EQ(state.indicatorFrame, (PlatformRect{230, 50, 40, 40}));
    SCREEN_ROT = 90.0f;
    updateIndicator();
    EXPECT_EQ(state.indicatorFrame, (PlatformRect{50, 390, 40, 40}));

    DisplayIndicator(false);
    EXPECT_FALSE(state.indicatorOnScreen);
    // Were a hidden indicator still moved, the frame would return to {230, 50, 40, 40}; the last
    // check expects the one from 90 degrees.
    SCREEN_ROT = 270.0f;
    updateIndicator();
    EXPECT_FALSE(state.indicatorOnScreen);
    EXPECT_EQ(state.indicatorFrame, (PlatformRect{50, 390, 40, 40}));
}

TEST(SystemVersion, FirstAnswerIsKept)
{
    EXPECT_EQ(IsFW2(), checkFW2());
    EXPECT_EQ(IsFW2(), IsFW2());
}

TEST(SocialLinkText, LanguagesIndexTheirTables)
{
    // Languages 3 and 4 change places, the others keep their number. The text functions below take
    // the number after this mapping, so index 4 is the Spanish "Acep.".
    constexpr int mapped[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 3}, {5, 5}};
    for (const auto& pair : mapped)
        EXPECT_EQ(getTwitterLang(pair[0]), pair[1]);
    EXPECT_STREQ(socialLinkFailureMessage(2), "Verbindung zum Server konnte nicht hergestellt "
                                              "werden. Kein Netzwerk gefunden. Versuche es bitte "
                                              "später noch einmal.");
    EXPECT_STREQ(socialLinkButtonText(2), "OK");
    EXPECT_STREQ(socialLinkButtonText(4), "Acep.");
    EXPECT_STREQ(socialLinkButtonText(5), "Ok");
    EXPECT_STREQ(socialLinkFailureMessage(0),
                 "Cannot connect to server. No network found. Please try again later.");
    // Languages outside the tables fall back to the first.
    EXPECT_STREQ(socialLinkFailureMessage(6), socialLinkFailureMessage(0));
    // Checks the lower bound as well. The last entry reads "Ok", so falling back to it instead of
    // the first would show.
    EXPECT_STREQ(socialLinkButtonText(-1), "OK");
}

TEST(SocialLinkText, RepliesMustBeBoundedWebLinks)
{
    struct Case
    {
        std::string reply;
        std::string link;
    };
    // Surrounding white space is trimmed and the scheme may be in either case, but the link keeps
    // its spelling. An empty host, another scheme, an inner space, a control byte, a byte above
    // ASCII or too great a length gives an empty string. The last row is 2120 characters long.
    const Case cases[] = {
        {"https://example.org/status?id=1", "https://example.org/status?id=1"},
        {"  HTTP://example.org/\r\n", "HTTP://example.org/"},
        {"http://", ""},
        {"https:///path", ""},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"ftp://example.org/", ""},
        {"https://example.org/a b", ""},
        {"https://example.org/\x01", ""},
        {"https://example.org/caf\xc3\xa9", ""},
        {"", ""},
        {"https://example.org/" + std::string(2100, 'a'), ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(checkedWebLink(test.reply), test.link) << test.reply.substr(0, 40);
}

TEST(SocialLinkRequestText, CarriesTheGameAndAnInstallIdentifier)
{
    testsupport::TempDir folder;
    ScopedEnvironment data("TENNIS_DATA_HOME", folder.path().c_str());
    // The country comes from here and the language from the argument: lg=DE stands for text 2,
    // country=AT for the locale. The two variables cleared below would otherwise take precedence
    // over LANG.
    ScopedEnvironment lang("LANG", "de_AT.UTF-8");
    ScopedEnvironment all("LC_ALL", nullptr);
    ScopedEnvironment messages("LC_MESSAGES", nullptr);
    // The space and the ampersand must be escaped; a bare ampersand would end the version and
    // start another parameter.
    setGameVersion("1.2 beta&x");
    setSocialLinkServer("http://127.0.0.1:1");
    const std::string url = buildSocialLinkUrl(2);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(url.rfind("http://127.0.0.1:1/redir/?from=TENNIS&op=IPHO&pp=1&t=twitter&game=TENNIS"
                        "&ver=1.2%20beta%26x&lg=DE&country=AT&d=",
                        0),
              0u)
        << url;
    const std::size_t identifier = url.find("&udid=");
    ASSERT_NE(identifier, std::string::npos);
    // Skips the six characters of the key. The identifier is the last parameter, so it runs to the
    // end of the URL.
    const std::string udid = url.substr(identifier + 6);
    EXPECT_EQ(udid.size(), 32u);
    EXPECT_EQ(udid.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(getInstallIdentifier(), udid) << "kept for the install";

    struct stat status;
    ASSERT_EQ(stat(folder.file("install_id").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    testsupport::TempDir other;
    // Hides the first folder until the end of the test. The identifier belongs to the data folder,
    // so a value remembered for the whole process would fail here.
    ScopedEnvironment otherData("TENNIS_DATA_HOME", other.path().c_str());
    EXPECT_NE(getInstallIdentifier(), udid) << "another install, another identifier";
}

} // namespace
