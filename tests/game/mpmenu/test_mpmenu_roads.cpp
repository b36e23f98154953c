// The multiplayer menu over the game's real facade: WiFi sessions on the
// loopback network against the Python peer as joiner and as host, and the
// online road against tennis-server with a stored profile. The buttons are
// tapped through their own touch bindings; the menu's state is read after
// every frame.
#include "ScriptedMenu.h"

#include "NetFixtures.h"
#include "OnlineFixtures.h"
#include "match/Environment.h"
#include "mpmenu/MPwrapperFacade.h"
#include "net/MPwrapper.h"
#include "net/online/Varlink.h"
#include "net/wire/OnlineErrors.h"
#include "screens/select_player.h"
#include "screens/setting.h"
#include "ui/DynamicText.h"
#include "ui/TextIds.h"
#include "ui/Widget.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using M = multiple_menu;
using nettest::ChildProcess;

namespace
{

constexpr const char* kPeerName = "Pat";
// A peer host's court 2, four games, one set: the list shows "2/1".
constexpr const char* kPeerSession = "3|-1|2|1|0|0|0|-1";
constexpr double kRoadLimitSeconds = 40.0;

std::string shown(const ui::DynamicText* text)
{
    return text == nullptr ? "<none>" : std::string(text->m_text.begin(), text->m_text.end());
}

} // namespace

class RoadFixture : public MenuFixture
{
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        MenuFacade::setFactory(nullptr);
        MPwrapperFacade::s_wifiSettings.reset();
        MPwrapperFacade::s_localAddress.clear();
    }
    void TearDown() override
    {
        MenuFixture::TearDown();
        MPwrapperFacade::s_wifiSettings.reset();
        MPwrapperFacade::s_localAddress.clear();
        select_player::CurPlayer[0] = 0;
        setting::CurChoice[1] = 2;
        setting::CurChoice[2] = 1;
        Environment::Court = 0;
    }

    // A widget tapped where it is: its own binding runs, the release of a
    // button or the touch of a session row.
    bool tap(int id)
    {
        ui::Widget* widget = menu->GetWidget(id);
        if (widget == nullptr || !widget->m_visible || !widget->m_enabled)
            return false;
        for (int type : {static_cast<int>(kEventTapRelease), static_cast<int>(EVENT_TOUCH_DOWN)})
        {
            auto binding = widget->m_events.find(type);
            if (binding == widget->m_events.end())
                continue;
            Event touch;
            touch.type = type;
            binding->second->process(touch);
            return true;
        }
        return false;
    }
    // One frame, then the menu's state noted when it changed.
    void step()
    {
        frame();
        // The menu ends once the match screen took over.
        if (menu != nullptr && machine.getCurrentState() != menu)
            menu = nullptr;
        if (menu != nullptr && (road.empty() || road.back() != menu->GetOnlineState()))
            road.push_back(menu->GetOnlineState());
        if (peer)
            for (const std::string& line : peer->readLines())
                lines.push_back(line);
        nettest::napMs(10);
    }
    // Frames until `done` holds; false when the time runs out.
    bool until(const std::function<bool()>& done, double seconds = kRoadLimitSeconds)
    {
        const double start = nettest::monotonicSeconds();
        while (!done())
        {
            if (nettest::monotonicSeconds() - start > seconds)
                return false;
            step();
        }
        return true;
    }
    bool heard(const std::string& line) const
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::string column(int id) const { return shown(menu->dynamicText(id)); }
    // The player selection leaves the nested machine, as its next button does.
    void leaveSelection()
    {
        ASSERT_NE(menu->subMachine()->getCurrentState(), nullptr);
        static_cast<HeldScreen*>(menu->subMachine()->getCurrentState())->leave = true;
    }

    std::vector<int> road;
    std::vector<std::string> lines;
    std::unique_ptr<ChildProcess> peer;
};

