// What the multiplayer menu asks of the multiplayer facade: the send and
// handle operations of every request, the sessions, the rooms and the
// profile, under the facade's own names. The menu holds the one instance
// through `MenuFacade::GetInstance`; `CreateInstance` replaces it for a
// transport, `DestroyInstance` ends it. A factory hook lets tests script
// the facade's answers.
#pragma once

class COnlineGameRoom;
class COnlineGameRoomList;

class MenuFacade
{
public:
    // The transports, as the match screen compares them.
    static constexpr int kOnline = 0;
    static constexpr int kWifi = 1;
    // The score of a player who has none yet.
    static constexpr int kMissingScore = -666666;

    virtual ~MenuFacade() = default;

    static MenuFacade* GetInstance() { return s_instance; }
    // Destroys the instance there is, then makes one for the transport.
    static MenuFacade* CreateInstance(int multiType);
    static void DestroyInstance();

    using Factory = MenuFacade* (*)(int multiType);
    // Null: the game's own facade over `MPwrapper`.
    static void setFactory(Factory factory) { s_factory = factory; }

    int MultiType() const { return m_multiType; }

    // Result protocol: -1 running, 0 done, any other value an error code.
    virtual int getLastError() = 0;
    virtual void cleanup() = 0;

    // Profile.
    virtual bool IsProfileStored() = 0;
    virtual void SetUsername(const char* name) = 0;
    virtual const char* GetUsername() = 0;
    virtual const char* GetPassword() = 0;
    virtual const char* GetCountry() = 0;
    virtual void SaveProfile() = 0;
    virtual void EraseProfile() = 0;
    virtual int GetScore() = 0;
    virtual void SetScore(int score) = 0;

    // Web requests (online only).
    virtual void sendLogin(const char* name, const char* password) = 0;
    virtual void handleLogin() = 0;
    virtual void sendRegister(const char* name, const char* password, const char* country,
                              const char* email, bool emailOptIn) = 0;
    virtual void handleRegister() = 0;
    virtual void sendHighscore(int score, int board, int kind) = 0;
    virtual void handleHighscore() = 0;
    // board, count, first and kind go to the web record's l (the board), p (the
    // rows asked for), t (its table field) and the extra values per row.
    virtual void sendRankGet(int board, int count, int first, int kind) = 0;
    virtual void handleRankGet() = 0;
    virtual void sendRankGetAroundPlayer(int board, int count, int first, int kind) = 0;
    virtual void handleRankGetAroundPlayer() = 0;
    virtual int getCurrentPlayerLeaderboardScore() = 0;
    // Row `index` (0-9) of the last leaderboard reply; rank 0 or less: no row.
    virtual int getLeaderboardEntryPlayerPosition(int) { return 0; }
    virtual const char* getLeaderboardEntryPlayerName(int) { return ""; }
    virtual int getLeaderboardEntryPlayerScore(int) { return 0; }
    virtual void sendGetCountry() = 0;
    virtual void handleGetCountry() = 0;

    // The matchmaking link (online only).
    // Called until the connect state reads 2 (linked) or 3 (failed).
    virtual void mpSendEstablishConnection() = 0;
    virtual void mpHandleEstablishConnection() = 0;
    virtual int mpP2PGetConnectState() = 0;
    virtual void mpP2PSetConnectState(int state) = 0;
    virtual void mpSendLogin() = 0;
    virtual void mpHandleLogin() = 0;
    virtual void mpSendDisconnect() = 0;
    virtual void mpHandleDisconnect() = 0;
    virtual bool mpIsConnected() = 0;
    virtual void mpSendUPnPPortMapping() = 0;
    virtual void mpHandleUPnPPortMapping() = 0;
    virtual void mpP2PHandlePing() = 0;
    virtual COnlineGameRoomList* mpP2PGetGameRoomList() = 0;
    virtual COnlineGameRoom* mpP2PGetCurrentGameRoom() = 0;

    // Sessions, both transports.
    virtual void mpUpdateGameServerData() = 0;
    virtual void mpSendListSession(int count, int first) = 0;
    virtual void mpHandleListSession() = 0;
    virtual void leaveFromSessionList() = 0;
    virtual int getSessionNumber() = 0;
    // Index -1: the session this device created or joined.
    virtual const char* getSessionData(int index) = 0;
    // WiFi only: ten session names, and the two player names, host first.
    virtual const char* const* getSessionList() = 0;
    virtual const char* const* getPlayerList() = 0;
    virtual void mpSendCreateSession(const char* name, const char* sessionData,
                                     const char* gameData, const char* password) = 0;
    virtual void mpHandleCreateSession() = 0;
    virtual void mpSendJoinSession(int index, const char* joinData, const char* password) = 0;
    virtual void mpHandleJoinSession() = 0;
    virtual const char* getJoinerInfo() = 0;
    virtual void mpSendLeaveSession() = 0;
    virtual void mpHandleLeaveSession() = 0;
    // False when the index names no joiner (0 is the host): nothing to poll.
    virtual bool mpSendKickOutPlayer(int index) = 0;
    virtual void mpHandleKickOutPlayer() = 0;
    virtual bool mpSendStartGame() = 0;
    virtual void mpHandleStartGame() = 0;
    virtual void mpSendFinishGame() = 0;
    virtual void mpHandleFinishGame() = 0;
    // The players in the session, this device included.
    virtual int getPlayerNumber() = 0;
    virtual bool mpIsInSession() = 0;
    virtual bool mpIsInGame() = 0;
    virtual bool mpIsMaster() = 0;
    virtual void mpHandleUpdates() = 0;
    // The peer was lost rather than leaving by its word (see MPwrapper).
    virtual bool mpPeerLost() { return false; }

    // The online score stake of the coming match.
    virtual void beforeGame(int opponentScore) = 0;

protected:
    explicit MenuFacade(int multiType) : m_multiType(multiType) {}

private:
    int m_multiType;

    static inline MenuFacade* s_instance = nullptr;
    static inline Factory s_factory = nullptr;
};
