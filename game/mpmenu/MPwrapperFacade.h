// The menu's facade over the game's multiplayer facade: it makes the one
// `MPwrapper` for the transport the menu picked, forwards every request to
// it and turns its name arrays into the text lists the menu reads.
#pragma once

#include "MenuFacade.h"

#include "net/wifi/WifiSettings.h"

#include <optional>
#include <string>

class MPwrapper;

class MPwrapperFacade final : public MenuFacade
{
public:
    // Replaces the game's `MPwrapper` with one for the transport.
    explicit MPwrapperFacade(int multiType);
    // Ends the `MPwrapper` it made.
    ~MPwrapperFacade() override;
    MPwrapperFacade(const MPwrapperFacade&) = delete;
    MPwrapperFacade& operator=(const MPwrapperFacade&) = delete;

    // Where the WiFi transport of the next facades announces, listens and
    // links; empty: the local network's defaults. A test setting.
    static inline std::optional<wifi::Settings> s_wifiSettings;
    // The address the next online facades give as their own; empty: the
    // machine's. A test setting.
    static inline std::string s_localAddress;
    // The run's test setting TENNIS_WIFI_LOOPBACK ("1", or "ANNOUNCE,LINK"
    // ports): WiFi play stays on the loopback network (announcements to
    // 127.255.255.255, the host bound to 127.0.0.1) and counts as available.
    static bool loopbackRequested();

    MPwrapper& wrapper() const { return *m_wrapper; }

    int getLastError() override;
    void cleanup() override;

    bool IsProfileStored() override;
    void SetUsername(const char* name) override;
    const char* GetUsername() override;
    const char* GetPassword() override;
    const char* GetCountry() override;
    void SaveProfile() override;
    void EraseProfile() override;
    int GetScore() override;
    void SetScore(int score) override;

    void sendLogin(const char* name, const char* password) override;
    void handleLogin() override;
    void sendRegister(const char* name, const char* password, const char* country,
                      const char* email, bool emailOptIn) override;
    void handleRegister() override;
    void sendHighscore(int score, int board, int kind) override;
    void handleHighscore() override;
    void sendRankGet(int board, int count, int first, int kind) override;
    void handleRankGet() override;
    void sendRankGetAroundPlayer(int board, int count, int first, int kind) override;
    void handleRankGetAroundPlayer() override;
    int getCurrentPlayerLeaderboardScore() override;
    int getLeaderboardEntryPlayerPosition(int index) override;
    const char* getLeaderboardEntryPlayerName(int index) override;
    int getLeaderboardEntryPlayerScore(int index) override;
    void sendGetCountry() override;
    void handleGetCountry() override;

    void mpSendEstablishConnection() override;
    void mpHandleEstablishConnection() override;
    int mpP2PGetConnectState() override;
    void mpP2PSetConnectState(int state) override;
    void mpSendLogin() override;
    void mpHandleLogin() override;
    void mpSendDisconnect() override;
    void mpHandleDisconnect() override;
    bool mpIsConnected() override;
    void mpSendUPnPPortMapping() override;
    void mpHandleUPnPPortMapping() override;
    void mpP2PHandlePing() override;
    COnlineGameRoomList* mpP2PGetGameRoomList() override;
    COnlineGameRoom* mpP2PGetCurrentGameRoom() override;

    void mpUpdateGameServerData() override;
    void mpSendListSession(int count, int first) override;
    void mpHandleListSession() override;
    void leaveFromSessionList() override;
    int getSessionNumber() override;
    const char* getSessionData(int index) override;
    const char* const* getSessionList() override;
    const char* const* getPlayerList() override;
    void mpSendCreateSession(const char* name, const char* sessionData, const char* gameData,
                             const char* password) override;
    void mpHandleCreateSession() override;
    void mpSendJoinSession(int index, const char* joinData, const char* password) override;
    void mpHandleJoinSession() override;
    const char* getJoinerInfo() override;
    void mpSendLeaveSession() override;
    void mpHandleLeaveSession() override;
    bool mpSendKickOutPlayer(int index) override;
    void mpHandleKickOutPlayer() override;
    bool mpSendStartGame() override;
    void mpHandleStartGame() override;
    void mpSendFinishGame() override;
    void mpHandleFinishGame() override;
    int getPlayerNumber() override;
    bool mpIsInSession() override;
    bool mpIsInGame() override;
    bool mpIsMaster() override;
    void mpHandleUpdates() override;
    bool mpPeerLost() override;

    void beforeGame(int opponentScore) override;

private:
    MPwrapper* m_wrapper;
    const char* m_sessionNames[10] = {};
    const char* m_playerNames[2] = {};
};