class WifiRoad : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        if (!testsupport::haveProgram("python3"))
            GTEST_SKIP() << "python3 is not installed";
        settings.announceAddress = nettest::kLoopbackBroadcast;
        settings.announcePort = nettest::freePort(SOCK_DGRAM);
        settings.linkPort = nettest::freePort(SOCK_STREAM);
        settings.localAddress = nettest::loopback(1);
        MPwrapperFacade::s_wifiSettings = settings;
    }

    // The choice screen, then its WiFi button: the multiplayer menu over a
    // real WiFi facade.
    void enterWifi()
    {
        record::gameSetting header;
        ASSERT_TRUE(record::getInstance().load(header));
        header.curUserId = 0;
        ASSERT_TRUE(record::getInstance().save(header));
        record::userSetting profile;
        profile.slot = 0;
        std::snprintf(profile.name, sizeof profile.name, "%s", "Ada");
        ASSERT_TRUE(record::getInstance().save(profile));
        start(M::ONLINE_MENU_UI, -1);
        road = {menu->GetOnlineState()};
        ASSERT_TRUE(tap(5));
        ASSERT_TRUE(
            until([&] { return menu->GetWidget(5) != nullptr && !menu->stateChangePending(); }));
        ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI);
        ASSERT_NE(MPwrapper::GetInstance(), nullptr);
        EXPECT_EQ(MPwrapper::GetInstance()->MultiType, MPwrapper::MULTI_TYPE_WIFI);
        gameName = MenuFacade::GetInstance()->GetUsername();
        EXPECT_EQ(gameName, "Ada");
    }
    void startPeer(const char* role, const std::string& sessionData, const std::string& joinData)
    {
        const std::string script = testsupport::sourceDir() / "tests/game/net/wifi_peer.py";
        peer = std::make_unique<ChildProcess>(std::vector<std::string>{
            "python3", "-u", script, role, "--menu", "--announce-to", "127.255.255.255",
            "--announce-port", std::to_string(settings.announcePort), "--link-port",
            std::to_string(settings.linkPort), "--name", kPeerName, "--peer", gameName,
            // The texts start with "-" now and then: one word with their option.
            "--data=" + sessionData, "--join-data=" + joinData});
        ASSERT_TRUE(peer->started());
    }
    // The peer's end: its verdict line and status.
    void expectPeerPassed()
    {
        int status = -1;
        const double start = nettest::monotonicSeconds();
        while (!peer->finished(status) && nettest::monotonicSeconds() - start < 10.0)
            step();
        for (const std::string& line : peer->readLines())
            lines.push_back(line);
        EXPECT_EQ(status, 0) << peer->transcript();
        EXPECT_TRUE(heard("PASS")) << peer->transcript();
    }
    int pushedCount(const std::string& name) const
    {
        return static_cast<int>(std::count(pushed.begin(), pushed.end(), name));
    }

    wifi::Settings settings;
    std::string gameName;
};

TEST_F(WifiRoad, HostsASessionThePeerJoinsAndStartsTheMatch)
{
    enterWifi();
    // The player, the court and the match format of the host's selection.
    select_player::CurPlayer[0] = 4;
    Environment::Court = 5;
    setting::CurChoice[1] = 3;
    setting::CurChoice[2] = 2;
    const std::string hostParams = "4|-1|5|3|2|-1|0|-1";
    const std::string peerParams = "-1|6|-1|-1|-1|-1|-1|0";
    startPeer("joiner", hostParams, peerParams);

    ASSERT_TRUE(tap(6));
    ASSERT_TRUE(until([&] { return menu->subMachine()->getCurrentState() != nullptr; }));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_CREATE_SELECT_PLAYER);
    menu->HandleEvent_Create_Session_Option_Next();
    leaveSelection();
    ASSERT_TRUE(until([&] { return menu->GetOnlineState() == M::ONLINE_MP_UI_MY_SESSION_UI; }));
    EXPECT_STREQ(MenuFacade::GetInstance()->getSessionData(-1), hostParams.c_str());

    // Alone, the host's card waits; the start goes nowhere.
    step();
    EXPECT_EQ(column(19).rfind("T544", 0), 0u) << column(19);
    EXPECT_TRUE(tap(0));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_UI_MY_SESSION_UI);

    // The peer joins with its own parameters, checks the link, then asks for
    // the start.
    ASSERT_TRUE(until([&] { return heard("START"); })) << peer->transcript();
    EXPECT_EQ(MenuFacade::GetInstance()->getPlayerNumber(), 2);
    EXPECT_EQ(menu->GetParam(1), 6);
    EXPECT_EQ(column(12), kPeerName);
    ASSERT_TRUE(tap(0));
    ASSERT_TRUE(until([&] { return pushedCount("main_game") > 0; }));
    for (int i = 0; i < 5; ++i)
        step();
    EXPECT_EQ(pushedCount("main_game"), 1);
    EXPECT_TRUE(MenuFacade::GetInstance()->mpIsInGame());
    EXPECT_EQ(road,
              (std::vector<int>{M::ONLINE_MENU_UI, M::ONLINE_MP_MENU_UI,
                                M::ONLINE_MP_CREATE_SELECT_PLAYER, M::ONLINE_MP_CREATE_SESSION,
                                M::ONLINE_MP_UI_MY_SESSION_UI, M::ONLINE_MP_START_GAME}));
    expectPeerPassed();
}

