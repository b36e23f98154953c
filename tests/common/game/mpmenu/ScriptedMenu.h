// A facade that answers the multiplayer menu from a script, and a fixture
// that runs the menu on a machine of its own over written clips and texts.
#pragma once

#include "DataFolderDevice.h"

#include "A2DWriter.h"
#include "InterfaceWorld.h"
#include "KeyLabels.h"
#include "ScreenStandIn.h"
#include "StringTableWriter.h"
#include "base/EventManager.h"
#include "base/GameLink.h"
#include "base/Renderable.h"
#include "base/StateMachine.h"
#include "mpmenu/LoadingBar.h"
#include "mpmenu/MenuFacade.h"
#include "mpmenu/multiple_menu.h"
#include "save/record.h"
#include "shell/Game.h"
#include "ui/ASpriteManager.h"
#include "ui/CAnimation2D.h"
#include "ui/SheetIds.h"
#include "ui/Text.h"
#include "ui/UIAnimationPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The text type of the menu from a literal.
inline UTF16String wide(const char16_t* text)
{
    // Copies unit by unit up to the first zero, so the literal must not be null and surrogate
    // pairs pass through as two units.
    UTF16String out;
    for (; *text != u'\0'; ++text)
        out.push_back(static_cast<irr::u16>(*text));
    return out;
}

// A request logs its name and sets lastError to -1; the matching handle calls count pending down,
// and the one that reaches zero publishes result. Tests set polls and result before the menu
// sends, then read calls and the last... fields to see what it asked for. No network is involved.
class FakeFacade : public MenuFacade
{
public:
    explicit FakeFacade(int kind) : MenuFacade(kind) { s_current = this; }
    ~FakeFacade() override
    {
        // Cleared only if it still points here, so a facade made later stays reachable when an
        // older one dies after it.
        if (s_current == this)
            s_current = nullptr;
        ++s_destroyed;
    }

    static inline FakeFacade* s_current = nullptr;
    // Counts destructions over all facades; the fixture sets it back to 0 for each test.
    static inline int s_destroyed = 0;
    // What the next facade made starts with.
    static inline bool s_profileStored = false;

    // Every request: -1 for `polls` handle calls, then `result`.
    int polls = 1;
    // Read when the request completes, not when it is sent, so a test may still change it while
    // polls are left.
    int result = 0;
    int lastError = 0;
    // Handle calls left before the answer; 0 means that no request is waiting.
    int pending = 0;
    std::vector<std::string> calls;

    // Copied from the static at construction, so changing the static later affects only facades
    // made afterwards.
    bool profileStored = s_profileStored;
    std::string name = "Ann";
    std::string storedPassword = "Secret";
    std::string countryCode = "FR";
    int score = 1200;
    int boardScore = 800;
    bool connected = true;
    // The connect states the next reads give, then 0.
    std::vector<int> connectStates;
    // Taken from the front of connectStates by each connection or join request, not by each read.
    // Once the list is empty the last value stays until mpP2PSetConnectState changes it.
    int connectState = 0;
    bool canStart = true;
    bool canKick = true;
    int players = 1;
    bool inSession = true;
    bool peerLost = false;
    bool inGame = false;
    bool master = true;
    std::vector<std::string> sessionNames;
    std::vector<std::string> sessionData;
    std::string currentData;
    std::string joinerInfo;
    // Points into sessionNames and is refilled by getSessionList, so the pointers go stale when
    // those strings change.
    const char* namesView[10] = {};
    const char* playersView[2] = {"Ann", "Bob"};
    // The question mark means that no login was sent; a null argument is stored as "(null)", so
    // the two can be told apart, and both differ from an empty name.
    std::string lastLoginName = "?";
    std::string lastLoginPassword = "?";
    std::string lastEmail;
    std::string lastCreateData;
    std::string lastJoinData;
    // The starting -9 shows that no join was sent, and cannot be mistaken for a row or for -1. The
    // kick, high score and stake fields start the same way.
    int lastJoinIndex = -9;
    int lastKick = -9;
    int lastHighscore = -9;
    int stake = -9;
    // The last leaderboard reply: rank, name and score by row.
    struct BoardRow
    {
        int rank;
        std::string name;
        int score;
    };
    std::vector<BoardRow> board;

