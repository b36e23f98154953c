#include "MenuFacade.h"

#include "net/MPwrapper.h"

#include <string>

namespace
{

// The game's facade until the network transports answer the menu: the match
// screen's side of the facade exists, every request of the menu fails as a
// lost link, and the WiFi list stays empty.
class StandInFacade final : public MenuFacade
{
public:
    explicit StandInFacade(int multiType) : MenuFacade(multiType)
    {
        delete MPwrapper::g_MPwrapper;
        MPwrapper::g_MPwrapper = new MPwrapper;
        MPwrapper::g_MPwrapper->MultiType = multiType;
    }
    ~StandInFacade() override
    {
        delete MPwrapper::g_MPwrapper;
        MPwrapper::g_MPwrapper = nullptr;
    }

    int getLastError() override { return m_lastError; }
    void cleanup() override {}
    bool IsProfileStored() override { return false; }
    void SetUsername(const char* name) override { m_name = name != nullptr ? name : ""; }
    const char* GetUsername() override { return m_name.c_str(); }
    const char* GetPassword() override { return ""; }
    const char* GetCountry() override { return MultiType() == kWifi ? "" : "--"; }
    void SaveProfile() override {}
    void EraseProfile() override {}
    int GetScore() override { return MultiType() == kWifi ? 0 : kMissingScore; }
    void SetScore(int) override {}
    void sendLogin(const char*, const char*) override { fail(); }
    void handleLogin() override {}
    void sendRegister(const char*, const char*, const char*, const char*, bool) override { fail(); }
    void handleRegister() override {}
    void sendHighscore(int, int, int) override { fail(); }
    void handleHighscore() override {}
    void sendRankGet(int, int, int, int) override { fail(); }
    void handleRankGet() override {}
    void sendRankGetAroundPlayer(int, int, int, int) override { fail(); }
    void handleRankGetAroundPlayer() override {}
    int getCurrentPlayerLeaderboardScore() override { return kMissingScore; }
    void sendGetCountry() override { fail(); }
    void handleGetCountry() override {}
    void mpSendEstablishConnection() override { m_connectState = 3; }
    void mpHandleEstablishConnection() override {}
    int mpP2PGetConnectState() override { return m_connectState; }
    void mpP2PSetConnectState(int state) override { m_connectState = state; }
    void mpSendLogin() override { fail(); }
    void mpHandleLogin() override {}
    void mpSendDisconnect() override { m_lastError = 0; }
    void mpHandleDisconnect() override {}
    bool mpIsConnected() override { return false; }
    void mpSendUPnPPortMapping() override { fail(); }
    void mpHandleUPnPPortMapping() override {}
    void mpP2PHandlePing() override {}
    COnlineGameRoomList* mpP2PGetGameRoomList() override { return nullptr; }
    COnlineGameRoom* mpP2PGetCurrentGameRoom() override { return nullptr; }
    void mpUpdateGameServerData() override {}
    void mpSendListSession(int, int) override { m_lastError = MultiType() == kWifi ? 0 : -2; }
    void mpHandleListSession() override {}
    void leaveFromSessionList() override {}
    int getSessionNumber() override { return 0; }
    const char* getSessionData(int) override { return ""; }
    const char* const* getSessionList() override { return m_sessions; }
    const char* const* getPlayerList() override { return m_players; }
    void mpSendCreateSession(const char*, const char*, const char*, const char*) override
    {
        fail();
    }
    void mpHandleCreateSession() override {}
    void mpSendJoinSession(int, const char*, const char*) override { m_connectState = 3; }
    void mpHandleJoinSession() override {}
    const char* getJoinerInfo() override { return ""; }
    void mpSendLeaveSession() override { m_lastError = 0; }
    void mpHandleLeaveSession() override {}
    bool mpSendKickOutPlayer(int) override { return false; }
    void mpHandleKickOutPlayer() override {}
    bool mpSendStartGame() override { return false; }
    void mpHandleStartGame() override {}
    void mpSendFinishGame() override { m_lastError = 0; }
    void mpHandleFinishGame() override {}
    int getPlayerNumber() override { return 0; }
    bool mpIsInSession() override { return false; }
    bool mpIsInGame() override { return false; }
    bool mpIsMaster() override { return false; }
    void mpHandleUpdates() override {}
    void beforeGame(int) override {}

private:
    void fail() { m_lastError = -2; }

    int m_lastError = 0;
    int m_connectState = 0;
    std::string m_name;
    const char* m_sessions[10] = {"", "", "", "", "", "", "", "", "", ""};
    const char* m_players[2] = {"", ""};
};

} // namespace

MenuFacade* MenuFacade::CreateInstance(int multiType)
{
    DestroyInstance();
    s_instance = s_factory != nullptr ? s_factory(multiType) : new StandInFacade(multiType);
    return s_instance;
}

void MenuFacade::DestroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}