TEST_F(WifiRoad, JoinsThePeersSessionFromTheListAndWaitsForItsStart)
{
    enterWifi();
    select_player::CurPlayer[0] = 6;
    startPeer("host", kPeerSession, "-1|6|-1|-1|-1|-1|-1|0");

    ASSERT_TRUE(tap(5));
    ASSERT_TRUE(until([&] { return menu->subMachine()->getCurrentState() != nullptr; }));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_JOIN_SELECT_PLAYER);
    menu->HandleEvent_Join_Session_Option_Next();
    leaveSelection();
    ASSERT_TRUE(until([&] { return menu->GetOnlineState() == M::ONLINE_MP_UI_SESSIONLIST_UI; }));

    // The peer's announcement fills the first row; the join button waits
    // for a selection.
    ASSERT_TRUE(until([&] { return column(18) == kPeerName; })) << peer->transcript();
    EXPECT_EQ(column(20), "2/1");
    ASSERT_NE(menu->GetWidget(7), nullptr);
    EXPECT_FALSE(menu->GetWidget(7)->m_visible && menu->GetWidget(7)->m_enabled);
    EXPECT_FALSE(tap(7));
    ASSERT_TRUE(tap(8));
    step();
    EXPECT_EQ(menu->selectedSession(), 0);
    EXPECT_TRUE(menu->GetWidget(7)->m_visible && menu->GetWidget(7)->m_enabled);
    ASSERT_TRUE(tap(7));

    ASSERT_TRUE(until(
        [&] {
            return menu->GetOnlineState() == M::ONLINE_MP_UI_SESSION_UI &&
                   menu->GetWidget(1) != nullptr;
        }))
        << peer->transcript();
    // The cards follow the session once the screen's update runs.
    ASSERT_TRUE(until([&] { return column(8) == kPeerName; }, 2.0));
    EXPECT_TRUE(heard("JOINED")) << peer->transcript();
    // The host's parameters with the joiner's own player and score.
    const int expected[8] = {3, 6, 2, 1, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(menu->GetParam(i), expected[i]) << i;
    EXPECT_EQ(column(12), "Ada");
    // A joiner waits for the host: no start button.
    EXPECT_EQ(menu->GetWidget(0), nullptr);

    ASSERT_TRUE(until([&] { return pushedCount("main_game") > 0; })) << peer->transcript();
    for (int i = 0; i < 5; ++i)
        step();
    EXPECT_EQ(pushedCount("main_game"), 1);
    EXPECT_EQ(road, (std::vector<int>{M::ONLINE_MENU_UI, M::ONLINE_MP_MENU_UI,
                                      M::ONLINE_MP_JOIN_SELECT_PLAYER, M::ONLINE_MP_LIST_SESSION,
                                      M::ONLINE_MP_UI_SESSIONLIST_UI, M::ONLINE_MP_JOIN_SESSION,
                                      M::ONLINE_MP_UI_SESSION_UI}));
    expectPeerPassed();
}

class OnlineRoad : public RoadFixture
{
protected:
    OnlineRoad() : server(store.path().string()), folders(server.port()) {}

    void SetUp() override
    {
        RoadFixture::SetUp();
        ASSERT_NE(server.port(), 0) << server.transcript();
        ASSERT_NE(server.matchmakingPort(), 0) << server.transcript();
        folders.writeConfig(
            "QDX: 1234\nVarlinkURL: http://127.0.0.1:" + std::to_string(server.port()) +
            "/tennis/web\nVLPHPVerNo: 3\nVarlinkMPURL: tcp://127.0.0.1:" +
            std::to_string(server.matchmakingPort()) +
            "\nUPNPPort: " + std::to_string(nettest::freePort(SOCK_STREAM)) +
            "\nPINGPort: " + std::to_string(nettest::freePort(SOCK_DGRAM)) + "\nUPNPPortTry: 3\n");
        // An account on the server whose login left the profile stored.
        Varlink account;
        account.sendRegister("Ada", "pw", "FR", "ada@example.org", 0);
        ASSERT_EQ(onlinetest::pollOutcome(account, &Varlink::handleRegister), 0);
        account.sendLogin("Ada", "pw");
        ASSERT_EQ(onlinetest::pollOutcome(account, &Varlink::handleLogin), 0);
        ASSERT_TRUE(account.IsProfileStored());
        // Reachable as it is: the port mapping asks no router.
        MPwrapperFacade::s_localAddress = "127.0.0.1";
    }

    // Frames until the menu rests on a screen state other than `from`.
    bool nextScreen(int from, double seconds = 20.0)
    {
        return until(
            [&]
            {
                const int state = menu->GetOnlineState();
                return state != from && M::stateInfo(state).kind == M::Kind::Screen &&
                       !menu->stateChangePending() && menu->GetWidget(1) != nullptr;
            },
            seconds);
    }