    void send(const char* what)
    {
        // With polls at 2 and result at 0, lastError is -1 after this call, still -1 after the
        // first handle and 0 after the second. With polls at 0 the result is there at once.
        calls.push_back(what);
        pending = polls;
        lastError = polls > 0 ? -1 : result;
    }
    void handle(const char* what)
    {
        calls.push_back(what);
        // The test for a waiting request keeps late handle calls from driving the count below zero
        // or overwriting lastError.
        if (pending > 0 && --pending == 0)
            lastError = result;
    }
    bool called(const std::string& what) const
    {
        // The whole name must match, so "mpSendLogin" does not answer for "sendLogin".
        for (const std::string& call : calls)
            if (call == what)
                return true;
        return false;
    }
    int count(const std::string& what) const
    {
        int n = 0;
        // Adds 1 for each equal entry, since the comparison turns into 0 or 1.
        for (const std::string& call : calls)
            n += call == what;
        return n;
    }

    int getLastError() override { return lastError; }
    void cleanup() override { calls.push_back("cleanup"); }
    bool IsProfileStored() override { return profileStored; }
    // A null name becomes empty because a std::string cannot be assigned from null.
    void SetUsername(const char* text) override { name = text != nullptr ? text : ""; }
    // The pointer belongs to the string, so it holds only until the name is next changed.
    const char* GetUsername() override { return name.c_str(); }
    const char* GetPassword() override { return storedPassword.c_str(); }
    const char* GetCountry() override { return countryCode.c_str(); }
    void SaveProfile() override { calls.push_back("SaveProfile"); }
    void EraseProfile() override { calls.push_back("EraseProfile"); }
    int GetScore() override { return score; }
    void SetScore(int value) override { score = value; }
    void sendLogin(const char* n, const char* p) override
    {
        lastLoginName = n != nullptr ? n : "(null)";
        lastLoginPassword = p != nullptr ? p : "(null)";
        send("sendLogin");
    }
    void handleLogin() override { handle("handleLogin"); }
    void sendRegister(const char*, const char*, const char*, const char* email, bool) override
    {
        // Of the registration only the address is kept, and it must not be null.
        lastEmail = email;
        send("sendRegister");
    }
    void handleRegister() override { handle("handleRegister"); }
    void sendHighscore(int value, int, int) override
    {
        lastHighscore = value;
        send("sendHighscore");
    }
    void handleHighscore() override { handle("handleHighscore"); }
    void sendRankGet(int, int, int, int) override { send("sendRankGet"); }
    void handleRankGet() override { handle("handleRankGet"); }
    void sendRankGetAroundPlayer(int, int, int, int) override { send("sendRankGetAroundPlayer"); }
    void handleRankGetAroundPlayer() override { handle("handleRankGetAroundPlayer"); }
    int getCurrentPlayerLeaderboardScore() override { return boardScore; }
    int getLeaderboardEntryPlayerPosition(int row) override
    {
        // A row outside the board answers rank 0; the name and score getters likewise give an
        // empty string and 0, so an empty board can be read without a check.
        return row >= 0 && row < static_cast<int>(board.size()) ? board[std::size_t(row)].rank : 0;
    }
    const char* getLeaderboardEntryPlayerName(int row) override
    {
        return row >= 0 && row < static_cast<int>(board.size())
                   ? board[std::size_t(row)].name.c_str()
                   : "";
    }
    int getLeaderboardEntryPlayerScore(int row) override
    {
        return row >= 0 && row < static_cast<int>(board.size()) ? board[std::size_t(row)].score : 0;
    }
    void sendGetCountry() override { send("sendGetCountry"); }
    void handleGetCountry() override { handle("handleGetCountry"); }
    void mpSendEstablishConnection() override
    {
        calls.push_back("mpSendEstablishConnection");
        pending = polls;
        // Set to -1 whatever polls is, unlike send. With polls at 0 the request therefore stays
        // unanswered, since no handle call finds anything to count down.
        lastError = -1;
        if (!connectStates.empty())
        {
            // The state changes as the request goes out, so the menu can read it before the first
            // handle call.
            connectState = connectStates.front();
            connectStates.erase(connectStates.begin());
        }
    }
    void mpHandleEstablishConnection() override { handle("mpHandleEstablishConnection"); }
    int mpP2PGetConnectState() override { return connectState; }
    void mpP2PSetConnectState(int state) override { connectState = state; }
    void mpSendLogin() override { send("mpSendLogin"); }
    void mpHandleLogin() override { handle("mpHandleLogin"); }
    void mpSendDisconnect() override { send("mpSendDisconnect"); }
    void mpHandleDisconnect() override { handle("mpHandleDisconnect"); }
    bool mpIsConnected() override { return connected; }
    void mpSendUPnPPortMapping() override
    {
        calls.push_back("mpSendUPnPPortMapping");
        // Port mapping is answered on the spot, without polls; its handle call is only logged and
        // leaves lastError alone.
        lastError = result;
    }
    void mpHandleUPnPPortMapping() override { calls.push_back("mpHandleUPnPPortMapping"); }
    // Logged under a short name, as is "pump" below, so tests must look for these words and not
    // for the method names.
    void mpP2PHandlePing() override { calls.push_back("ping"); }
    // The script has no room objects, so both room getters answer null.
    COnlineGameRoomList* mpP2PGetGameRoomList() override { return nullptr; }
    COnlineGameRoom* mpP2PGetCurrentGameRoom() override { return nullptr; }
    void mpUpdateGameServerData() override { calls.push_back("pump"); }
    void mpSendListSession(int, int) override { send("mpSendListSession"); }
    void mpHandleListSession() override { handle("mpHandleListSession"); }
    void leaveFromSessionList() override { calls.push_back("leaveFromSessionList"); }
    int getSessionNumber() override { return static_cast<int>(sessionNames.size()); }
    const char* getSessionData(int index) override
    {
        // Index -1 stands for the session the player is in and reads currentData; other indexes
        // read sessionData, with an empty string outside its range.
        if (index == -1)
            return currentData.c_str();
        return index >= 0 && index < static_cast<int>(sessionData.size())
                   ? sessionData[static_cast<std::size_t>(index)].c_str()
                   : "";
    }
    const char* const* getSessionList() override
    {
        // All ten slots are filled, the spare ones with empty strings, so the caller meets no null
        // pointer. An eleventh session would be counted by getSessionNumber but not appear here.
        for (std::size_t i = 0; i < 10; ++i)
            namesView[i] = i < sessionNames.size() ? sessionNames[i].c_str() : "";
        return namesView;
    }
    const char* const* getPlayerList() override { return playersView; }
    void mpSendCreateSession(const char*, const char* data, const char*, const char*) override
    {
        // The data must not be null here, whereas a join accepts null.
        lastCreateData = data;
        send("mpSendCreateSession");
    }
    void mpHandleCreateSession() override { handle("mpHandleCreateSession"); }
    void mpSendJoinSession(int index, const char* data, const char*) override
    {
        lastJoinIndex = index;
        // A null leaves the data of an earlier join in place.
        if (data != nullptr)
            lastJoinData = data;
        calls.push_back("mpSendJoinSession");
        pending = polls;
        lastError = -1;
        // Joining uses up the same list of scripted states as connecting does, so a test that does
        // both must supply them in that order.
        if (!connectStates.empty())
        {
            connectState = connectStates.front();
            connectStates.erase(connectStates.begin());
        }
    }
    void mpHandleJoinSession() override { handle("mpHandleJoinSession"); }
    const char* getJoinerInfo() override { return joinerInfo.c_str(); }
    void mpSendLeaveSession() override { send("mpSendLeaveSession"); }
    void mpHandleLeaveSession() override { handle("mpHandleLeaveSession"); }
    bool mpSendKickOutPlayer(int index) override
    {
        // The index is noted even when the kick is refused, but a refusal logs no call and leaves
        // lastError as it was.
        lastKick = index;
        if (!canKick)
            return false;
        send("mpSendKickOutPlayer");
        return true;
    }
    void mpHandleKickOutPlayer() override { handle("mpHandleKickOutPlayer"); }
    bool mpSendStartGame() override
    {
        // A refused start leaves no trace in calls, so called("mpSendStartGame") stays false.
        if (!canStart)
            return false;
        send("mpSendStartGame");
        return true;
    }
    void mpHandleStartGame() override { handle("mpHandleStartGame"); }
    void mpSendFinishGame() override { send("mpSendFinishGame"); }
    void mpHandleFinishGame() override { handle("mpHandleFinishGame"); }
    int getPlayerNumber() override { return players; }
    bool mpIsInSession() override { return inSession; }
    bool mpIsInGame() override { return inGame; }
    bool mpIsMaster() override { return master; }
    void mpHandleUpdates() override { calls.push_back("mpHandleUpdates"); }
    bool mpPeerLost() override { return peerLost; }
    // Keeps the argument so that a test can see that the hook ran and with which value.
    void beforeGame(int opponent) override { stake = opponent; }
};

// A screen that stays until the test lets it go.
class HeldScreen : public State
{
public:
    explicit HeldScreen(const char* name) : State(name) {}
    // The condition reads the flag directly, so a test ends the screen by setting leave to true.
    bool cond_exit() const override { return leave; }
    bool leave = false;
};

// SetUp writes clips, texts and a fresh save file into a data folder of the test's own, then
// replaces the menu's hooks with lambdas. A test calls start and then steps frames, reading the
// state from menu, the requests from net() and the screens asked for from pushed. The hooks are
// process-wide, so TearDown has to take them out again.
class MenuFixture : public testing::Test
{
protected:
    static constexpr const char* kClips[] = {
        "A2D_Multiplayer_FadeIn.json",  "A2D_Multiplayer_FadeOut.json",
        "A2D_Multiplayer_Default.json", "A2D_Multiplayer_Touch.json",
        "A2D_Multiplayer_TouchIn.json", "A2D_Multiplayer_TouchOut.json",
        "A2D_LeftFadeIn.json",          "A2D_FadeOut.json",
        "A2D_MainMenu_Default.json"};

    void SetUp() override
    {
        // This container is static and would otherwise carry entries over from the test before.
        CAnimation2D::QuickCatch.clear();
        for (const char* file : kClips)
        {
            writers::A2DClip clip;
            clip.TimeRange = 4.0f;
            // Only the two clips with "Default" in their names loop; the others run once to their
            // end at 4.
            clip.IsLoop = std::string(file).find("Default") != std::string::npos;
            writers::A2DKey first, last;
            last.KeyTime = 4.0f;
            // One key at the start and one at the end cover the whole time range, and both hold
            // the same picture or text.
            clip.root.keys = {first, last};
            for (int child = 0; child < 3; ++child)
            {
                writers::A2DChannel channel;
                writers::A2DKey a = first, b = last;
                // The bundle's layout: the picture, the label, the overlay.
                a.AFrameIndex = b.AFrameIndex = child == 0 ? 0 : child == 2 ? 1 : -1;
                // Child 1 carries text 0 and no picture; children 0 and 2 carry frames 0 and 1 and
                // no text. The -1 marks the part that is absent.
                a.TextIndex = b.TextIndex = child == 1 ? 0 : -1;
                channel.keys = {a, b};
                clip.children.push_back(channel);
            }
            std::string error;
            // A failed assertion returns from SetUp at once, so the steps below do not run.
            ASSERT_TRUE(writers::writeA2DFile(clip, false, data.folder.file(file), error)) << error;
        }
        std::vector<std::u16string> texts;
        // Each text spells its own id, so a shown "T17" tells the test which entry the menu chose.
        for (int i = 0; i < 560; ++i)
        {
            const std::string text = "T" + std::to_string(i);
            texts.emplace_back(text.begin(), text.end());
        }
        std::string error;
        ASSERT_TRUE(
            writers::writeStringTable(texts, data.folder.file("STR_Menu_FULL.EN.bin"), error))
            << error;
        // Drops tables loaded earlier, so that the one just written is read.
        Text::getInstance()->clearAllTextRes();
        Text::getInstance()->language = Text::ENGLISH;
        // The path is set before the file is created, so the record lands in the test's folder.
        record::getInstance().setFilePath(data.folder.file("tennis_iphone_record.sav"));
        record::getInstance().setSyncToDisk(false);
        ASSERT_TRUE(record::getInstance().createFreshFile());
        setFrameRenderables(&drawn);
        wifi = true;
        // The lambda captures nothing and reads the static flag on each call, so a test can switch
        // wifi off midway.
        multiple_menu::s_wifiProbe = [] { return wifi; };
        pushed.clear();
        multiple_menu::s_screenFactory = [](const char* name) -> State*
        {
            // Each screen request is noted by name and met with a placeholder, so leaving the menu
            // builds no real screen.
            pushed.emplace_back(name);
            return new HeldScreen(name);
        };
        // The facade's statics outlast a test, so they are set back before one can be made.
        FakeFacade::s_profileStored = false;
        FakeFacade::s_destroyed = 0;
        MenuFacade::setFactory([](int kind) -> MenuFacade* { return new FakeFacade(kind); });
        markMenuSpritesLoaded();
    }
    void TearDown() override
    {
        // The machine goes first, while the facade, hooks and interface that its menu may still
        // use exist. The facade follows, and only then are its factory and the hooks removed.
        machine.destroy();
        MenuFacade::DestroyInstance();
        MenuFacade::setFactory(nullptr);
        multiple_menu::s_wifiProbe = nullptr;
        multiple_menu::s_screenFactory = nullptr;
        multiple_menu::pwdPressTimer = -1;
        ui.end();
        ASpriteManager::getInstance().UnloadAll();
        Text::getInstance()->clearAllTextRes();
        // Takes the record off the folder, which is deleted along with the fixture.
        record::getInstance().setFilePath(std::string());
        LoadingBar::GetInstance().mode = LoadingBar::kOff;
    }