    // A text typed into a form's field on its keyboard, the case key
    // tapped around each capital, then stored with the enter key.
    void typeInto(int field, const std::string& text) { editField(field, 0, text); }
    // A field opened again over what it keeps: `erased` characters taken
    // off with Backspace, then `text` typed and stored. After every key the
    // keyboard's line shows the field's text, and after Enter the form does.
    void editField(int field, int erased, const std::string& text)
    {
        ASSERT_TRUE(tap(field));
        step();
        expectLineShowsTheField();
        for (int i = 0; i < erased; ++i)
        {
            ASSERT_TRUE(tap(57));
            expectLineShowsTheField();
        }
        for (char c : text)
        {
            const bool capital = c >= 'A' && c <= 'Z';
            const int key = keyOf(c, capital);
            ASSERT_GE(key, 0) << c;
            if (capital)
            {
                ASSERT_TRUE(tap(59));
            }
            ASSERT_TRUE(tap(16 + key)) << c;
            if (capital)
            {
                ASSERT_TRUE(tap(59));
            }
            expectLineShowsTheField();
        }
        ASSERT_TRUE(tap(58));
        step();
        expectFormShowsWhatItSends();
    }
    // The line is the field's text; a password's line is its mask, its
    // last character perhaps still shown.
    void expectLineShowsTheField() const
    {
        const UTF16String& line = menu->dynamicText(M::kPasswordLine)->m_text;
        switch (menu->inputField())
        {
        case 1:
            EXPECT_EQ(narrowText(line), narrowText(menu->userName()));
            break;
        case 2:
        {
            const UTF16String& password = menu->password();
            ASSERT_EQ(line.size(), password.size());
            UTF16String masked = line;
            if (!masked.empty() && masked.back() == password.back())
                masked.back() = u'-';
            EXPECT_EQ(masked, M::maskPwd(password));
            break;
        }
        case 3:
            EXPECT_EQ(narrowText(line), narrowText(menu->email()));
            break;
        default:
            ADD_FAILURE() << "no field is being edited";
        }
    }
    void expectFormShowsWhatItSends() const
    {
        EXPECT_EQ(shownText(8), narrowText(menu->userName()));
        EXPECT_EQ(shownText(10), narrowText(M::maskPwd(menu->password())));
    }
    std::string shownText(int id) const
    {
        const ui::DynamicText* text = menu->dynamicText(id);
        return text == nullptr ? "<none>" : narrowText(text->m_text);
    }
    static std::string narrowText(const UTF16String& text)
    {
        char buffer[64];
        M::ustring2char(text, buffer, sizeof buffer);
        return buffer;
    }
    // The multiplayer menu's Log Out, confirmed with OK: back on the first
    // online menu.
    void logOut()
    {
        ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI);
        ASSERT_TRUE(tap(13));
        ASSERT_TRUE(nextScreen(M::ONLINE_MP_MENU_UI));
        ASSERT_TRUE(tap(0));
        ASSERT_TRUE(nextScreen(M::ONLINE_MP_LOGOUT_PROMPT_UI));
        ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_MENU_UI);
    }
    // Online Play without a stored profile: the log-in form.
    void openLoginForm()
    {
        ASSERT_TRUE(tap(6));
        ASSERT_TRUE(nextScreen(M::ONLINE_MENU_UI));
        ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_MP_LOGIN);
    }
    // The log-in form filled and sent; the screen it rests on.
    int logIn(const std::string& name, const std::string& password)
    {
        typeInto(7, name);
        typeInto(9, password);
        EXPECT_TRUE(tap(5));
        EXPECT_TRUE(nextScreen(M::ONLINE_MP_LOGIN)) << server.transcript();
        return menu->GetOnlineState();
    }

    testsupport::TempDir store;
    onlinetest::ServerProcess server;
    onlinetest::ClientFolders folders;
};

// The server stops while the Open Games list is shown: the list says at
// once that the service cannot be reached, as the Game Room does, rather
// than staying empty.
TEST_F(OnlineRoad, TheOpenGamesListSaysTheServiceWent)
{
    start(M::ONLINE_MENU_UI, -1);
    ASSERT_TRUE(tap(6));
    ASSERT_TRUE(nextScreen(M::ONLINE_MENU_UI)) << server.transcript();
    ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI) << "error " << menu->errorCode();
    ASSERT_TRUE(tap(5));
    ASSERT_TRUE(until([&] { return menu->subMachine()->getCurrentState() != nullptr; }));
    menu->HandleEvent_Join_Session_Option_Next();
    leaveSelection();
    ASSERT_TRUE(until([&] { return menu->GetOnlineState() == M::ONLINE_MP_UI_SESSIONLIST_UI; }));
    ASSERT_EQ(server.stop(), 0);
    ASSERT_TRUE(until([&] { return menu->GetOnlineState() == M::ONLINE_ERROR_UI; }, 5.0));
    EXPECT_EQ(menu->errorCode(), M::kServiceUnreachable);
}

// Log out, then log in again in the same game: the forms send what they
// show, with the right password, after a wrong one, and for a second
// account registered after a log-out.
TEST_F(OnlineRoad, LogOutThenLogInAgainAndRegisterAnother)
{
    writeKeyLabels();
    start(M::ONLINE_MENU_UI, -1);
    ASSERT_TRUE(tap(6));
    ASSERT_TRUE(nextScreen(M::ONLINE_MENU_UI)) << server.transcript();
    logOut();

    openLoginForm();
    EXPECT_EQ(logIn("Ada", "pw"), M::ONLINE_MP_MENU_UI) << "error " << menu->errorCode();
    EXPECT_STREQ(MenuFacade::GetInstance()->GetUsername(), "Ada");
    logOut();

    openLoginForm();
    EXPECT_EQ(logIn("Ada", "px"), M::ONLINE_ERROR_UI);
    EXPECT_EQ(MenuFacade::GetInstance()->getLastError(), 2);
    // Back is the log-in form as it was typed: only the password is mended.
    ASSERT_TRUE(tap(1));
    ASSERT_TRUE(nextScreen(M::ONLINE_ERROR_UI));
    ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_MP_LOGIN);
    EXPECT_EQ(shownText(8), "Ada");
    editField(9, 2, "pw");
    ASSERT_TRUE(tap(5));
    ASSERT_TRUE(nextScreen(M::ONLINE_MP_LOGIN)) << server.transcript();
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI) << "error " << menu->errorCode();
    logOut();

    openLoginForm();
    ASSERT_TRUE(tap(6));
    ASSERT_TRUE(nextScreen(M::ONLINE_MP_LOGIN));
    ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_REGISTER_INPUT);
    typeInto(7, "cid");
    typeInto(9, "pw3");
    typeInto(11, "cid@example.org");
    ASSERT_TRUE(tap(13));
    step();
    ASSERT_TRUE(tap(65 + 9));
    step();
    ASSERT_TRUE(tap(6));
    ASSERT_TRUE(nextScreen(M::ONLINE_REGISTER_INPUT));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI) << "error " << menu->errorCode();
    EXPECT_STREQ(MenuFacade::GetInstance()->GetUsername(), "cid");
    EXPECT_NE(server.transcript().find("cid"), std::string::npos);

    // The account registered in this game logs in again after a log-out.
    logOut();
    openLoginForm();
    EXPECT_EQ(logIn("cid", "pw3"), M::ONLINE_MP_MENU_UI) << "error " << menu->errorCode();
    EXPECT_STREQ(MenuFacade::GetInstance()->GetUsername(), "cid");
}