    // The key whose label in that case is the character; -1 when none is.
    static int keyOf(char c, bool upper = false) { return testsupport::keyOf(c, upper); }
    // The texts "T<index>", but for the keyboard's labels (320-399), which
    // are the bundle's.
    void writeKeyLabels()
    {
        // Upper-case labels fill texts 320 to 359 and lower-case ones 360 to 399, so key 5 is text
        // 325 or 365. Each string needs 40 characters, and a space becomes an empty text.
        const std::string lower = testsupport::keyLabels(false);
        const std::string upper = testsupport::keyLabels(true);
        std::vector<std::u16string> texts;
        for (int i = 0; i < 560; ++i)
        {
            std::string text = "T" + std::to_string(i);
            if (i >= 320 && i < 360)
                text = upper[i - 320] == ' ' ? "" : std::string(1, upper[i - 320]);
            else if (i >= 360 && i < 400)
                text = lower[i - 360] == ' ' ? "" : std::string(1, lower[i - 360]);
            texts.emplace_back(text.begin(), text.end());
        }
        std::string error;
        ASSERT_TRUE(
            writers::writeStringTable(texts, data.folder.file("STR_Menu_FULL.EN.bin"), error))
            << error;
        // Without this a table loaded before the rewrite would go on being used.
        Text::getInstance()->clearAllTextRes();
    }