// Log out, then log in again over what the forms keep, in one game: every
// field opened again shows the text it will send, Backspace takes from that
// one text, and what is sent is what the form showed. The log-ins after a
// log-out go through an unknown name (whose error keeps the name on the
// registration form), a wrong password, and a second account registered
// with its fields edited.
TEST_F(OnlineRoad, LogOutThenLogInOverWhatTheFormsKept)
{
    writeKeyLabels();
    start(M::ONLINE_MENU_UI, -1);
    ASSERT_TRUE(tap(6));
    ASSERT_TRUE(nextScreen(M::ONLINE_MENU_UI)) << server.transcript();
    logOut();

    openLoginForm();
    EXPECT_EQ(shownText(8), "");
    EXPECT_EQ(shownText(10), "");
    typeInto(7, "Ada");
    typeInto(9, "pw");
    editField(7, 3, "Ada");
    editField(9, 2, "pw");
    editField(9, 0, "");
    ASSERT_TRUE(tap(5));
    ASSERT_TRUE(nextScreen(M::ONLINE_MP_LOGIN)) << server.transcript();
    ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI) << "error " << menu->errorCode();
    EXPECT_STREQ(MenuFacade::GetInstance()->GetUsername(), "Ada");
    logOut();

    // An unknown name: its error keeps the name on the registration form,
    // which shows it; Back leaves an empty log-in form.
    openLoginForm();
    EXPECT_EQ(logIn("Adb", "pw"), M::ONLINE_ERROR_UI);
    EXPECT_EQ(MenuFacade::GetInstance()->getLastError(), online_error::kNoSuchAccount);
    ASSERT_TRUE(tap(1));
    ASSERT_TRUE(nextScreen(M::ONLINE_ERROR_UI));
    ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_REGISTER_INPUT);
    expectFormShowsWhatItSends();
    EXPECT_EQ(shownText(8), "Adb");
    editField(7, 1, "a");
    ASSERT_TRUE(tap(1));
    ASSERT_TRUE(nextScreen(M::ONLINE_REGISTER_INPUT));
    ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_MP_LOGIN);
    expectFormShowsWhatItSends();
    EXPECT_EQ(shownText(8), "");

    // A wrong password, then the right one over the kept name.
    EXPECT_EQ(logIn("Ada", "px"), M::ONLINE_ERROR_UI);
    EXPECT_EQ(MenuFacade::GetInstance()->getLastError(), online_error::kWrongPassword)
        << "error " << menu->errorCode();
    // Back from its message is the log-in form with the name and the
    // password's mask as typed, not the first online menu.
    ASSERT_TRUE(tap(1));
    ASSERT_TRUE(nextScreen(M::ONLINE_ERROR_UI));
    ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_MP_LOGIN) << "error " << menu->errorCode();
    expectFormShowsWhatItSends();
    EXPECT_EQ(shownText(8), "Ada");
    EXPECT_EQ(shownText(10), "--");
    editField(7, static_cast<int>(menu->userName().size()), "Ada");
    editField(9, static_cast<int>(menu->password().size()), "pw");
    ASSERT_TRUE(tap(5));
    ASSERT_TRUE(nextScreen(M::ONLINE_MP_LOGIN)) << server.transcript();
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI) << "error " << menu->errorCode();
    logOut();

    // A second account, its fields edited before it is sent.
    openLoginForm();
    ASSERT_TRUE(tap(6));
    ASSERT_TRUE(nextScreen(M::ONLINE_MP_LOGIN));
    ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_REGISTER_INPUT);
    typeInto(7, "dee");
    editField(7, 1, "n");
    typeInto(9, "pw4");
    editField(9, 3, "pw4");
    typeInto(11, "den@example.org");
    ASSERT_TRUE(tap(13));
    step();
    ASSERT_TRUE(tap(65 + 9));
    step();
    ASSERT_TRUE(tap(6));
    ASSERT_TRUE(nextScreen(M::ONLINE_REGISTER_INPUT));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI) << "error " << menu->errorCode();
    EXPECT_STREQ(MenuFacade::GetInstance()->GetUsername(), "den");
    logOut();
    openLoginForm();
    EXPECT_EQ(logIn("den", "pw4"), M::ONLINE_MP_MENU_UI) << "error " << menu->errorCode();
    EXPECT_STREQ(MenuFacade::GetInstance()->GetUsername(), "den");
}

TEST_F(OnlineRoad, StoredProfileSignsInThenLeaderboardThenLogout)
{
    start(M::ONLINE_MENU_UI, -1);
    road = {menu->GetOnlineState()};
    ASSERT_TRUE(tap(6));
    ASSERT_TRUE(nextScreen(M::ONLINE_MENU_UI)) << server.transcript();
    EXPECT_EQ(road, (std::vector<int>{M::ONLINE_MENU_UI, M::ONLINE_LOGIN, M::ONLINE_MP_UPNP_TEST,
                                      M::ONLINE_MP_CONNECT, M::ONLINE_LOGIN_RANKING,
                                      M::ONLINE_MP_SERVER_LOGIN, M::ONLINE_MP_MENU_UI}))
        << "error " << menu->errorCode();
    ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI);
    MenuFacade& net = *MenuFacade::GetInstance();
    EXPECT_EQ(net.MultiType(), MenuFacade::kOnline);
    EXPECT_TRUE(net.mpIsConnected());
    EXPECT_STREQ(net.GetUsername(), "Ada");
    EXPECT_NE(net.GetScore(), MenuFacade::kMissingScore);

    // The leaderboard: the score goes up first, then the board comes down.
    road = {menu->GetOnlineState()};
    ASSERT_TRUE(tap(7));
    ASSERT_TRUE(nextScreen(M::ONLINE_MP_MENU_UI));
    EXPECT_EQ(road, (std::vector<int>{M::ONLINE_MP_MENU_UI, M::ONLINE_UPLOAD_SCORE,
                                      M::ONLINE_GET_RANKING, M::ONLINE_RANKING_UI}))
        << "error " << menu->errorCode();
    // The only account heads the board; the row past the reply is none.
    EXPECT_EQ(net.getLeaderboardEntryPlayerPosition(0), 1);
    EXPECT_STREQ(net.getLeaderboardEntryPlayerName(0), "Ada");
    EXPECT_EQ(net.getLeaderboardEntryPlayerScore(0), net.GetScore());
    EXPECT_LE(net.getLeaderboardEntryPlayerPosition(1), 0);
    EXPECT_STREQ(net.getLeaderboardEntryPlayerName(1), "");
    ASSERT_TRUE(tap(1));
    ASSERT_TRUE(nextScreen(M::ONLINE_RANKING_UI));
    ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI);

    // The logout prompt erases the profile and disconnects.
    road = {menu->GetOnlineState()};
    ASSERT_TRUE(tap(13));
    ASSERT_TRUE(nextScreen(M::ONLINE_MP_MENU_UI));
    ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_MP_LOGOUT_PROMPT_UI);
    ASSERT_TRUE(tap(0));
    ASSERT_TRUE(nextScreen(M::ONLINE_MP_LOGOUT_PROMPT_UI));
    EXPECT_EQ(road, (std::vector<int>{M::ONLINE_MP_MENU_UI, M::ONLINE_MP_LOGOUT_PROMPT_UI,
                                      M::ONLINE_MP_DISCONNECT, M::ONLINE_MENU_UI}));
    EXPECT_EQ(MenuFacade::GetInstance(), nullptr);
    EXPECT_EQ(MPwrapper::GetInstance(), nullptr);
    // The next sign-in starts from the forms.
    Varlink fresh;
    EXPECT_FALSE(fresh.IsProfileStored());
}

// The sign-in forms on the road: a taken name comes back to the form with
// every field as typed; the name mended, the new account registers through
// the forms and signs in.
TEST_F(OnlineRoad, TheFormsRegisterANewAccountAfterATakenName)
{
    Varlink().EraseProfile();
    writeKeyLabels();
    const auto type = [&](int field, const std::string& text)
    {
        ASSERT_TRUE(tap(field));
        step();
        for (char c : text)
        {
            ASSERT_GE(keyOf(c), 0) << c;
            ASSERT_TRUE(tap(16 + keyOf(c))) << c;
        }
        ASSERT_TRUE(tap(58));
        step();
    };
    start(M::ONLINE_MENU_UI, -1);
    ASSERT_TRUE(tap(6));
    ASSERT_TRUE(nextScreen(M::ONLINE_MENU_UI));
    ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_MP_LOGIN);
    ASSERT_TRUE(tap(6));
    ASSERT_TRUE(nextScreen(M::ONLINE_MP_LOGIN));
    ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_REGISTER_INPUT);
    // "Ada" is the fixture's account.
    ASSERT_TRUE(tap(7));
    step();
    ASSERT_TRUE(tap(59));
    ASSERT_TRUE(tap(16 + 23));
    ASSERT_TRUE(tap(59));
    ASSERT_TRUE(tap(16 + 25));
    ASSERT_TRUE(tap(16 + 23));
    ASSERT_TRUE(tap(58));
    step();
    type(9, "pw");
    type(11, "ada@example.org");
    ASSERT_TRUE(tap(13));
    step();
    ASSERT_TRUE(tap(65 + 9));
    step();
    EXPECT_STREQ(menu->country(), "FR");
    road = {menu->GetOnlineState()};
    ASSERT_TRUE(tap(6));
    ASSERT_TRUE(nextScreen(M::ONLINE_REGISTER_INPUT));
    EXPECT_EQ(road,
              (std::vector<int>{M::ONLINE_REGISTER_INPUT, M::ONLINE_REGISTER, M::ONLINE_ERROR_UI}));
    EXPECT_EQ(MenuFacade::GetInstance()->getLastError(), 48);
    ASSERT_TRUE(tap(1));
    ASSERT_TRUE(nextScreen(M::ONLINE_ERROR_UI));
    ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_REGISTER_INPUT);
    EXPECT_EQ(column(8), "Ada");
    EXPECT_EQ(column(10), "--");
    EXPECT_EQ(column(12), "ada@example.org");
    EXPECT_STREQ(menu->country(), "FR");

    // The name's three letters taken off with Backspace, another typed.
    ASSERT_TRUE(tap(7));
    step();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(tap(57));
    ASSERT_TRUE(tap(58));
    step();
    type(7, "bea");
    road = {menu->GetOnlineState()};
    ASSERT_TRUE(tap(6));
    ASSERT_TRUE(nextScreen(M::ONLINE_REGISTER_INPUT));
    ASSERT_GE(road.size(), 3u);
    EXPECT_EQ(std::vector<int>(road.begin(), road.begin() + 3),
              (std::vector<int>{M::ONLINE_REGISTER_INPUT, M::ONLINE_REGISTER, M::ONLINE_LOGIN}))
        << "error " << menu->errorCode();
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI) << "error " << menu->errorCode();
    EXPECT_STREQ(MenuFacade::GetInstance()->GetUsername(), "bea");
}