    // The menus' sprites are there: the menu's loader has nothing to do.
    void markMenuSpritesLoaded()
    {
        writers::SpriteDescription sprite;
        // One 4 by 4 module in one frame is enough, since only the sprite's presence matters here.
        sprite.modules = {{0, 0, 4, 4, 0}};
        writers::SpriteFrame frame;
        frame.pieces = {{0, 0, 0, 0}};
        sprite.frames = {frame};
        data.writeSprite("selection_1.bsprite", sprite, plainTexture(4, 4, 0xFFFFFFFF));
        ASSERT_NE(ASpriteManager::getInstance().LoadASprite(sheet::kSelection1), nullptr);
    }

    // A menu in `state`; a facade of `kind` made first unless kind is -1.
    multiple_menu* start(int state, int kind = MenuFacade::kWifi, int error = -1)
    {
        // The facade exists before the menu is constructed. Passing -1 leaves things as they are,
        // be that no facade or one the test made itself.
        if (kind >= 0)
            MenuFacade::CreateInstance(kind);
        menu = new multiple_menu(state, error);
        machine.push(menu, false);
        // One frame runs before returning, so the test sees the state after the first update.
        frame();
        return menu;
    }
    FakeFacade* net() const { return FakeFacade::s_current; }
    void frame()
    {
        // Emptied before each update, so drawn holds just the latest frame's renderables.
        drawn.clear();
        machine.update(1.0f / 30.0f);
    }
    // Frames until the online state changes (at most `limit`); the count.
    int framesUntilChange(int limit = 40)
    {
        const int from = menu->GetOnlineState();
        for (int n = 1; n <= limit; ++n)
        {
            // The frame runs before the comparison: a change in the third frame answers 3, and -1
            // means that none came within the limit.
            frame();
            if (menu->GetOnlineState() != from)
                return n;
        }
        return -1;
    }
    // Lets the pending screen change happen.
    void settle() { frame(); }
    std::u16string text(int id) const
    {
        // Converts to a standard string, so tests can compare it with u"" literals.
        const UTF16String& t = Text::getInstance()->getText("STR_Menu_FULL", id);
        return std::u16string(t.begin(), t.end());
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives everything
    // that may use its files.
    DataFolderDevice data;
    testsupport::InterfaceWorld ui;
    std::vector<Renderable*> drawn;
    StateMachine machine;
    // The machine holds the menu; this pointer is just a view and must not be used once the
    // machine has let it go.
    multiple_menu* menu = nullptr;
    // Static, as pushed is, because the hooks' lambdas capture nothing.
    static inline bool wifi = true;
    static inline std::vector<std::string> pushed;
};