// The server stops while the host waits in its Game Room, and stays down
// for Online Play and for the log-in that follows an online match: each
// time the error screen says that the service cannot be reached (after the
// match, that the score is kept), never that the other player was lost.
TEST_F(OnlineRoad, AServerThatGoesIsNotALostPlayer)
{
    const auto shownMessage = []
    {
        const UTF16String& message = LoadingBar::GetInstance().message;
        return std::u16string(message.begin(), message.end());
    };
    start(M::ONLINE_MENU_UI, -1);
    ASSERT_TRUE(tap(6));
    ASSERT_TRUE(nextScreen(M::ONLINE_MENU_UI)) << server.transcript();
    ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI) << "error " << menu->errorCode();
    const int score = MenuFacade::GetInstance()->GetScore();
    ASSERT_TRUE(tap(6));
    ASSERT_TRUE(until([&] { return menu->subMachine()->getCurrentState() != nullptr; }));
    menu->HandleEvent_Create_Session_Option_Next();
    leaveSelection();
    ASSERT_TRUE(until([&] { return menu->GetOnlineState() == M::ONLINE_MP_UI_MY_SESSION_UI; }));

    ASSERT_EQ(server.stop(), 0);
    ASSERT_TRUE(until([&] { return menu->GetOnlineState() == M::ONLINE_ERROR_UI; }));
    ASSERT_TRUE(nextScreen(M::ONLINE_MP_UI_MY_SESSION_UI));
    EXPECT_EQ(menu->errorCode(), M::kServiceUnreachable);
    EXPECT_EQ(shownMessage(), text(textids::multiplayer::kServiceUnreachable));
    ASSERT_TRUE(tap(1));
    ASSERT_TRUE(nextScreen(M::ONLINE_ERROR_UI));
    ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_MENU_UI);

    // Online Play while the server is down.
    road = {menu->GetOnlineState()};
    ASSERT_TRUE(tap(6));
    ASSERT_TRUE(nextScreen(M::ONLINE_MENU_UI));
    EXPECT_EQ(road, (std::vector<int>{M::ONLINE_MENU_UI, M::ONLINE_LOGIN, M::ONLINE_ERROR_UI}));
    EXPECT_EQ(menu->errorCode(), M::kServiceUnreachable);
    EXPECT_EQ(shownMessage(), text(textids::multiplayer::kServiceUnreachable));
    machine.destroy();

    // The menu as the match screen starts it after an online match.
    start(M::ONLINE_LOGIN, MenuFacade::kOnline);
    ASSERT_TRUE(nextScreen(M::ONLINE_LOGIN));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_ERROR_UI);
    EXPECT_EQ(menu->errorCode(), M::kServiceUnreachableScoreKept);
    EXPECT_EQ(shownMessage(), text(textids::multiplayer::kServiceUnreachableScoreKept));
    // The score waits in the profile for the next log-in's upload.
    EXPECT_EQ(Varlink().GetScore(), score);
}

// The server closes the host's matchmaking link while the host waits in its
// Game Room (as it does for a link silent past its limit) and goes on
// running: the host is told that its session ended and to log in again,
// not that the service cannot be reached, and Online Play logs in afresh.
TEST_F(OnlineRoad, AHostWhoseSessionTheServerEndedIsToldSo)
{
    // This process's end of its links to the matchmaking port, shut as the
    // server's close would leave them.
    const auto closeMatchmakingLinks = [&]
    {
        int shut = 0;
        for (int fd = 3; fd < 1024; ++fd)
        {
            sockaddr_in peer{};
            socklen_t length = sizeof(peer);
            if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0 &&
                peer.sin_family == AF_INET && ntohs(peer.sin_port) == server.matchmakingPort() &&
                ::shutdown(fd, SHUT_RDWR) == 0)
                ++shut;
        }
        return shut;
    };
    start(M::ONLINE_MENU_UI, -1);
    ASSERT_TRUE(tap(6));
    ASSERT_TRUE(nextScreen(M::ONLINE_MENU_UI)) << server.transcript();
    ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI) << "error " << menu->errorCode();
    ASSERT_TRUE(tap(6));
    ASSERT_TRUE(until([&] { return menu->subMachine()->getCurrentState() != nullptr; }));
    menu->HandleEvent_Create_Session_Option_Next();
    leaveSelection();
    ASSERT_TRUE(until([&] { return menu->GetOnlineState() == M::ONLINE_MP_UI_MY_SESSION_UI; }));

    ASSERT_EQ(closeMatchmakingLinks(), 1);
    ASSERT_TRUE(nextScreen(M::ONLINE_MP_UI_MY_SESSION_UI));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_ERROR_UI);
    EXPECT_EQ(menu->errorCode(), M::kSessionEnded);
    EXPECT_EQ(std::u16string(LoadingBar::GetInstance().message.begin(),
                             LoadingBar::GetInstance().message.end()),
              text(177));
    ASSERT_TRUE(tap(1));
    ASSERT_TRUE(nextScreen(M::ONLINE_ERROR_UI));
    ASSERT_EQ(menu->GetOnlineState(), M::ONLINE_MENU_UI);
    ASSERT_TRUE(tap(6));
    ASSERT_TRUE(nextScreen(M::ONLINE_MENU_UI)) << server.transcript();
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI) << "error " << menu->errorCode();
}
